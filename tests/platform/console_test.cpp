// The text console: window wrap and scroll, CR/LF, clearing, the text-mode reset, line input.
#include <gtest/gtest.h>

#include <string>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/text_cells.h"

namespace {

class ConsoleTest : public test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        pc::BiosSetMode(3);
        pc::ConsoleStart();
    }
    static uint8_t Char(int column, int row) { return test::CellChar(column, row); }
    static uint8_t Attr(int column, int row) { return test::CellAttr(column, row); }
    static std::string Text(int column, int row, int width) {
        return test::CellText(column, row, width);
    }
    // Row r of the screen holds the letter 'A' + r - 1 on attribute 0x07 (all but the last
    // cell, which would scroll), written while the window is the whole screen.
    static void FillScreen() {
        pc::ConsoleGotoXY(1, 1);
        for (int row = 1; row <= 25; ++row)
            pc::ConsoleWriteString(
                std::string(row < 25 ? 80 : 79, static_cast<char>('A' + row - 1)));
    }
    static void ExpectCursor(int column, int row) {
        EXPECT_EQ(pc::BiosCursorColumn() + 1, column);
        EXPECT_EQ(pc::BiosCursorRow() + 1, row);
    }
};

TEST_F(ConsoleTest, WrapsAtTheWindowsRightColumnToItsLeftColumn) {
    FillScreen();
    pc::ConsoleWindow(10, 5, 14, 8);
    pc::ConsoleWriteString("abcdefg");
    EXPECT_EQ(Text(9, 5, 7), "EabcdeE");
    EXPECT_EQ(Text(9, 6, 7), "FfgFFFF");
    ExpectCursor(12, 6);
}

TEST_F(ConsoleTest, CarriageReturnGoesToTheWindowsLeftColumnAndLineFeedKeepsTheColumn) {
    pc::ConsoleWindow(10, 5, 30, 10);
    pc::ConsoleGotoXY(5, 1);
    pc::ConsoleWriteString("ab\rc\nd");
    EXPECT_EQ(Text(10, 5, 6), "c   ab");
    EXPECT_EQ(Text(10, 6, 3), " d ");
    ExpectCursor(12, 6);
}

TEST_F(ConsoleTest, LeavingTheBottomScrollsOnlyTheWindowAndFillsInTheCurrentColours) {
    FillScreen();
    pc::ConsoleWindow(10, 5, 14, 7);
    pc::ConsoleTextColor(14);
    pc::ConsoleTextBackground(1);
    pc::ConsoleWriteString("1\r\n2\r\n3\r\n4");
    EXPECT_EQ(Text(9, 4, 7), "DDDDDDD");
    EXPECT_EQ(Text(9, 5, 7), "E2FFFFE"); // the rest of the window row came up with it
    EXPECT_EQ(Text(9, 6, 7), "F3GGGGF");
    EXPECT_EQ(Text(9, 7, 7), "G4    G");
    EXPECT_EQ(Text(9, 8, 7), "HHHHHHH");
    EXPECT_EQ(Attr(14, 7), 0x1E);
    EXPECT_EQ(Attr(15, 7), 0x07);
    ExpectCursor(11, 7);
    // A wrap past the bottom-right cell scrolls too, the cursor on the bottom row's left.
    pc::ConsoleGotoXY(5, 3);
    pc::ConsoleWriteChar('z');
    EXPECT_EQ(Text(10, 6, 5), "4   z");
    EXPECT_EQ(Text(10, 7, 5), "     ");
    ExpectCursor(10, 7);
}

TEST_F(ConsoleTest, ClearFillsTheWindowInTheCurrentColoursAndHomes) {
    FillScreen();
    pc::ConsoleWindow(20, 3, 22, 4);
    pc::ConsoleTextColor(9);
    pc::ConsoleTextBackground(7);
    pc::ConsoleClrScr();
    EXPECT_EQ(Text(19, 3, 5), "C   C");
    EXPECT_EQ(Text(19, 4, 5), "D   D");
    EXPECT_EQ(Text(19, 5, 5), "EEEEE");
    EXPECT_EQ(Attr(20, 4), 0x79);
    EXPECT_EQ(Attr(19, 4), 0x07);
    ExpectCursor(20, 3);
}

TEST_F(ConsoleTest, TextModeResetRestoresTheWholeWindowAndTheStartColours) {
    pc::ConsoleWindow(20, 3, 22, 4);
    pc::ConsoleTextColor(12);
    pc::ConsoleTextBackground(3);
    pc::ConsoleTextMode();
    ExpectCursor(1, 1);
    EXPECT_EQ(pc::ConsoleAttribute(), 0x07);
    pc::ConsoleWriteString(std::string(81, 'y')); // wraps at column 80, not at 22
    EXPECT_EQ(Char(80, 1), 'y');
    EXPECT_EQ(Char(1, 2), 'y');
}

TEST_F(ConsoleTest, ReadLineEchoesAndBackspaceErasesEvenOverAWrap) {
    struct Case {
        std::string keys;
        uint32_t maxLength;
        std::string line;
        std::string row1, row2; // the window's first two rows afterwards
    };
    const Case cases[] = {
        {"12\b3\r", 255, "13", "13   ", "     "},
        {"\babcdef\b\b\r", 255, "abcd", "abcd ", "     "}, // back over the wrap
        {"abcd\r", 2, "ab", "ab   ", "     "},
    };
    for (const Case& c : cases) {
        pc::ConsoleWindow(10, 5, 14, 7);
        pc::ConsoleClrScr();
        for (const char k : c.keys)
            pc::InjectKeyDown(k == '\r' ? 0x1C : k == '\b' ? 0x0E : 0x10, static_cast<uint8_t>(k));
        EXPECT_EQ(pc::ConsoleReadLine(c.maxLength), c.line) << c.keys;
        EXPECT_EQ(Text(10, 5, 5), c.row1) << c.keys;
        EXPECT_EQ(Text(10, 6, 5), c.row2) << c.keys;
        ExpectCursor(10, 6); // Enter echoed as CR LF
    }
}

} // namespace
