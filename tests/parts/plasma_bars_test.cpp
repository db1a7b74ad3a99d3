// Plasma bars: the cosine, wave and row tables, the word-wise renderer against a per-pixel
// reference, the phases, and the length of the part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "parts/colour_bars.h"
#include "parts/plasma_bars.h"
#include "platform/clock.h"
#include "platform/host_link.h"
#include "platform/memory.h"
#include "platform/vga.h"
#include "settings/demo_settings.h"
#include "shell/defaults.h"
#include "tests/support/mode13_fixture.h"
#include "video/pages.h"
#include "video/pictures.h"
#include "video/vga_core.h"

namespace {

using test::Mode13Test;

TEST(PlasmaTables, CosineWaveAndRowStarts) {
    BuildPlasmaCos();
    BuildPlasmaRowStart();
    // 962 entries are three periods of 320 and two more. A tolerance of 0.5 accepts only the
    // nearest whole number, and the second check makes the periods identical, not just close.
    for (int i = 0; i < 962; ++i) {
        EXPECT_NEAR(PlasmaCos[i], 80.0 * std::cos(2.0 * std::numbers::pi * i / 320.0), 0.5) << i;
        if (i + 320 < 962) {
            EXPECT_EQ(PlasmaCos[i + 320], PlasmaCos[i]) << i;
        }
    }
    EXPECT_EQ(PlasmaCos[0], 80);
    EXPECT_EQ(PlasmaCos[40], 57); // 56.57: rounded, not cut
    EXPECT_EQ(PlasmaCos[80], 0);
    EXPECT_EQ(PlasmaCos[160], -80);
    // 961 is one past three full periods: 80 * cos(1.125 degrees) = 79.98, rounded to 80.
    EXPECT_EQ(PlasmaCos[961], 80);

    EXPECT_EQ(PlasmaWave[0], 50);
    // The wave is 50 * sin(6.28 k / 200) + 50, so k = 1 gives 51.57, rounded to 52, and k = 2
    // gives 53.14, rounded to 53.
    EXPECT_EQ(PlasmaWave[1], 52);
    EXPECT_EQ(PlasmaWave[2], 53);
    EXPECT_EQ(PlasmaWave[50], 100);
    EXPECT_EQ(PlasmaWave[150], 0);
    // The sine rises by at most 1.57 a row, so after rounding two neighbouring rows are never more
    // than 2 pixels apart.
    for (int k = 1; k < 401; ++k)
        EXPECT_LE(std::abs(PlasmaWave[k] - PlasmaWave[k - 1]), 2) << k;
    // 320 k wraps at 65536 from row 205 on.
    EXPECT_EQ(PlasmaRowStart[0], 50);
    EXPECT_EQ(PlasmaRowStart[204], 65280 + PlasmaWave[204]);
    // 320 * 205 = 65600, which leaves 64 after the wrap. Row 204, at 65280, still fits together
    // with its wave.
    EXPECT_EQ(PlasmaRowStart[205], 64 + PlasmaWave[205]);
    EXPECT_EQ(PlasmaRowStart[400], 128000 - 65536 + PlasmaWave[400]);
}

class PlasmaBarsTest : public Mode13Test {
protected:
    PlasmaBarsTest() : Mode13Test(1) {}
    void SetUp() override {
        Mode13Test::SetUp();
        BuildPlasmaCos();
        BuildPlasmaRowStart();
    }
};

// The plasma pixel by pixel: each pixel of a pair is its two cosine bytes plus 2 per row,
// the right one taking the carry out of the left one; row r lands at 320 r + its wave.
std::vector<uint8_t> ReferencePlasma(std::vector<uint8_t> page, int phaseX, int phaseXY,
                                     int phaseY) {
    // A negative cosine becomes its two's complement byte, so -80 counts as 176. That is what
    // makes carries frequent.
    const auto cosByte = [](int i) {
        return static_cast<uint8_t>(
            std::lround(80.0 * std::cos(2.0 * std::numbers::pi * i / 320.0)));
    };
    for (int c = 0; c < 160; ++c) {
        const int a = phaseX + 2 * c;
        for (int r = 0; r < 200; ++r) {
            const int left = cosByte(a) + cosByte(a + phaseXY) + 2 * r;
            // left / 256 is the number of carries so far. With both left cosines at -80 in row 0,
            // left is 352: the pixel gets 96 and its right neighbour one more.
            const int right = cosByte(a + 1) + cosByte(a + phaseXY + 1) + 2 * r + left / 256;
            const int wave =
                static_cast<int>(std::lround(50.0 * std::sin(6.28 * (phaseY + r) / 200.0) + 50.0));
            // A row shifted by its wave runs on into the next line. Where the wave shrinks from
            // one row to the next, the two rows overlap, and the end of the upper row stays
            // because its columns are written later. Looping over columns outside and rows inside
            // is therefore part of the result.
            const int at = 320 * r + wave + 2 * c;
            page[static_cast<size_t>(at)] = static_cast<uint8_t>(left);
            page[static_cast<size_t>(at + 1)] = static_cast<uint8_t>(right);
        }
    }
    return page;
}

TEST_F(PlasmaBarsTest, RenderingMatchesThePerPixelPlasmaWithItsCarriesAndRunOn) {
    uint8_t* block = pc::Resolve(Screen1.Segment).linear;
    struct Phases {
        int x, xy, y;
    };
    // Frame 1, the highest table index (958), and somewhere in between.
    for (const Phases p : {Phases{319, 1, 1}, Phases{319, 320, 200}, Phases{137, 250, 77}}) {
        // The whole 64K segment is compared, not just the 64000 visible bytes, as the last row can
        // run past the page and a stray write anywhere should count.
        std::vector<uint8_t> before(65536);
        for (size_t i = 0; i < before.size(); ++i)
            before[i] = static_cast<uint8_t>(i * 7 + 3);
        std::copy(before.begin(), before.end(), block);
        const std::vector<uint8_t> expected = ReferencePlasma(before, p.x, p.xy, p.y);
        RenderPlasma(static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.xy),
                     static_cast<uint16_t>(p.y), Screen1.Segment);
        int wrong = 0;
        for (size_t i = 0; i < 65536; ++i)
            wrong += block[i] != expected[i];
        EXPECT_EQ(wrong, 0) << "phases " << p.x << ", " << p.xy << ", " << p.y;
    }
}

