// The message scroller, the title screens, the title sequence and the main menu.
#include <gtest/gtest.h>

#include "menu/main_menu.h"
#include "menu/title_sequence.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "screens/rom_font.h"
#include "screens/scroller.h"
#include "screens/titles.h"
#include "settings/demo_settings.h"
#include "shell/defaults.h"
#include "tests/support/machine_fixture.h"
#include "video/pages.h"
#include "video/pictures.h"
#include "video/vga_core.h"

namespace {

using test::MachineTest;

// A .TAC picture of one colour index with palette entry `index` = (r, g, b).
std::vector<uint8_t> Tac(uint8_t index, uint8_t r, uint8_t g, uint8_t b, uint8_t fill = 0) {
    std::vector<uint8_t> bytes(1 + 768 + 64000, fill);
    bytes[0] = 0;
    std::fill(bytes.begin() + 1, bytes.begin() + 769, 0);
    bytes[1 + 3 * index] = r;
    bytes[2 + 3 * index] = g;
    bytes[3 + 3 * index] = b;
    return bytes;
}

class MenuTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        LoadDefaults();
        LoadRomFont();
        WriteFile("CLOUDS.TAC", Tac(5, 10, 20, 30, 5));
    }
    uint64_t Frames(const std::function<void()>& f) {
        const uint64_t before = pc::FrameNumber();
        f();
        return pc::FrameNumber() - before;
    }
    void ClickAt(uint64_t from, uint64_t to) {
        host.onFrame = [from, to](uint64_t n) {
            if (n == from)
                pc::InjectMouseButton(true);
            if (n == to)
                pc::InjectMouseButton(false);
        };
    }
};

TEST_F(MenuTest, AMessageTakesEightFramesPerCharacterAndFreesOnlyItsOwnPages) {
    DemoSettings.LittleMusic = 0;
    AllocScreen2();
    const uint16_t mine = Screen2.Segment;
    // One character: 8 frames, after the mode set and the cloud picture's load (5 frames).
    const uint64_t one = Frames([] { ShowMessage("A", 1, 1); });
    EXPECT_GE(one, 8u);
    EXPECT_LE(one, 14u);
    EXPECT_EQ(Frames([] { ShowMessage("ABCD", 0, 1); }), 32u); // continues: no mode set
    EXPECT_EQ(DemoSettings.Watched[1], 1);
    EXPECT_EQ(DemoSettings.Watched[2], 0);
    EXPECT_EQ(Screen1.Allocated, 0);
    EXPECT_EQ(Screen2.Allocated, 1);
    EXPECT_EQ(Screen2.Segment, mine);
}

TEST_F(MenuTest, TheLettersCarryTheCloudsWhereTheGlyphIsSet) {
    DemoSettings.LittleMusic = 0;
    ShowMessage("#", 1, 1);
    // After the last column the glyph's columns stand at the left of the band; where the mask
    // is 1 the screen shows cloud colour 5, elsewhere 0.
    int five = 0, others = 0;
    for (int y = 24; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const uint8_t v = pc::ReadByte(pc::kVideoSegment, static_cast<uint16_t>(320 * y + x));
            five += v == 5;
            others += v != 5 && v != 0;
        }
    int inked = 0; // the glyph's set pixels, each a 16 x 22 block
    for (int r = 0; r < 8; ++r)
        inked += __builtin_popcount(RomFont[8 * '#' + r]);
    EXPECT_EQ(five, inked * 16 * 22);
    EXPECT_EQ(others, 0);
    EXPECT_EQ(pc::ReadByte(pc::kVideoSegment, 0), 0); // row 0 is never written
}

