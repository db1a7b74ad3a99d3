// The logo with colour bars: the rippled copy, the FAST variant's phases counted in WaveDraw
// calls, and the palette each variant leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "parts/colour_bars.h"
#include "parts/logo_bars.h"
#include "parts/parts.h"
#include "platform/host_link.h"
#include "platform/memory.h"
#include "platform/vga.h"
#include "settings/demo_settings.h"
#include "shell/defaults.h"
#include "tests/support/mode13_fixture.h"
#include "video/pages.h"
#include "video/vga_core.h"

namespace {

using test::Mode13Test;

constexpr uint8_t kRipple[8] = {0, 1, 2, 3, 3, 2, 1, 0};

// A picture with palette entries 200..255 lit (the bars' entries are blacked by the part).
std::vector<uint8_t> Logo() {
    std::vector<uint8_t> bytes{0};
    for (int i = 0; i < 256; ++i)
        bytes.insert(bytes.end(), {static_cast<uint8_t>(i % 60 + 3), 5, 40});
    for (int p = 0; p < 64000; ++p)
        bytes.push_back(static_cast<uint8_t>(p % 253));
    return bytes;
}

// How many places the ripple has rotated (0..7), or -1 when WaveShift is not the ripple.
int RippleTurn() {
    for (int k = 0; k < 8; ++k) {
        bool match = true;
        for (int y = 0; y < 200; ++y)
            match = match && WaveShift[y] == kRipple[(y + k) % 8];
        if (match)
            return k;
    }
    return -1;
}

class LogoBarsTest : public Mode13Test {
protected:
    LogoBarsTest() : Mode13Test(1) {}
    void SetUp() override {
        Mode13Test::SetUp();
        WriteFile("HEREWER3.TAC", Logo());
    }
};

TEST_F(LogoBarsTest, WaveDrawShiftsEachRowRightKeepsItsFirstPixelsAndRotatesTheRipple) {
    uint8_t* page = pc::Resolve(Screen1.Segment).linear;
    for (int i = 0; i < 64000; ++i)
        page[i] = static_cast<uint8_t>(i * 13 + i / 320);
    pc::FillBytes(pc::kVideoSegment, 0, 0xEE, 64000);
    uint8_t before[200];
    for (int y = 0; y < 200; ++y)
        before[y] = WaveShift[y] = static_cast<uint8_t>((y * y + y / 3) % 4);
    WaveDraw();
    const pc::VgaState& vga = pc::Vga();
    for (int y = 0; y < 200; ++y) {
        const int s = before[y];
        int wrong = 0;
        for (int x = 0; x < s; ++x)
            wrong += vga.linear[static_cast<size_t>(320 * y + x)] != 0xEE;
        for (int x = 0; x + s < 320; ++x) // shift 3: pixels 0..316 at columns 3..319
            wrong += vga.linear[static_cast<size_t>(320 * y + x + s)] != page[320 * y + x];
        EXPECT_EQ(wrong, 0) << "row " << y << " shift " << s;
        EXPECT_EQ(WaveShift[y], before[(y + 1) % 200]) << y;
    }
}

TEST_F(LogoBarsTest, FastVariantRunsThreeFadesOf64DrawsAfterTheMainPhase) {
    struct Case {
        bool held;      // the button is down all along: the main phase makes one frame
        int mainFrames; // frames of the main phase
    };
    for (const Case c : {Case{true, 1}, Case{false, 501}}) {
        std::fill(std::begin(WaveShift), std::end(WaveShift), 0); // not the ripple
        pc::InjectMouseButton(c.held);
        const int fadesFrom = 64 + c.mainFrames; // draws before the first fade
        int draws = -1, lastTurn = 0;
        const auto count = [&] {
            const int k = RippleTurn();
            if (k < 0)
                return;
            draws = draws < 0 ? k : draws + (k - lastTurn + 8) % 8;
            lastTurn = k;
        };
        int checkedBars = 0, checkedFadeOut = 0;
        host.onFrame = [&](uint64_t) {
            count();
            const pc::VgaState& vga = pc::Vga();
            if (draws > fadesFrom + 64) { // the bars are out: all 64 steps were taken
                ++checkedBars;
                for (int i = 0; i < 200; ++i)
                    ASSERT_EQ(vga.dac[static_cast<size_t>(i)].r +
                                  vga.dac[static_cast<size_t>(i)].g +
                                  vga.dac[static_cast<size_t>(i)].b,
                              0)
                        << "entry " << i << " after " << draws << " draws";
            }
            if (draws > fadesFrom + 128) { // white reached, then one fade step per draw
                ++checkedFadeOut;
                const int done = draws - (fadesFrom + 128);
                for (int i = 200; i < 256; ++i) {
                    const int r = vga.dac[static_cast<size_t>(i)].r;
                    EXPECT_TRUE(r == std::max(0, 64 - done) || r == std::max(0, 63 - done))
                        << "entry " << i << " red " << r << " after " << draws << " draws";
                }
            }
        };
        RunLogoBarsFast();
        count();
        host.onFrame = nullptr;
        pc::InjectMouseButton(false);
        EXPECT_EQ(draws, fadesFrom + 192) << c.mainFrames;
        EXPECT_GT(checkedBars, 50);
        EXPECT_GT(checkedFadeOut, 20);
        for (const pc::DacColour col : pc::Vga().dac)
            EXPECT_EQ(col.r + col.g + col.b, 0);
    }
}

TEST_F(LogoBarsTest, SlowVariantEndsBlackExceptForTheBars) {
    DemoSettings.SlowMode = 1;
    DemoSettings.FastMode = 0;
    RunLogoBarsSlow();
    bool inBar[256] = {};
    for (const ColourBar& bar : ColourBars)
        for (int k = 0; k < 12; ++k)
            inBar[bar.Position + k] = true;
    int lit = 0;
    for (int i = 0; i < 256; ++i) {
        const pc::DacColour col = pc::Vga().dac[static_cast<size_t>(i)];
        const bool on = col.r || col.g || col.b;
        EXPECT_TRUE(!on || inBar[i]) << i;
        lit += on;
    }
    EXPECT_GE(lit, 10);
}

} // namespace
