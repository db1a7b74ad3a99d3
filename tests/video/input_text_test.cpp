// Input primitives, text output and the error box.
#include <gtest/gtest.h>

#include "platform/memory.h"
#include "settings/demo_settings.h"
#include "shell/defaults.h"
#include "tests/support/machine_fixture.h"
#include "video/input.h"
#include "video/text.h"
#include "video/vga_core.h"

namespace {

using test::MachineTest;

// Every test starts in text mode 3 with the defaults loaded; keys typed through TypeAt arrive from
// the host's frame callback while the program under test runs.
class InputTextTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        LoadDefaults();
        SetVideoMode(3);
    }
    // Types the lines at the given frames, one key per character and Enter at the end.
    void TypeAt(const std::vector<std::pair<uint64_t, std::string>>& lines) {
        // The lines are captured by value because the callback runs long after the caller's
        // temporary list is gone.
        host.onFrame = [lines](uint64_t frame) {
            for (const auto& [at, text] : lines)
                if (at == frame) {
                    for (const char c : text)
                        pc::InjectKeyDown(0x10, static_cast<uint8_t>(c));
                    // Enter follows even an empty text, so {3, ""} types Enter alone.
                    pc::InjectKeyDown(0x1C, 13);
                }
        };
    }
    // Rows count from 0 here. Only trailing spaces are cut, zero bytes stay; on an all-blank row
    // the search gives npos, npos + 1 is 0, and the result is "".
    std::string Row(int row) {
        std::string s;
        for (int c = 0; c < 80; ++c)
            s += static_cast<char>(
                pc::ReadByte(pc::kTextSegment, static_cast<uint16_t>((row * 80 + c) * 2)));
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
};

TEST_F(InputTextTest, JoystickCountsOnlyWhenSwitchedOn) {
    pc::InjectJoystickButton(3, true);
    EXPECT_TRUE(JoystickButton3());
    EXPECT_FALSE(JoystickButton1());
    EXPECT_FALSE(ButtonPressed());
    DemoSettings.JoystickOn = 'Y';
    EXPECT_TRUE(ButtonPressed());
    pc::InjectJoystickButton(3, false);
    // The joystick button is released first, so the mouse alone accounts for the next press.
    pc::InjectMouseButton(true);
    EXPECT_TRUE(ButtonPressed());
    EXPECT_TRUE(MouseState());
}

TEST_F(InputTextTest, MouseMotionKeepsTheLowByteAsASignedByte) {
    // 300 is 0x12C, whose low byte 0x2C is 44; 128 is 0x80, which reads as -128.
    for (const auto& [motion, seen] : {std::pair{300, 44}, {-1, -1}, {127, 127}, {128, -128}}) {
        pc::InjectMouseMotion(motion, -motion);
        int8_t h = 0, v = 0;
        MouseMotion(h, v);
        EXPECT_EQ(h, seen) << motion;
        EXPECT_EQ(v, static_cast<int8_t>(-motion)) << motion;
        MouseMotion(h, v); // the driver reset its counters
        EXPECT_EQ(h, 0);
    }
}

TEST_F(InputTextTest, ReadKeyCodeGivesTheScanCodeOfKeysWithoutCharacter) {
    host.onFrame = [](uint64_t frame) {
        if (frame == 2) {
            pc::InjectKeyDown(0x25, 'K');
            pc::InjectKeyDown(0x4B, 0);
            pc::InjectKeyDown(0x01, 27);
        }
    };
    // 'K' is 75 and the left arrow's scan code 0x4B is 75 too, so the result alone cannot tell
    // them apart.
    EXPECT_EQ(ReadKeyCode(), 75); // the letter K
    EXPECT_EQ(ReadKeyCode(), 75); // the left arrow: its scan code
    EXPECT_EQ(ReadKeyCode(), 27);
}

TEST_F(InputTextTest, KeyboardFlagsChangeOnlyTheirBits) {
    // 0x8F has bits 4 to 6 clear: setting 0x70 gives 0xFF, and clearing it must give 0x8F back.
    pc::WriteByte(pc::kBiosDataSegment, pc::kKeyboardFlagsOffset, 0x8F);
    SetKeyboardFlags(0x70);
    EXPECT_EQ(pc::KeyboardLights(), 0x70);
    ClearKeyboardFlags(0x70);
    EXPECT_EQ(pc::ReadByte(pc::kBiosDataSegment, pc::kKeyboardFlagsOffset), 0x8F);
}

TEST_F(InputTextTest, WriteEndingOnRow25ScrollsAndBlanksTheLastRow) {
    WriteTextAt("top", 0, 0, 15);
    WriteTextAt(std::string(80, 'x'), 0, 24, 15);
    EXPECT_EQ(Row(23), std::string(80, 'x'));
    EXPECT_EQ(pc::ReadByte(pc::kTextSegment, 24 * 160), 0); // zero bytes, not blanks
    EXPECT_EQ(pc::ReadByte(pc::kTextSegment, 24 * 160 + 1), 0);
    EXPECT_EQ(CursorRow(), 24);
    EXPECT_EQ(Row(0), ""); // "top" scrolled away
}

TEST_F(InputTextTest, ErrorBoxExitsWithCode1OnE) {
    TypeAt({{1, "e"}});
    EXPECT_EQ(Run([] { ErrorBox("driver is corrupt!"); }), 1);
    EXPECT_EQ(Row(0), "Oooops! an error occurred : driver is corrupt!");
    EXPECT_EQ(Row(2), "Exiting .....");
}

TEST_F(InputTextTest, ErrorBoxAsksAgainUntilEOrC) {
    // The wrong letter and the empty line each bring the question again; c lets ErrorBox return,
    // so the program ends with 0.
    TypeAt({{1, "x"}, {3, ""}, {5, "c"}});
    EXPECT_EQ(Run([] { ErrorBox("Memory Allocation Error"); }), 0);
    EXPECT_EQ(Row(2), "System may halt...");
    EXPECT_EQ(Row(1).substr(0, 23), "(E)xit or (C)ontinue ? ");
    // The console was left raw.
    EXPECT_EQ(ConsoleDeviceInfo(0) & 0x20, 0x20);
}

TEST_F(InputTextTest, CursorShapes) {
    CursorOff();
    PortOut(0x3D4, 0x0A);
    EXPECT_EQ(PortIn(0x3D5), 0x26);
    CursorOn();
    PortOut(0x3D4, 0x0A);
    EXPECT_EQ(PortIn(0x3D5), 0x06);
}

} // namespace