// Row starts of any kind (rows three deep, rows past the end of the segment) come out as the
// words written column by column, each column down the rows, would leave them.
TEST_F(PlasmaBarsTest, RowStartsOfAnyKindGiveWhatColumnByColumnGives) {
    uint8_t* block = pc::Resolve(Screen1.Segment).linear;
    const uint16_t starts[][3] = {{0, 100, 150}, {65000, 65400, 200}, {10, 9, 8}};
    for (const auto& s : starts) {
        // Three successive rows share one line of 320, each from its own start, so they overwrite
        // one another. The set with 65000 and 65400 crosses the segment's end at once, and 10, 9,
        // 8 overlaps by single bytes.
        for (int k = 0; k < 401; ++k)
            PlasmaRowStart[k] = static_cast<uint16_t>(s[k % 3] + 320 * (k / 3));
        std::vector<uint8_t> expected(65536, 0x5A);
        std::copy(expected.begin(), expected.end(), block);
        const int phaseX = 40, phaseXY = 7, phaseY = 5;
        const auto u = [](int i) { return static_cast<uint8_t>(PlasmaCos[i]); };
        for (int c = 0; c < 160; ++c) {
            const int a = phaseX + 2 * c;
            // One word holds a pixel pair, the left pixel in the low byte. Adding 0x0202 per row
            // brightens both, and a carry out of the low byte moves into the right pixel.
            uint16_t w = static_cast<uint16_t>(u(a) + 256 * u(a + 1) + u(a + phaseXY) +
                                               256 * u(a + phaseXY + 1));
            for (int r = 0; r < 200; ++r, w = static_cast<uint16_t>(w + 0x0202)) {
                // Subtracting 320 * phaseY puts the first row drawn at the top of the page
                // whatever the phase. The sum is cut to 16 bits, so it may go below 0 or past
                // 65535 on the way.
                const uint16_t o =
                    static_cast<uint16_t>(PlasmaRowStart[phaseY + r] - 320 * phaseY + 2 * c);
                expected[o] = static_cast<uint8_t>(w);
                // The second byte wraps on its own: a word at 65535 has its high byte at offset 0.
                expected[static_cast<uint16_t>(o + 1)] = static_cast<uint8_t>(w >> 8);
            }
        }
        RenderPlasma(phaseX, phaseXY, phaseY, Screen1.Segment);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), block)) << s[0];
    }
    // The table outlives this test, so the real row starts are put back.
    BuildPlasmaRowStart();
}

