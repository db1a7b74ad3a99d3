// The fun part: the loading phase with its lights and volume, the cartoon's steps, and a click.
#include <gtest/gtest.h>

#include <set>

#include "parts/fun_part.h"
#include "parts/lemmings.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/vga.h"
#include "settings/demo_settings.h"
#include "shell/defaults.h"
#include "tests/support/mode13_fixture.h"
#include "video/pages.h"
#include "video/vga_core.h"

namespace {

using test::Mode13Test;

uint8_t Background(int x, int y) { return static_cast<uint8_t>(64 + (7 * x + 3 * y) % 128); }

// Video memory read as the host sees it: no bus time, so also safe at a frame hand-off.
uint8_t Screen(int x, int y) { return pc::Vga().linear[static_cast<uint16_t>(320 * y + x)]; }

std::vector<int16_t> Positions() { return std::vector<int16_t>(LemmingX, LemmingX + kLemmings); }

class FunPartTest : public Mode13Test {
protected:
    FunPartTest() : Mode13Test(2) {}
    void SetUp() override {
        Mode13Test::SetUp();
        DemoSettings.MusicOn = 0;
        // The BIOS starts with Num Lock on; all lights off, so each flash shows on its own.
        pc::WriteByte(pc::kBiosDataSegment, pc::kKeyboardFlagsOffset, 0);
        std::vector<uint8_t> pal(768);
        for (int i = 0; i < 768; ++i)
            pal[i] = static_cast<uint8_t>(i % 64);
        WriteFile("LEMMINGS.PAL", pal);
        std::vector<uint8_t> back(1 + 768, 0); // no header, the same palette
        std::copy(pal.begin(), pal.end(), back.begin() + 1);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                back.push_back(Background(x, y));
        WriteFile("LEMBACK2.TAC", back);
        // Each sprite file filled with its own number: a drawn pixel names its file.
        for (int n = 1; n <= kSpriteCount; ++n) {
            const SpriteEntry& s = SpriteTable[n];
            WriteFile(s.File, std::vector<uint8_t>((s.W + 1) * (s.H + 1), static_cast<uint8_t>(n)));
        }
    }
    // The bank and the background on screen, then the start positions.
    void LoadBankAndBackground() {
        FunPartLoad();
        FunPartInit();
    }
};

TEST_F(FunPartTest, EachCartoonStepTakesItsRetracesAndEndsAtItsPositions) {
    LoadBankAndBackground();
    FallRow = 0;
    struct Case {
        const char* step;
        void (*run)();
        uint64_t retraces;
        std::vector<int16_t> after;
    };
    const Case cases[] = {
        {"A", FallIn, 170, {224, 0, 0, 0, 0, 0, 0}},
        {"B", WalkIn, 224, {0, 0, 0, 0, 0, 0, 0}},
        {"C", FileIn, 1064, {176, 168, 160, 152, 144, 136, 128}},
        {"D", March, 448, {176, 168, 160, 152, 144, 136, 128}},
        {"E", Split, 208, {280, 272, 264, 256, 248, 32, 24}},
        {"F", BackOff, 15, {280, 272, 264, 256, 248, 17, 9}},
        {"G", RunOff, 168, {280, 272, 264, 256, 248, 241, 233}},
        {"H", StandStill, 0, {280, 272, 264, 256, 248, 241, 233}},
        {"I", Slide, 120, {161, 153, 145, 137, 129, 121, 113}},
        {"J", WalkOut, 160, {1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const uint64_t before = pc::FrameNumber();
        c.run();
        EXPECT_EQ(pc::FrameNumber() - before, c.retraces) << "step " << c.step;
        EXPECT_EQ(Positions(), c.after) << "step " << c.step;
        if (c.run == FallIn) {
            EXPECT_EQ(FallRow, 170);
        }
    }
    // Every sprite drawn was wiped again: the screen is the background once more.
    int left = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            left += Screen(x, y) != Background(x, y);
    EXPECT_EQ(left, 0);
    // FallRow is not reset: the next fall starts at 170 and stops after one FallStep.
    const uint64_t before = pc::FrameNumber();
    FallIn();
    EXPECT_EQ(pc::FrameNumber() - before, 10u);
    EXPECT_EQ(FallRow, 180);
}

TEST_F(FunPartTest, InStepCLemmingTwoAloneWalksWithSetB) {
    LoadBankAndBackground();
    for (int16_t& x : LemmingX)
        x = 0;
    // At every hand-off, which files show on the lemmings' row (the stopped poses aside).
    std::vector<std::set<uint8_t>> seen;
    host.onFrame = [&](uint64_t) {
        std::set<uint8_t> files;
        for (int x = 0; x < 320; ++x)
            for (int y = LemmingRow; y < LemmingRow + 12; ++y) {
                const uint8_t v = Screen(x, y);
                if (v != Background(x, y) && v != kStoppedPose)
                    files.insert(v);
            }
        seen.push_back(files);
    };
    FileIn();
    host.onFrame = nullptr;
    ASSERT_EQ(seen.size(), 1064u);
    const std::set<uint8_t> setA{1, 2, 3, 4, 5, 6, 7}, setB{10, 11, 12, 13, 14, 15, 16, 17};
    std::set<uint8_t> second;
    for (size_t f = 0; f < seen.size(); ++f) {
        const bool lemmingTwo = f >= 176 && f < 176 + 168;
        ASSERT_EQ(seen[f].size(), 1u) << "frame " << f;
        EXPECT_EQ((lemmingTwo ? setB : setA).count(*seen[f].begin()), 1u) << "frame " << f;
        if (lemmingTwo)
            second.insert(*seen[f].begin());
    }
    EXPECT_EQ(second, setB);
}

TEST_F(FunPartTest, LoadingSweepsTheLightsAndRaisesTheVolumeTo239) {
    // Runs of lit frames: (lights, frames).
    std::vector<std::pair<uint8_t, int>> runs;
    int darkBeforeLastAll = 0, dark = 0;
    host.onFrame = [&](uint64_t) {
        const uint8_t lights = pc::KeyboardLights();
        if (lights == 0) {
            ++dark;
            return;
        }
        if (runs.empty() || runs.back().first != lights || dark > 0) {
            if (lights == 0x70 && !runs.empty() && runs.back().first == 0x70)
                darkBeforeLastAll = dark;
            runs.push_back({lights, 0});
        }
        dark = 0;
        ++runs.back().second;
    };
    FunPartLoad();
    host.onFrame = nullptr;
    ASSERT_EQ(runs.size(), 41u);
    const uint8_t sweep[4] = {0x40, 0x20, 0x40, 0x10}; // n mod 4: Caps, Num, Caps, Scroll
    for (int n = 1; n <= 38; ++n) {
        EXPECT_EQ(runs[n - 1].first, sweep[n % 4]) << "file " << n;
        EXPECT_EQ(runs[n - 1].second, 11) << "file " << n;
    }
    for (int i = 38; i < 41; ++i)
        EXPECT_EQ(runs[i], (std::pair<uint8_t, int>{0x70, 51}));
    EXPECT_EQ(darkBeforeLastAll, 51);
    EXPECT_EQ(dark, 51); // and off again at the end
    EXPECT_EQ(LoadVolume, 239);
    EXPECT_EQ(pc::KeyboardLights(), 0);
}

// A press is acted on after the step it falls in: the part goes straight to the fade.
TEST_F(FunPartTest, APressTakesEffectAfterTheCurrentStep) {
    struct Case {
        const char* when;
        bool (*pressNow)();
        std::vector<int16_t> after;
        uint64_t minTail, maxTail; // frames from the press to the end
    };
    const Case cases[] = {
        // At the first light: all 39 files still load and flash (38 more flashes of 11
        // retraces at least, the last one 306), the cartoon never starts, then the fade.
        {"loading",
         [] { return pc::KeyboardLights() != 0; },
         {-5, -5, -5, -5, -5, -5, -5},
         37 * 11 + 306 + 128,
         38 * 11 + 306 + 128 + 60},
        // Lemmings 6 and 7 walking left in step E: E ends (at most 104 frames), F does not
        // begin, the fade takes 128.
        {"step E",
         [] { return LemmingX[0] == 280 && LemmingX[5] < 136; },
         {280, 272, 264, 256, 248, 32, 24},
         128,
         104 + 128}};
    for (const Case& c : cases) {
        for (int16_t& x : LemmingX)
            x = -5;
        FallRow = 0;
        uint64_t pressedAt = 0;
        host.onFrame = [&](uint64_t n) {
            if (pressedAt == 0 && c.pressNow()) {
                pc::InjectMouseButton(true);
                pressedAt = n;
            }
        };
        FunPartMain();
        host.onFrame = nullptr;
        pc::InjectMouseButton(false);
        ASSERT_NE(pressedAt, 0u) << c.when;
        const uint64_t tail = pc::FrameNumber() - pressedAt;
        EXPECT_GE(tail, c.minTail) << c.when;
        EXPECT_LE(tail, c.maxTail) << c.when;
        EXPECT_EQ(Positions(), c.after) << c.when;
        EXPECT_EQ(pc::KeyboardLights(), 0) << c.when;
        for (const pc::DacColour& d : pc::Vga().dac)
            ASSERT_EQ(d.r + d.g + d.b, 0) << c.when << ": the fade ends black";
    }
}

} // namespace
