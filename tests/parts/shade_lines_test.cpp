// Shade lines: the line routine and the part's trails of 25 segments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "parts/parts.h"
#include "parts/shade_lines.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "screens/rom_font.h"
#include "shell/defaults.h"
#include "tests/parts/bob_files.h"
#include "tests/support/mode13_fixture.h"
#include "video/vga_core.h"

namespace {

using test::Mode13Test;
using test::Mos;

class ShadeLinesTest : public Mode13Test {
protected:
    static const uint8_t* Video() { return pc::Resolve(pc::kVideoSegment).linear; }
    // Offsets of the pixels that differ from `base`.
    static std::set<int> Touched(uint8_t base) {
        std::set<int> touched;
        for (int o = 0; o < 64000; ++o)
            if (Video()[o] != base)
                touched.insert(o);
        return touched;
    }
};

TEST_F(ShadeLinesTest, ALineIsTheSamePixelsEitherWayAndSubtractUndoesIt) {
    struct Case {
        int16_t x1, y1, x2, y2;
    };
    const Case cases[] = {{0, 0, 10, 3}, {20, 3, 2, 8},   {3, 0, 0, 10}, {5, 2, 9, 30},
                          {0, 0, 7, 7},  {9, 0, 1, 8},    {0, 9, 12, 9}, {4, 0, 4, 6},
                          {5, 5, 5, 5},  {0, 0, 319, 199}};
    for (const uint8_t base : {uint8_t{0}, uint8_t{255}}) {
        pc::FillBytes(pc::kVideoSegment, 0, base, 64000);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "base " << int(base) << ": (" << c.x1 << "," << c.y1
                                            << ")-(" << c.x2 << "," << c.y2 << ")");
            AddLine(c.x1, c.y1, c.x2, c.y2, 1);
            const std::set<int> forward = Touched(base);
            const int adx = std::abs(c.x2 - c.x1), ady = std::abs(c.y2 - c.y1);
            EXPECT_EQ(forward.size(), static_cast<size_t>(std::max(adx, ady) + 1));
            EXPECT_TRUE(forward.count(320 * c.y1 + c.x1) && forward.count(320 * c.y2 + c.x2));
            for (const int o : forward) {
                EXPECT_EQ(Video()[o], static_cast<uint8_t>(base + 2)) << o;
                // Each pixel lies within half a pixel of the true line along its minor axis.
                const double x = o % 320, y = o / 320;
                const double miss =
                    adx >= ady && adx > 0 ? y - (c.y1 + (c.y2 - c.y1) * (x - c.x1) / (c.x2 - c.x1))
                    : ady > 0             ? x - (c.x1 + (c.x2 - c.x1) * (y - c.y1) / (c.y2 - c.y1))
                                          : 0.0;
                EXPECT_LE(std::fabs(miss), 0.5) << o;
            }
            SubtractLine(c.x2, c.y2, c.x1, c.y1, 1);
            EXPECT_TRUE(Touched(base).empty());
            AddLine(c.x2, c.y2, c.x1, c.y1, 1);
            EXPECT_EQ(Touched(base), forward);
            SubtractLine(c.x1, c.y1, c.x2, c.y2, 1);
            EXPECT_TRUE(Touched(base).empty());
        }
    }
    // At a tie (the true line halfway between two pixels) the minor axis steps at once.
    pc::FillBytes(pc::kVideoSegment, 0, 0, 64000);
    AddLine(0, 0, 2, 1, 1);
    EXPECT_EQ(Touched(0), (std::set<int>{0, 321, 322}));
}

