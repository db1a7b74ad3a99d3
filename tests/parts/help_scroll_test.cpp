// The help scroll: the band step, the ripple copy, one line's two falls, and the part's
// renditions and its one way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "parts/help_scroll.h"
#include "parts/parts.h"
#include "parts/text8.h"
#include "platform/clock.h"
#include "platform/host_link.h"
#include "platform/memory.h"
#include "platform/vga.h"
#include "screens/rom_font.h"
#include "settings/demo_settings.h"
#include "shell/defaults.h"
#include "tests/support/machine_fixture.h"
#include "video/pages.h"
#include "video/vga_core.h"

namespace {

using test::MachineTest;

// Prepares a machine with defaults, ROM font, both off-screen pages and the help tables filled, so
// each test can call one routine of the scroll directly and compare whole pages.
class HelpScrollTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        LoadDefaults();
        LoadRomFont();
        AllocScreen1();
        AllocScreen2();
        FillHelpText();
        FillHelpWave();
    }
    uint8_t* Page(const PageRecord& page) { return pc::Resolve(page.Segment).linear; }
    // Screen2 as it looks with `text` resting at the bottom: rows 183..190, nothing else.
    std::vector<uint8_t> Resting(std::string_view text) {
        // Screen2 serves as scratch and loses its contents on each call; the returned vector is a
        // copy, so an earlier result survives a later call.
        pc::FillBytes(Screen2.Segment, 0, 0, 64000);
        DrawText8(text, 60, 182, 20, 1, Screen2.Segment, 1);
        return std::vector<uint8_t>(Page(Screen2), Page(Screen2) + 64000);
    }
    std::vector<uint8_t> Page1() {
        return std::vector<uint8_t>(Page(Screen1), Page(Screen1) + 64000);
    }
};

// The table is read from index 1: 54 entries, of which entry 49 is empty, leaving 53 lines padded
// with spaces to 26 characters.
TEST_F(HelpScrollTest, TheTextIs53LinesOf26CharactersAndLine49StaysEmpty) {
    for (int k = 1; k <= 54; ++k)
        EXPECT_EQ(std::strlen(HelpText[k]), k == 49 ? 0u : 26u) << k;
    EXPECT_STREQ(HelpText[29], "your UFO is on \"HAVE A    ");
    EXPECT_STREQ(HelpText[54], "BACK TO PC ...            ");
}

TEST_F(HelpScrollTest, ABandStepMovesRowsJToJPlus4DownOneAndKeepsRowJ) {
    // 194 is the lowest band that fits: its last target, j + 5, is row 199.
    for (const int j : {0, 100, 194}) {
        uint8_t* p = Page(Screen1);
        // Each row holds its own number plus one (1 to 200), so a pixel tells which row it came
        // from and 255 stays free as the marker.
        for (int y = 0; y < 200; ++y)
            std::memset(p + 320 * y, y + 1, 320);
        p[320 * (j + 2) + 7] = 255; // skipped: the row below keeps its own pixel there
        HelpBandStep(static_cast<uint8_t>(j), Screen1.Segment);
        for (int y = 0; y < 200; ++y) {
            // With j = 100, rows 101 to 105 must show the old rows 100 to 104. The marker in row
            // 102 is overwritten from row 101 but not carried down, so column 7 of row 103 keeps
            // 104 instead of taking 103.
            const int from = y > j && y <= j + 5 ? y - 1 : y;
            for (int x = 0; x < 320; ++x) {
                const int expected = y == j + 3 && x == 7 ? y + 1 : from + 1;
                ASSERT_EQ(p[320 * y + x], expected) << j << ": " << x << "," << y;
            }
        }
    }
}

TEST_F(HelpScrollTest, TheRippleShiftsRowsBy0To3AndNeverWritesTheFirst60Columns) {
    SetVideoMode(0x13);
    pc::FillBytes(pc::kVideoSegment, 0, 0xEE, 64000);
    uint8_t* p = Page(Screen1);
    // A period of 251 does not divide the row length of 320, so neighbouring rows differ and a
    // copy from the wrong row shows up.
    for (int i = 0; i < 64000; ++i)
        p[i] = static_cast<uint8_t>(1 + i % 251);
    HelpRippleCopy();
    const int wave[8] = {0, 1, 2, 3, 3, 2, 1, 0};
    for (int y = 0; y < 200; ++y) {
        const int shift = wave[y % 8];
        for (int x = 0; x < 320; ++x) {
            // In row 3 the shift is 3: columns 0 to 62 keep the 0xEE fill, column 63 shows page
            // column 60, and column 319 shows page column 316.
            const uint8_t expected = x < 60 + shift ? 0xEE : p[320 * y + x - shift];
            ASSERT_EQ(pc::Vga().linear[static_cast<size_t>(320 * y + x)], expected)
                << x << "," << y;
        }
    }
}

