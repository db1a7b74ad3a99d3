// The setup program through the machine: the file it writes, the questions asked again, Esc at
// the intro, the screen layout and the summary, and a file that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/memory.h"
#include "setup/setup.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/text_cells.h"

namespace {

namespace fs = std::filesystem;

class SetupTest : public test::MachineTest {
protected:
    // Runs the program. inputs[0] is the key pressed at the intro, each further entry a line
    // typed and ended with Enter; entry k arrives with the k-th frame of the run. With
    // stopAfter the host ends the run at that frame (exit code 0), the screen left as the
    // program drew it; without it a run still going long after the last input ends with 255.
    int RunSetupWith(std::vector<std::string> inputs, std::optional<uint64_t> stopAfter = {}) {
        const uint64_t limit = stopAfter.value_or(inputs.size() + 1000);
        const int limitCode = stopAfter ? 0 : 255;
        std::optional<uint64_t> first;
        host.onFrame = [inputs, limit, limitCode, first](uint64_t frame) mutable {
            if (!first)
                first = frame;
            const uint64_t k = frame - *first;
            if (k < inputs.size()) {
                for (const char c : inputs[k])
                    pc::InjectKeyDown(c == 27 ? 0x01 : 0x10, static_cast<uint8_t>(c));
                if (k > 0)
                    pc::InjectKeyDown(0x1C, 13);
            }
            if (k >= limit)
                throw pc::ProgramEnd{limitCode, "stopped by the test"};
        };
        const int code = Run(RunSetup);
        host.onFrame = nullptr; // the checks afterwards cost time too and pass frames
        return code;
    }
    std::vector<uint8_t> ReadConfig() {
        std::ifstream in(dataDir / "TAC.CFG", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static uint8_t Char(int column, int row) { return test::CellChar(column, row); }
    static uint8_t Attr(int column, int row) { return test::CellAttr(column, row); }
    static std::string Text(int column, int row, int width) {
        return test::CellText(column, row, width);
    }
};

TEST_F(SetupTest, WritesTheChosenSettingsAndSummarisesThemBelowTheLastBox) {
    struct Case {
        std::vector<std::string> inputs;
        std::vector<uint8_t> file;
        std::vector<std::string> summary; // rows 1 to 5, columns 1 to 30
    };
    const std::string indent(15, ' ');
    const Case cases[] = {
        {{" ", "1", "7", "2"},
         {0x07, 0x00, 0x20, 0x02, 0xFF, 0x00},
         {"Finished.", indent + "IRQ : 7", indent + "Port: 220h", "", ""}},
        {{" ", "2", "5", "4", "3"},
         {0x05, 0x00, 0x40, 0x02, 0x03, 0x00},
         {"Finished.", indent + "IRQ : 5", indent + "Port: 240h", indent + "DMA : 3", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunSetupWith(c.inputs), 0);
        EXPECT_EQ(ReadConfig(), c.file);
        for (int row = 1; row <= 5; ++row) {
            std::string line = Text(1, row, 30);
            line.erase(line.find_last_not_of(' ') + 1);
            EXPECT_EQ(line, c.summary[row - 1]) << "row " << row;
        }
        EXPECT_EQ(Attr(1, 1), 0x09);
        EXPECT_EQ(Attr(16, 2), 0x0F);
    }
}

TEST_F(SetupTest, CardQuestionTakesOnlyExactlyOneOrTwo) {
    // Were "3", "" or " 1" taken, the answers after them would land on other questions and
    // the file would differ: Sound Blaster Pro, IRQ 5, port 240h, DMA 0.
    EXPECT_EQ(RunSetupWith({" ", "3", "", " 1", "2", "5", "4", "1"}), 0);
    EXPECT_EQ(ReadConfig(), (std::vector<uint8_t>{0x05, 0x00, 0x40, 0x02, 0x00, 0x00}));
}

TEST_F(SetupTest, EscAtTheIntroWritesNoFileAndKeepsAnExistingOne) {
    EXPECT_EQ(RunSetupWith({"\x1b"}), 0);
    EXPECT_FALSE(fs::exists(dataDir / "TAC.CFG"));
    EXPECT_EQ(Text(1, 1, 15), "Setup aborted. ");
    EXPECT_EQ(Attr(1, 1), 0x0C);
    EXPECT_EQ(Attr(1, 2), 0x0F); // the line holding one space, in white
    EXPECT_EQ(Char(1, 3), ' ');

    const std::vector<uint8_t> existing = {1, 2, 3, 4, 5, 6, 7};
    WriteFile("TAC.CFG", existing);
    EXPECT_EQ(RunSetupWith({"\x1b"}), 0);
    EXPECT_EQ(ReadConfig(), existing);
}

TEST_F(SetupTest, HeaderShadesAndBoxesLandOnTheirCells) {
    struct Case {
        std::vector<std::string> inputs;
        int left, top, right, bottom;
        int innerRow;     // 1 for the first row inside the frame
        std::string text; // what that row begins with
    };
    const Case cases[] = {
        {{}, 25, 7, 56, 17, 2, "  This program allows you to"},
        {{" "}, 15, 7, 66, 17, 1, "Choose your card : "},
        {{" ", "2", "5"}, 15, 5, 66, 20, 1, "Choose your port : "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunSetupWith(c.inputs, c.inputs.size() + 20), 0);
        const std::string header = "Coded by Ivo Santrell.   Orvelande : Harbour of mirage Setup";
        EXPECT_EQ(Text(1, 1, 80), header + std::string(80 - header.size(), ' '));
        EXPECT_EQ(Attr(1, 1), 0x79);
        EXPECT_EQ(Attr(24, 1), 0x74);
        EXPECT_EQ(Attr(80, 1), 0x79);
        EXPECT_EQ(Text(1, 24, 80), std::string(80, '\xDB'));
        EXPECT_EQ(Text(1, 25, 80), std::string(80, ' '));
        for (const int column : {1, 40, 80}) {
            EXPECT_EQ(Attr(column, 24), 0x07);
            EXPECT_EQ(Attr(column, 25), 0x07);
        }
        EXPECT_EQ(Char(1, 2), 0xB1);
        EXPECT_EQ(Attr(1, 2), 0x79);
        EXPECT_EQ(Char(80, 23), 0xB1);

        const int width = c.right - c.left;
        EXPECT_EQ(Text(c.left, c.top, width + 2), "\xC9" + std::string(width, '\xCD') + "\xBB");
        EXPECT_EQ(Text(c.left, c.bottom, width + 2), "\xC8" + std::string(width, '\xCD') + "\xBC");
        for (int row = c.top + 1; row < c.bottom; ++row) {
            EXPECT_EQ(Char(c.left, row), 0xBA) << row;
            EXPECT_EQ(Char(c.right + 1, row), 0xBA) << row;
        }
        EXPECT_EQ(Attr(c.left, c.top), 0x09);
        EXPECT_EQ(Char(c.left - 1, c.top), 0xB1);
        EXPECT_EQ(Char(c.right + 2, c.bottom), 0xB1);
        EXPECT_EQ(Text(c.left + 1, c.top + c.innerRow, static_cast<int>(c.text.size())), c.text);
    }
}

TEST_F(SetupTest, AReadOnlyConfigFileIsARunTimeError) {
    const std::vector<uint8_t> existing = {1, 2, 3, 4, 5, 6};
    WriteFile("TAC.CFG", existing);
    fs::permissions(dataDir / "TAC.CFG",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_NE(RunSetupWith({" ", "1", "7", "2"}), 0);
    EXPECT_NE(host.out.find("Runtime error "), std::string::npos);
    EXPECT_EQ(ReadConfig(), existing);
}

} // namespace
