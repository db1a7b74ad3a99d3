// The sound device screen: the choices and what they write, the keys and the mouse button,
// the layout as drawn, and the slides of the display start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/vga.h"
#include "settings/demo_settings.h"
#include "shell/defaults.h"
#include "shell/device_screen.h"
#include "tests/support/machine_fixture.h"
#include "video/input.h"

namespace {

using test::MachineTest;

struct Key {
    uint8_t scan, ascii;
};
constexpr Key kEnter{0x1C, 13}, kSpace{0x39, ' '}, kEsc{0x01, 27}, kLeft{0x4B, 0}, kRight{0x4D, 0},
    kUp{0x48, 0}, kDown{0x50, 0};

// What the screen wrote: sentinels where it wrote nothing.
struct Outcome {
    uint8_t result = 99;
    char sbPresent = '?';
    uint16_t kitOption = 99;
    uint8_t musicDevice = 99, voiceDevice = 99;
    uint16_t mixRate = 99;
    char joystickOn = '?';
};

std::string Rep(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}
std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

class DeviceScreenTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        LoadDefaults();
    }
    // Fresh machine for the next case of a table.
    void Restart() {
        pc::PowerOn(pc::MachineConfig{}, &host);
        LoadDefaults();
        starts.clear();
        snapshots.clear();
    }
    // From frame `from` on (the screen has slid in by then), one key every 4 frames, each let
    // go 2 frames after it went down. Records the display start row of every frame from the
    // screen's own first one (the blank page shown), the displayed page in the frame before the
    // first key and 3 frames after each key.
    void Type(const std::vector<Key>& keys, uint64_t from = 40) {
        host.onFrame = [this, keys, from](uint64_t frame) {
            const uint16_t start = pc::CrtcStartAddress();
            if (start == 2000 || !starts.empty())
                starts.push_back(start / 80);
            if (frame + 1 == from)
                snapshots.push_back(Shown());
            for (size_t k = 0; k < keys.size(); ++k) {
                if (frame == from + 4 * k)
                    pc::InjectKeyDown(keys[k].scan, keys[k].ascii);
                if (frame == from + 4 * k + 2)
                    pc::InjectKeyUp(keys[k].scan);
                if (frame == from + 4 * k + 3)
                    snapshots.push_back(Shown());
            }
            if (extra)
                extra(frame);
            if (frame > 3000)
                throw pc::ProgramEnd{-1, "the screen never returned"};
        };
    }
    Outcome RunScreen() {
        Outcome o;
        const int code = Run([&o] {
            o.result = SoundDeviceScreen(o.sbPresent, o.kitOption, o.musicDevice, o.voiceDevice,
                                         o.mixRate, o.joystickOn);
        });
        EXPECT_EQ(code, 0);
        return o;
    }

    // The displayed page: code page 437 characters and attributes.
    struct Page {
        std::string chars, attrs;
        // A row as UTF-8, without trailing blanks.
        std::string Row(int row) const {
            std::string s = pc::Cp437ToUtf8(std::string_view(chars).substr(row * 80, 80));
            return s.substr(0, s.find_last_not_of(' ') + 1);
        }
        std::string Cells(int column, int row, int n) const {
            return chars.substr(static_cast<size_t>(row * 80 + column), static_cast<size_t>(n));
        }
        uint8_t Attr(int column, int row) const {
            return static_cast<uint8_t>(attrs[static_cast<size_t>(row * 80 + column)]);
        }
    };
    static Page Shown() {
        uint8_t chars[2000], attrs[2000];
        pc::TextPage(chars, attrs);
        return {std::string(reinterpret_cast<char*>(chars), 2000),
                std::string(reinterpret_cast<char*>(attrs), 2000)};
    }

    std::vector<uint16_t> starts;
    std::vector<Page> snapshots;
    std::function<void(uint64_t)> extra;
};

TEST_F(DeviceScreenTest, ChoicesWriteTheirSettings) {
    const Key kK{0x25, 'K'}, kM{0x32, 'M'}, kH{0x23, 'H'}, kP{0x19, 'P'}, kX{0x2D, 'x'};
    struct Case {
        std::vector<Key> keys;
        char sbPresent;
        uint16_t kitOption;
        uint8_t musicDevice, voiceDevice;
        uint16_t mixRate;
        char joystickOn;
    };
    const Case cases[] = {
        {{kEnter, kEnter}, 'N', 0, 255, 255, 0, 'N'},                             // NONE
        {{kRight, kEnter, kEnter}, 'N', 0, 0, 0, 5000, 'N'},                      // 4 wraps to 1
        {{kRight, kRight, kUp, kEnter, kLeft, kEnter}, 'Y', 0, 7, 7, 20000, 'Y'}, // 1 up to 4
        {{kLeft, kDown, kDown, kSpace, kRight, kSpace}, 'Y', 1, 7, 8, 15000, 'Y'},
        {{kUp, kUp, kEnter, kUp, kDown, kEnter}, 'N', 0, 255, 255, 0, 'N'}, // NONE ignores the line
        // The capital letters act as arrows; other keys only redraw.
        {{kM, kM, kP, kH, kP, kX, kEnter, kK, kEnter}, 'Y', 0, 7, 7, 10000, 'Y'},
    };
    for (const Case& c : cases) {
        Restart();
        Type(c.keys);
        const Outcome o = RunScreen();
        SCOPED_TRACE(testing::Message()
                     << "case with " << c.keys.size() << " keys, rate " << c.mixRate);
        EXPECT_EQ(o.result, 0);
        EXPECT_EQ(o.sbPresent, c.sbPresent);
        EXPECT_EQ(o.kitOption, c.kitOption);
        EXPECT_EQ(o.musicDevice, c.musicDevice);
        EXPECT_EQ(o.voiceDevice, c.voiceDevice);
        EXPECT_EQ(o.mixRate, c.mixRate);
        EXPECT_EQ(o.joystickOn, c.joystickOn);
    }
}