// A line is read and written a byte at a time: a frame handed off while it is being drawn
// shows the pixels written so far, and the line costs the same, cut or not.
TEST_F(ShadeLinesTest, AFrameHandedOffWhileALineIsDrawnShowsThePixelsWrittenSoFar) {
    const pc::MachineProfile& p = pc::Profile();
    const uint64_t perPixel = 2 * (p.videoReadNs + p.videoWriteNs); // steps 1: twice
    std::vector<uint8_t> shown;
    host.onFrame = [&](uint64_t) { shown.assign(Video() + 3200, Video() + 3300); };
    for (const uint64_t cutAfter : {uint64_t{40}, uint64_t{1000}}) {
        pc::FillBytes(pc::kVideoSegment, 0, 0, 64000);
        pc::JumpToNextFrame();
        shown.clear();
        // The hand-off comes as the first read of pixel 40, or after the line.
        pc::Advance(pc::UntilHandOff() - cutAfter * perPixel - p.videoReadNs);
        const uint64_t start = pc::Now();
        AddLine(0, 10, 99, 10, 1); // row 10, 100 pixels
        EXPECT_EQ(pc::Now() - start, 100 * perPixel);
        EXPECT_EQ(Touched(0).size(), 100u);
        if (cutAfter == 40) {
            ASSERT_EQ(shown.size(), 100u);
            for (size_t i = 0; i < 100; ++i)
                EXPECT_EQ(shown[i], i < 40 ? 2 : 0) << i;
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

TEST_F(ShadeLinesTest, PointsOffTheScreenLandAtTheir16BitOffset) {
    struct Case {
        int16_t x, y;
        uint16_t offset;
    };
    for (const Case c :
         {Case{330, 0, 330}, Case{0, 250, 14464}, Case{-1, 1, 319}, Case{-20, 0, 65516}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        pc::FillBytes(pc::kVideoSegment, 0, 0, 0x10000);
        AddLine(c.x, c.y, c.x, c.y, 3);
        EXPECT_EQ(pc::ReadByte(pc::kVideoSegment, c.offset), 4);
    }
}

// Three shapes of one-point segments (both lists hold the same points), each on a row of its
// own: E 30 pairs, F 26 pairs (too few to fill a trail), G 40 points in G1 but only 35 in G2.
class ShadeLinesPartTest : public ShadeLinesTest {
protected:
    void SetUp() override {
        ShadeLinesTest::SetUp();
        LoadRomFont();
        WriteFile("CLOUDS.TAC", test::FlatTac(3));
        WriteFile("SHADE.TIT", test::FlatTac(0));
        std::vector<uint8_t> pal(768, 30);
        pal[0] = pal[1] = pal[2] = 20; // entry 0 is made black
        WriteFile("RedLight.Pal", pal);
        Shape("E", 30, 30, 0);
        Shape("F", 26, 26, 100);
        Shape("G", 40, 35, 150);
    }
    void Shape(const std::string& s, int first, int second, uint8_t row) {
        for (const auto& [file, n] : {std::pair{s + "1.MOS", first}, {s + "2.MOS", second}}) {
            std::vector<uint16_t> xs(static_cast<size_t>(n));
            for (int k = 0; k < n; ++k)
                xs[static_cast<size_t>(k)] = static_cast<uint16_t>(k);
            WriteFile(file, Mos(xs, std::vector<uint8_t>(static_cast<size_t>(n), row)));
        }
    }
    static uint8_t Pair(uint8_t row, int k) { return Video()[320 * row + k]; }

    // Index k of a shape with n pairs is drawn once at every step m = 1 .. steps with
    // m mod n = k: the first pass starts at pair 1.
    static int Draws(int k, int n, int steps) {
        int draws = 0;
        for (int m = 1; m <= steps; ++m)
            draws += m % n == k;
        return draws;
    }
    // The last 25 pairs drawn after `steps` steps.
    static std::set<int> Trail(int n, int steps) {
        std::set<int> trail;
        for (int m = steps - 24; m <= steps; ++m)
            trail.insert(m % n);
        return trail;
    }
};

TEST_F(ShadeLinesPartTest, WithoutAClickThe5001StepsLeaveTrailsOf25) {
    // Frames with E drawn on screen, once the shapes are read: from the first step's waits to
    // the end, two per step.
    int framesWithLines = 0;
    ShapeE.Count = 0;
    host.onFrame = [&](uint64_t) {
        if (ShapeE.Count == 0)
            return;
        for (int x = 0; x < 320; ++x)
            if (Video()[x] != 0) {
                ++framesWithLines;
                break;
            }
    };
    RunShadeLines();
    host.onFrame = nullptr;
    EXPECT_EQ(framesWithLines, 2 * 5001);
    EXPECT_EQ(ShapeG.Count, 35); // the shorter file decides
    const std::set<int> e = Trail(30, 5001), g = Trail(35, 5001);
    for (int k = 0; k < 40; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Pair(0, k), k < 30 && e.count(k) ? 2 : 0);
        EXPECT_EQ(Pair(150, k), k < 35 && g.count(k) ? 2 : 0);
        // F never fills its trail: every draw stays, each adding 2 modulo 256, and pair 0
        // misses the first pass.
        EXPECT_EQ(Pair(100, k), k < 26 ? static_cast<uint8_t>(2 * Draws(k, 26, 5001)) : 0);
    }
    EXPECT_NE(Pair(100, 0), Pair(100, 1));
    // The palette shows at once, with colour 0 black.
    PortOut(0x3C7, 0);
    EXPECT_EQ(PortIn(0x3C9), 0);
    PortOut(0x3C7, 7);
    EXPECT_EQ(PortIn(0x3C9), 30);
}

} // namespace