TEST_F(PlasmaBarsTest, PhasesWrapAndOnlyRows1To199ReachTheScreen) {
    InitColourBars();
    PhaseX = PhaseXY = PhaseY = 0;
    pc::FillBytes(pc::kVideoSegment, 0, 0xAB, 320);
    struct Case {
        int frames;
        uint16_t x, xy, y;
    };
    // PhaseX counts down and goes from 0 to 319. PhaseXY runs 1..320 and PhaseY 1..200, neither
    // returning to 0: after 320 frames PhaseY is 320 - 200 = 120, and one frame later PhaseXY is 1
    // again.
    const Case cases[] = {{1, 319, 1, 1},
                          {200, 120, 200, 200},
                          {201, 119, 201, 1},
                          {320, 0, 320, 120},
                          {321, 319, 1, 121}};
    // done carries over from case to case, so the frame numbers are totals since the phases were
    // set to 0.
    int done = 0;
    for (const Case& c : cases) {
        for (; done < c.frames; ++done)
            PlasmaBarsFrame();
        EXPECT_EQ(PhaseX, c.x) << c.frames;
        EXPECT_EQ(PhaseXY, c.xy) << c.frames;
        EXPECT_EQ(PhaseY, c.y) << c.frames;
    }
    const uint8_t* page = pc::Resolve(Screen1.Segment).linear;
    const pc::VgaState& vga = pc::Vga();
    int rowZero = 0, rest = 0;
    for (int i = 0; i < 320; ++i)
        rowZero += vga.linear[static_cast<size_t>(i)] == 0xAB;
    // Row 0 must keep the 0xAB it was filled with; from offset 320 on, the screen must equal the
    // page the last frame rendered.
    for (int i = 320; i < 64000; ++i)
        rest += vga.linear[static_cast<size_t>(i)] == page[i];
    EXPECT_EQ(rowZero, 320);
    EXPECT_EQ(rest, 64000 - 320);
}

TEST_F(PlasmaBarsTest, RunsFor501FramesOrUntilAPressAndEndsWithoutAFade) {
    struct Case {
        uint8_t slow;
        uint64_t pressAt; // frames after the start; 0: never
        uint64_t minFrames, maxFrames;
    };
    // Two retraces a frame (one inside it, one after), one in SLOW mode.
    const Case cases[] = {{0, 0, 1002, 1006}, {1, 0, 501, 505}, {0, 100, 100, 104}};
    for (const Case& c : cases) {
        DemoSettings.SlowMode = c.slow;
        DemoSettings.FastMode = static_cast<uint8_t>(1 - c.slow);
        InitColourBars();
        ReadDacToTarget(200);
        // Entries 200..255 are black in the target before the run. The stray count below expects
        // 201..255 to be dark at the end.
        for (int i = 200; i < 256; ++i)
            SetTargetEntry(static_cast<uint8_t>(i), 0, 0, 0);
        const uint64_t start = pc::FrameNumber();
        host.onFrame = [&](uint64_t n) {
            // With pressAt 0 the button stays up. Otherwise it is held from that frame on, and the
            // part has up to four frames to end.
            pc::InjectMouseButton(c.pressAt && n >= start + c.pressAt);
        };
        PlasmaBarsMain();
        host.onFrame = nullptr;
        pc::InjectMouseButton(false);
        const uint64_t frames = pc::FrameNumber() - start;
        EXPECT_GE(frames, c.minFrames) << int(c.slow) << " " << c.pressAt;
        EXPECT_LE(frames, c.maxFrames) << int(c.slow) << " " << c.pressAt;
        // The bars still light their entries (they overlap once they have crossed); nothing
        // outside 10..200 was ever lit.
        int lit = 0, strays = 0;
        for (int i = 0; i < 256; ++i) {
            const pc::DacColour col = pc::Vga().dac[static_cast<size_t>(i)];
            const bool on = col.r || col.g || col.b;
            (i >= 10 && i <= 200 ? lit : strays) += on;
        }
        // Overlapping bars share entries, so the number lit varies and only a lower limit is
        // checked. Finding them lit also shows that the part ended without fading them.
        EXPECT_GE(lit, 10);
        EXPECT_EQ(strays, 0);
    }
}

} // namespace