TEST_F(DeviceScreenTest, EscReturnsOneKeepingWhatTheFirstQuestionWrote) {
    struct Case {
        std::vector<Key> keys;
        uint8_t slowMode;
        char sbPresent;
        uint16_t mixRate;
    };
    const Case cases[] = {
        {{kEsc}, 0, '?', 99},                         // nothing written
        {{kRight, kEnter, kEsc}, 0, 'N', 5000},       // PC HONKER written, then Esc
        {{kLeft, kLeft, kEnter, kEsc}, 1, 'Y', 5000}, // SLOW: the slide out does not wait
    };
    for (const Case& c : cases) {
        Restart();
        DemoSettings.SlowMode = c.slowMode;
        Type(c.keys);
        const Outcome o = RunScreen();
        SCOPED_TRACE(testing::Message() << c.keys.size() << " keys, slow " << int(c.slowMode));
        EXPECT_EQ(o.result, 1);
        EXPECT_EQ(o.sbPresent, c.sbPresent);
        EXPECT_EQ(o.mixRate, c.mixRate);
        EXPECT_EQ(o.joystickOn, '?');
        EXPECT_EQ(pc::CrtcStartAddress(), 2000);
        // Frames from the Esc to the return: the 26 steps of the slide, or none in SLOW mode.
        const uint64_t escFrame = 40 + 4 * (c.keys.size() - 1);
        const uint64_t slide = host.frames - escFrame;
        if (c.slowMode)
            EXPECT_LE(slide, 2u);
        else
            EXPECT_GE(slide, 26u);
    }
}

TEST_F(DeviceScreenTest, LayoutAsDrawn) {
    Type({kEnter, kEnter});
    RunScreen();
    // The first frame of the screen fully slid in, before any key.
    ASSERT_FALSE(snapshots.empty());
    const Page& page = snapshots.front();
    const std::string h = "─";
    EXPECT_EQ(page.Row(0), Blanks(30) + "┌" + Rep(h, 16) + "┐");
    EXPECT_EQ(page.Row(1), Blanks(30) + "│   ORVELANDE    │");
    EXPECT_EQ(page.Row(2), " ┌" + Rep(h, 28) + "┴" + Rep(h, 16) + "┴" + Rep(h, 29) + "┐");
    // The long writes of rows 3 and 4 ran on into the next row and were covered there.
    EXPECT_EQ(page.Row(3), "┌┘" + Blanks(34) + "INFORMATION :" + Blanks(28) + "└┐");
    EXPECT_EQ(page.Row(4),
              "└┐" + Blanks(19) + "Run with the /H option to get some help." + Blanks(16) + "┌┘");
    EXPECT_EQ(page.Row(5), " └" + Rep(h, 75) + "┘");
    EXPECT_EQ(page.Row(7), "┌┘" + Blanks(11) +
                               "PLEASE CHOOSE YOUR SOUND DEVICE AND OUTPUT FREQUENCY" + Blanks(12) +
                               "└┐");
    EXPECT_EQ(page.Row(9), "│" + Blanks(8) +
                               " PC HONKER   SOUND BLASTER  SOUND BLASTER PRO   NONE" + Blanks(17) +
                               "│");
    EXPECT_EQ(page.Row(11), "│" + Blanks(28) + "┌┘  Sampling  └┐" + Blanks(33) + "│");
    EXPECT_EQ(page.Row(13), "│" + Blanks(28) + "│   Sorry,     │" + Blanks(33) + "│");
    EXPECT_EQ(page.Row(16), "│" + Blanks(28) + "└┐  there  !  ┌┘" + Blanks(33) + "│");
    EXPECT_EQ(page.Row(17), "└┐" + Blanks(28) + "└" + Rep(h, 12) + "┘" + Blanks(33) + "┌┘");
    EXPECT_EQ(page.Row(20), "┌┘" + Blanks(16) + "ARE YOU A FUNNY GUY AND DO YOU HAVE A DOG ?" +
                                Blanks(16) + "└┐");
    EXPECT_EQ(page.Row(22), "└┐" + Blanks(75) + "┌┘");
    EXPECT_EQ(page.Row(24), "Hit ESC to exit." + Blanks(9) + "Hit Space or Enter to start." +
                                Blanks(5) + "Use arrows to select.");
    // Colours: frame 2, title 3, information 1, key names 2; NONE and the first Sorry line
    // highlighted (4).
    const std::pair<std::pair<int, int>, uint8_t> colours[] = {
        {{30, 0}, 2}, {{34, 1}, 3},  {{40, 3}, 1}, {{30, 4}, 1}, {{78, 3}, 2},  {{0, 24}, 1},
        {{4, 24}, 2}, {{29, 24}, 2}, {{10, 9}, 2}, {{57, 9}, 4}, {{34, 13}, 4}, {{34, 14}, 2}};
    for (const auto& [cell, colour] : colours)
        EXPECT_EQ(page.Attr(cell.first, cell.second), colour)
            << "column " << cell.first << " row " << cell.second;
}