TEST_F(HelpScrollTest, ALineFallsIn362StepsAndReplacesThePreviousLine) {
    struct Case {
        int line;
        std::string_view text;
    };
    // The empty line must still wipe the old one, so its expected page is entirely zero.
    for (const Case c : {Case{1, "This part of the demo will"}, Case{49, ""}}) {
        const std::vector<uint8_t> expected = Resting(c.text);
        uint64_t took[2] = {};
        for (const int run : {0, 1}) {
            // The previous line stands at the bottom; the new line falls onto it.
            std::memcpy(Page(Screen1), Resting("ABCDEFGHIJKLMNOPQRSTUVWXYZ").data(), 64000);
            // The two runs start from the same pages and differ only in the price of a mouse call,
            // 75,000 against 76,000 ns. All other time cancels out, so the difference divided by
            // 1000 counts the calls: 363,000 ns means 363.
            pc::Profile().mouseCallNs = 75'000 + 1000 * run;
            const uint64_t t0 = pc::Now();
            EXPECT_TRUE(HelpLine(c.line, Screen1.Segment, false));
            took[run] = pc::Now() - t0;
            EXPECT_EQ(Page1(), expected) << c.line;
        }
        // One button check per step and one after the line: 363 checks.
        EXPECT_EQ((took[1] - took[0]) / 1000, 363u) << c.line;
    }
}

// Adds what a run of the whole part needs: an all-zero title picture (one leading byte, 768
// palette bytes, 64000 pixels) and cleared Watched flags.
class HelpScrollRunTest : public HelpScrollTest {
protected:
    void SetUp() override {
        HelpScrollTest::SetUp();
        WriteFile("HELP.TIT", std::vector<uint8_t>(1 + 768 + 64000, 0));
        std::fill(std::begin(DemoSettings.Watched), std::end(DemoSettings.Watched), 0);
    }
};

TEST_F(HelpScrollRunTest, OnlyTheLeftButtonEndsItInEitherRendition) {
    struct Case {
        bool slow;
        bool mouse; // left mouse button, or else joystick button 1 with the joystick on
        int slot;
    };
    // Slot 14 is marked by the fast rendition and slot 15 by the slow one; the third case repeats
    // the fast one with the joystick pressed instead of the mouse.
    for (const Case c : {Case{false, true, 14}, Case{true, true, 15}, Case{false, false, 14}}) {
        std::fill(std::begin(DemoSettings.Watched), std::end(DemoSettings.Watched), 0);
        DemoSettings.SlowMode = c.slow;
        DemoSettings.FastMode = !c.slow;
        DemoSettings.JoystickOn = c.mouse ? 'N' : 'Y';
        // Counted from the current frame, because the frame counter runs on from one case to the
        // next.
        const uint64_t pressAt = pc::FrameNumber() + 600; // well into the first lines
        host.onFrame = [&](uint64_t n) {
            if (n != pressAt)
                return;
            if (c.mouse)
                pc::InjectMouseButton(true);
            else
                pc::InjectJoystickButton(1, true);
        };
        EXPECT_EQ(Run(RunHelpScroll), 0);
        // Both buttons are let go so that the next case starts with none held.
        pc::InjectMouseButton(false);
        pc::InjectJoystickButton(1, false);
        EXPECT_EQ(DemoSettings.Watched[c.slot], 1);
        EXPECT_EQ(DemoSettings.Watched[c.slot == 14 ? 15 : 14], 0);
        const uint64_t end = pc::FrameNumber();
        if (c.mouse) {
            // The subtraction is unsigned, so a part that ended before the press would give a huge
            // number and fail here too.
            EXPECT_LE(end - pressAt, 1u) << c.slow; // noticed after the current step
        } else {
            // The joystick is ignored: all 54 lines fall, the last one rests at the bottom.
            EXPECT_GT(end - pressAt, 5000u);
            EXPECT_EQ(Page1(), Resting(HelpText[54]));
        }
    }
}

} // namespace
