// The colour bars: their motion between 10 and 189, the ramps they paint into the DAC, and
// the copy of the DAC into the target palette.
#include <gtest/gtest.h>

#include "parts/colour_bars.h"
#include "platform/vga.h"
#include "shell/defaults.h"
#include "tests/support/mode13_fixture.h"
#include "video/pictures.h"
#include "video/vga_core.h"

namespace {

using test::Mode13Test;

// The documented ramp for entries p .. p + 11.
constexpr int kRedRamp[12] = {0, 18, 22, 26, 30, 30, 26, 22, 18, 14, 10, 0};
constexpr int kRamp[12] = {0, 18, 22, 26, 30, 34, 26, 22, 18, 14, 10, 0};
// Which components carry the ramp, per bar: red, green, blue, yellow, cyan, magenta, white.
constexpr bool kMix[7][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0},
                             {0, 1, 1}, {1, 0, 1}, {1, 1, 1}};

void ExpectBarPainted(int bar, int p) {
    const int* ramp = bar == 0 ? kRedRamp : kRamp;
    for (int k = 0; k < 12; ++k) {
        const pc::DacColour c = pc::Vga().dac[static_cast<size_t>(p + k)];
        EXPECT_EQ(c.r, kMix[bar][0] ? ramp[k] : 0) << "bar " << bar << " entry p+" << k;
        EXPECT_EQ(c.g, kMix[bar][1] ? ramp[k] : 0) << "bar " << bar << " entry p+" << k;
        EXPECT_EQ(c.b, kMix[bar][2] ? ramp[k] : 0) << "bar " << bar << " entry p+" << k;
    }
}

// A bar that bounces between 10 and 189, one entry a step, starting at `start` moving up.
int Bounce(int start, int steps) {
    const int t = (start - 10 + steps) % 358;
    return 10 + (t <= 179 ? t : 358 - t);
}

class ColourBarsTest : public Mode13Test {
protected:
    void SetUp() override {
        Mode13Test::SetUp();
        for (int i = 0; i < 256; ++i)
            SetDacEntry(static_cast<uint8_t>(i), 5, 6, 7);
    }
};

TEST_F(ColourBarsTest, OneStepAfterInitPaintsEveryRampAndNothingOutsideTheBarRange) {
    InitColourBars();
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(pc::Vga().dac[static_cast<size_t>(i)].g, 0) << i;
    ColourBarsStep();
    for (int bar = 0; bar < 7; ++bar) {
        EXPECT_EQ(ColourBars[bar].Position, 11 + 25 * bar);
        ExpectBarPainted(bar, 11 + 25 * bar);
    }
    EXPECT_EQ(pc::Vga().dac[10].r, 0);
    for (int i = 200; i < 256; ++i) // entries from 200 on were not blacked, 201 up never painted
        EXPECT_EQ(pc::Vga().dac[static_cast<size_t>(i)].b, 7) << i;
}

TEST_F(ColourBarsTest, BarsBounceBetween10And189StayingAtAnEndForOneStep) {
    InitColourBars();
    for (int n = 1; n <= 800; ++n) {
        ColourBarsStep();
        for (int bar = 0; bar < 7; ++bar)
            ASSERT_EQ(ColourBars[bar].Position, Bounce(10 + 25 * bar, n))
                << "bar " << bar << " step " << n;
    }
    // The white bar from 160: at 189 after 29 steps, then 188.
    InitColourBars();
    for (int n = 0; n < 29; ++n)
        ColourBarsStep();
    EXPECT_EQ(ColourBars[6].Position, 189);
    EXPECT_EQ(ColourBars[6].MovingUp, 0);
    ColourBarsStep();
    EXPECT_EQ(ColourBars[6].Position, 188);
    ExpectBarPainted(6, 188);
    EXPECT_EQ(pc::Vga().dac[200].r, 0); // the black end of the bar at 189, never wiped
}

TEST_F(ColourBarsTest, LaterBarsArePaintedOverEarlierOnes) {
    InitColourBars();
    ColourBars[0] = {20, 1}; // red, to 21
    ColourBars[1] = {24, 1}; // green, to 25: its black first entry lands on red's p + 4
    ColourBarsStep();
    EXPECT_EQ(pc::Vga().dac[24].r, 26); // red's p + 3
    EXPECT_EQ(pc::Vga().dac[25].r, 0);
    EXPECT_EQ(pc::Vga().dac[25].g, 0);
    for (int k = 1; k < 12; ++k) {
        const pc::DacColour c = pc::Vga().dac[static_cast<size_t>(25 + k)];
        EXPECT_EQ(c.r, 0) << k;
        EXPECT_EQ(c.g, kRamp[k]) << k;
    }
}

TEST_F(ColourBarsTest, ReadDacToTargetCopiesTheFirstEntriesOnly) {
    std::fill(std::begin(TargetPalette), std::end(TargetPalette), 9);
    SetDacEntry(0, 1, 2, 3);
    SetDacEntry(199, 61, 62, 63);
    ReadDacToTarget(200);
    EXPECT_EQ(TargetPalette[0], 1);
    EXPECT_EQ(TargetPalette[2], 3);
    EXPECT_EQ(TargetPalette[3 * 100 + 1], 6);
    EXPECT_EQ(TargetPalette[3 * 199 + 2], 63);
    EXPECT_EQ(TargetPalette[3 * 200], 9);
}

} // namespace