TEST_F(MenuTest, ASequenceContinuesOnTheFirstMessagesPicture) {
    // As the welcome text runs: no page allocated by the caller, so every message allocates
    // and frees all three; the next message gets them back with the clouds and the mask.
    DemoSettings.LittleMusic = 0;
    ShowMessage("#", 1, 0);
    ShowMessage("#", 0, 0);
    // Both glyphs stand side by side: twice the inked blocks of one in cloud colour 5.
    int five = 0;
    for (int y = 24; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            five += pc::ReadByte(pc::kVideoSegment, static_cast<uint16_t>(320 * y + x)) == 5;
    int inked = 0;
    for (int r = 0; r < 8; ++r)
        inked += __builtin_popcount(RomFont[8 * '#' + r]);
    EXPECT_EQ(five, 2 * inked * 16 * 22);
    EXPECT_EQ(Screen1.Allocated + Screen2.Allocated + Screen3.Allocated, 0);
}

TEST_F(MenuTest, AClickAbortsTheSequenceUntilTheNextFirstMessage) {
    DemoSettings.LittleMusic = 0;
    ClickAt(pc::FrameNumber() + 20, pc::FrameNumber() + 25);
    ShowMessage("A long message of many characters", 1, 0);
    EXPECT_EQ(MessageAborted, 1);
    host.onFrame = nullptr;
    EXPECT_EQ(Frames([] { ShowMessage("skipped", 0, 0); }), 0u);
    ShowMessage("B", 1, 1);
    EXPECT_EQ(MessageAborted, 0);
}

TEST_F(MenuTest, SlowRenditionEndsOnAJoystickButtonWithoutAborting) {
    DemoSettings.LittleMusic = 0;
    DemoSettings.SlowMode = 1;
    DemoSettings.FastMode = 0;
    DemoSettings.JoystickOn = 'Y';
    const uint64_t at = pc::FrameNumber() + 10;
    host.onFrame = [at](uint64_t n) {
        if (n == at)
            pc::InjectJoystickButton(2, true);
    };
    const uint64_t frames = Frames([] { ShowMessage("A long message of many characters", 1, 1); });
    EXPECT_LT(frames, 20u);
    EXPECT_EQ(MessageAborted, 0);
    EXPECT_EQ(DemoSettings.Watched[2], 1);
}

TEST_F(MenuTest, TitleKeysMatchExactlyAndMagmaSwapsRedAndBlue) {
    WriteFile("Magma.TIT", Tac(1, 63, 0, 0, 1));
    ShowPartTitle("Magma");
    EXPECT_EQ(TargetPalette[3], 0);
    EXPECT_EQ(TargetPalette[5], 63);
    std::fill(std::begin(TargetPalette), std::end(TargetPalette), 0);
    ShowPartTitle("magma"); // no key: nothing is loaded, the screen stays black
    EXPECT_EQ(TargetPalette[5], 0);
}

TEST_F(MenuTest, TitleHoldIs30001PollsOrEndsAtTheFirstPollWhenHeld) {
    WriteFile("Joke.TIT", Tac(1, 63, 63, 63, 1));
    const uint64_t t0 = pc::Now();
    ShowPartTitle("Joke");
    const uint64_t full = pc::Now() - t0;
    pc::InjectMouseButton(true);
    const uint64_t t1 = pc::Now();
    ShowPartTitle("Joke");
    const uint64_t held = pc::Now() - t1;
    EXPECT_NEAR(static_cast<double>(full - held), 30000.0 * pc::Profile().mouseCallNs,
                2.0 * pc::kFrameNs);
}

TEST_F(MenuTest, TitleSequenceLengthInRetraces) {
    WriteFile("AmbCld.TAC", Tac(1, 1, 2, 3, 1));
    WriteFile("Title.TAC", Tac(2, 4, 5, 6, 2));
    AllocScreen1();
    AllocScreen2();
    const uint64_t fast = Frames(ShowTitleSequence);
    DemoSettings.SlowMode = 1;
    DemoSettings.FastMode = 0;
    const uint64_t slow = Frames(ShowTitleSequence);
    // 200 + 150 + 100 + 100 + 501 (FAST) and 1 + 150 + 100 + 100 + 501 (SLOW) retraces, plus
    // the unsynchronised loads and fades, which take a few frames.
    EXPECT_EQ(fast - slow, 199u);
    EXPECT_GE(slow, 852u);
    EXPECT_LE(slow, 852u + 300u);
}

TEST(PointInRect, EdgesBelongToNoZone) {
    EXPECT_FALSE(PointInRect(264, 60, 264, 47, 289, 83));
    EXPECT_TRUE(PointInRect(265, 60, 264, 47, 289, 83));
    EXPECT_FALSE(PointInRect(270, 83, 264, 47, 289, 83));
    EXPECT_FALSE(PointInRect(138, 112, 131, 116, 206, 161)); // the UFO's start: no zone
}

class MainMenuTest : public MenuTest {
protected:
    // Runs the menu from its start: a click in the welcome text skips the rest of it (and the
    // title screen's hold), then `flight` runs at every frame while the UFO flies.
    int RunMenu(const std::function<void()>& flight) {
        bool skipped = false;
        const uint64_t start = pc::FrameNumber();
        host.onFrame = [&, flight, start](uint64_t n) {
            if (!skipped) {
                if (n == start + 20)
                    pc::InjectMouseButton(true);
                if (n == start + 24) {
                    pc::InjectMouseButton(false);
                    skipped = true;
                }
                return;
            }
            if (MenuRedraw == 0)
                flight();
        };
        DemoSettings.LittleMusic = 0;
        MenuRedraw = 1; // not flying until the menu's first frame
        const int code = Run([] { MainMenu(); });
        host.onFrame = nullptr;
        return code;
    }
    void SetUp() override {
        MenuTest::SetUp();
        WriteFile("CIRC1.TAC", Tac(1, 0, 0, 40, 1));
        WriteFile("CIRC2.TAC", Tac(2, 0, 40, 0, 2));
        std::vector<uint8_t> sheet = Tac(9, 63, 63, 63, 255);
        for (int y = 1; y < 27; ++y)
            for (int x = 1; x < 79; ++x)
                sheet[769 + 320 * y + x] = 9;
        WriteFile("MAINSPR2.TAC", sheet);
        WriteFile("MAINMENU.TIT", Tac(1, 1, 1, 1, 1));
        StartPart = 0;
    }
};

TEST_F(MainMenuTest, TheUfoTurnsAt241AndAClickOnTheExitSignLeaves) {
    // The mouse moves away from the viewer every frame (the UFO climbs) but never sideways,
    // so the UFO keeps flying right, the world scrolls to its end, and at column 241 the UFO
    // turns. Right there, high up, the hot spot is in the exit sign: a click leaves the menu.
    uint16_t maxX = 0;
    bool clicked = false;
    EXPECT_EQ(RunMenu([&] {
                  pc::InjectMouseMotion(0, -1);
                  maxX = std::max(maxX, UfoX);
                  if (!clicked && UfoX == 241 && UfoY < 15 && ScrollStep == 79) {
                      pc::InjectMouseButton(true);
                      clicked = true;
                  }
              }),
              0);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(maxX, 241);
    EXPECT_EQ(HotX, 4 * 79 + 241 + 38);
    EXPECT_EQ(DemoSettings.Watched[3], 1);
    EXPECT_EQ(Screen1.Allocated + Screen2.Allocated + Screen3.Allocated, 0); // all freed
}

TEST_F(MainMenuTest, AClickOutsideTheZonesBlinksAndTheFlightGoesOn) {
    int clicks = 0;
    uint16_t xAfterBlink = 0;
    RunMenu([&] {
        if (clicks == 0 && UfoX == 105) {
            pc::InjectMouseButton(true); // hot spot (4 * 5 + 105 + 38, 112): no zone
            ++clicks;
        } else if (clicks == 1) {
            pc::InjectMouseButton(false);
            ++clicks;
        } else if (clicks == 2) {
            xAfterBlink = UfoX; // the UFO went on from where it was, not from 100
            ++clicks;
            throw pc::ProgramEnd{0, "measured"};
        }
    });
    EXPECT_GE(xAfterBlink, 105);
    EXPECT_EQ(clicks, 3);
}

TEST_F(MainMenuTest, MotionAwayFromTheViewerClimbsUnlessSimulated) {
    // DY < 0 is away from the viewer: it climbs (frame 2), and with /SIMUL it sinks (frame 3).
    for (const uint8_t simul : {uint8_t{0}, uint8_t{1}}) {
        DemoSettings.MouseSimulation = simul;
        int frames = 0;
        uint8_t startY = 0, clickY = 0;
        RunMenu([&] {
            if (frames == 0)
                startY = UfoY;
            pc::InjectMouseMotion(0, -7); // the size does not matter: one row a frame
            if (++frames == 30) {
                clickY = UfoY;
                throw pc::ProgramEnd{0, "measured"};
            }
        });
        const int moved = static_cast<int>(clickY) - static_cast<int>(startY);
        // A flight frame takes two retraces in the slow menu (the erase waits for one, the
        // frame for another): 30 hand-offs are 15 frames, one row each.
        EXPECT_NEAR(moved, simul ? 15 : -15, 1);
    }
}

TEST_F(MainMenuTest, ScrollStopsAtStep79AndTheUfoAtColumn243WhenPushed) {
    int frames = 0;
    uint16_t maxX = 0, maxStep = 0;
    RunMenu([&] {
        pc::InjectMouseMotion(5, 0); // keep pushing right: it passes 241 and stays at 243
        maxX = std::max(maxX, UfoX);
        maxStep = std::max(maxStep, ScrollStep);
        if (++frames == 400)
            throw pc::ProgramEnd{0, "measured"};
    });
    EXPECT_EQ(maxStep, 79);
    EXPECT_EQ(maxX, 243);
}

} // namespace