TEST_F(DeviceScreenTest, HighlightFollowsTheKeysAndNoneKeepsTheSorryLines) {
    Type({kUp, kRight, kEnter, kEnter});
    const Outcome o = RunScreen();
    ASSERT_EQ(snapshots.size(), 5u);
    const auto highlights = [](const Page& p) { // PC HONKER, NONE, frequency lines 1..4
        return std::vector<uint8_t>{p.Attr(10, 9),  p.Attr(57, 9),  p.Attr(34, 13),
                                    p.Attr(34, 14), p.Attr(34, 15), p.Attr(34, 16)};
    };
    // Up with NONE: still the Sorry lines, the highlight moved up to the fourth.
    const std::string sorry[] = {"Sorry,  ", "U can't ", "choose  ", "there  !"};
    for (int l = 0; l < 4; ++l)
        EXPECT_EQ(snapshots[1].Cells(33, 13 + l, 8), sorry[l]);
    EXPECT_EQ(highlights(snapshots[1]), (std::vector<uint8_t>{2, 4, 2, 2, 2, 4}));
    // Right: PC HONKER, and the frequencies with the fourth line highlighted.
    const std::string rates[] = {"5.0  Khz", "10.0 Khz", "15.0 Khz", "20.0 Khz"};
    for (int l = 0; l < 4; ++l)
        EXPECT_EQ(snapshots[2].Cells(33, 13 + l, 8), rates[l]);
    EXPECT_EQ(highlights(snapshots[2]), (std::vector<uint8_t>{4, 2, 2, 2, 2, 4}));
    EXPECT_EQ(o.mixRate, 20000);
    EXPECT_EQ(o.musicDevice, 0);
}

TEST_F(DeviceScreenTest, SecondQuestionWaitsForTheReleaseOfWhatConfirmedTheFirst) {
    struct Case {
        bool mouse; // the button held from the start confirms; else Enter held down
        uint64_t release;
    };
    for (const Case c : {Case{true, 70}, Case{false, 90}}) {
        Restart();
        SCOPED_TRACE(c.mouse ? "mouse" : "Enter");
        if (c.mouse)
            pc::InjectMouseButton(true);
        uint64_t drawn = 0; // the first frame showing the answers
        extra = [c, &drawn](uint64_t frame) {
            if (frame == c.release) {
                pc::InjectMouseButton(false);
                pc::InjectKeyUp(kEnter.scan);
            }
            if (frame == 40 && !c.mouse)
                pc::InjectKeyDown(kEnter.scan, kEnter.ascii);
            if (frame == c.release + 10)
                pc::InjectKeyDown(kSpace.scan, kSpace.ascii);
            if (frame == c.release + 12)
                pc::InjectKeyUp(kSpace.scan);
            if (drawn == 0 && Shown().Cells(12, 22, 13) == "YES,OF COURSE")
                drawn = frame;
        };
        Type({});
        const Outcome o = RunScreen();
        EXPECT_EQ(o.musicDevice, 255); // NONE, the device at the start
        EXPECT_EQ(o.joystickOn, 'N');
        EXPECT_GT(drawn, c.release);
        EXPECT_LE(drawn, c.release + 1);
    }
}

TEST_F(DeviceScreenTest, SlidesInAndOutOneRowPerRetrace) {
    Type({kEnter, kEnter});
    RunScreen();
    // Runs of equal display start rows, frame by frame.
    std::vector<std::pair<uint16_t, int>> runs;
    for (const uint16_t v : starts) {
        if (runs.empty() || runs.back().first != v)
            runs.push_back({v, 0});
        ++runs.back().second;
    }
    std::vector<uint16_t> rows, expected;
    for (const auto& [v, n] : runs) {
        rows.push_back(v);
        if (v != 0 && v != 25) {
            EXPECT_EQ(n, 1) << "row " << v;
        }
    }
    for (int v = 25; v >= 0; --v)
        expected.push_back(static_cast<uint16_t>(v));
    for (int v = 1; v <= 25; ++v)
        expected.push_back(static_cast<uint16_t>(v));
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(pc::CrtcStartAddress(), 2000); // the blank second page stays on display
}

} // namespace
