// Fire plasma: the wandering bobs' bounds, the wrapping addition and the part's button rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "parts/fire_plasma.h"
#include "parts/parts.h"
#include "platform/host_link.h"
#include "platform/memory.h"
#include "platform/runtime.h"
#include "screens/rom_font.h"
#include "shell/defaults.h"
#include "tests/parts/bob_files.h"
#include "tests/support/mode13_fixture.h"
#include "video/pages.h"
#include "video/vga_core.h"

namespace {

using test::Mode13Test;

class FirePlasmaTest : public Mode13Test {
protected:
    FirePlasmaTest() : Mode13Test(1) {}
    void SetUp() override {
        Mode13Test::SetUp();
        pc::SetRandomSeed(1993);
    }
    // The bob cell (1, 141) of the sprite bank: `pixels` set pixels in its top row.
    void BobShape(int pixels) {
        pc::FillBytes(Screen1.Segment, 0, 0, 64000);
        pc::FillBytes(Screen1.Segment, 320 * 141 + 1, 9, static_cast<uint32_t>(pixels));
    }
    static void PlaceAll(uint16_t x, uint16_t y) {
        std::fill(std::begin(FireBobX), std::end(FireBobX), x);
        std::fill(std::begin(FireBobY), std::end(FireBobY), y);
    }
};

TEST_F(FirePlasmaTest, OneFrameMovesABobByUpToNineEachWayWithinTheBounds) {
    BobShape(16);
    // X = 292 may move right (to 301 at most), X = 293 only left; the same for Y at 172/173.
    struct Case {
        uint16_t start;
        bool isX;
        uint16_t lowest, highest;
    };
    const Case cases[] = {{292, true, 283, 301},
                          {293, true, 284, 293},
                          {172, false, 163, 181},
                          {173, false, 164, 173}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.isX ? "X " : "Y ") << c.start);
        uint16_t lo = 0xFFFF, hi = 0;
        for (int trial = 0; trial < 200; ++trial) {
            PlaceAll(c.isX ? c.start : 100, c.isX ? 100 : c.start);
            ASSERT_FALSE(FireFrame());
            const uint16_t* v = c.isX ? FireBobX : FireBobY;
            lo = std::min(lo, *std::min_element(v, v + kFireBobs));
            hi = std::max(hi, *std::max_element(v, v + kFireBobs));
        }
        EXPECT_EQ(lo, c.lowest);
        EXPECT_EQ(hi, c.highest);
    }
}

TEST_F(FirePlasmaTest, BobsRoamButStayOnScreenOverManyFrames) {
    BobShape(16);
    for (int i = 0; i < kFireBobs; ++i) {
        FireBobX[i] = static_cast<uint16_t>(pc::Random(304));
        FireBobY[i] = static_cast<uint16_t>(pc::Random(184));
    }
    uint16_t maxX = 0, maxY = 0, minX = 0xFFFF, minY = 0xFFFF;
    for (int frame = 0; frame < 5000; ++frame) {
        ASSERT_FALSE(FireFrame());
        for (int i = 0; i < kFireBobs; ++i) {
            maxX = std::max(maxX, FireBobX[i]);
            minX = std::min(minX, FireBobX[i]);
            maxY = std::max(maxY, FireBobY[i]);
            minY = std::min(minY, FireBobY[i]);
        }
    }
    EXPECT_LE(maxX, 303);
    EXPECT_LE(maxY, 183);
    EXPECT_LT(minX, 20); // they do reach the edges
    EXPECT_GT(maxX, 290);
    EXPECT_LT(minY, 20);
    EXPECT_GT(maxY, 170);
}

TEST_F(FirePlasmaTest, ThePixelsUnderTheBobsWrapFrom255ToZero) {
    BobShape(16);
    pc::FillBytes(pc::kVideoSegment, 0, 255, 64000);
    PlaceAll(40, 60); // all twenty on one spot: 255 + 20 gives 19
    FireFrame();
    for (int x = 30; x < 70; ++x)
        EXPECT_EQ(pc::ReadByte(pc::kVideoSegment, static_cast<uint16_t>(320 * 60 + x)),
                  x >= 40 && x < 56 ? 19 : 255)
            << x;
    EXPECT_EQ(pc::ReadByte(pc::kVideoSegment, 320 * 61 + 45), 255); // below the shape's row
}

class FirePlasmaPartTest : public FirePlasmaTest {
protected:
    void SetUp() override {
        FirePlasmaTest::SetUp();
        LoadRomFont();
        WriteFile("CLOUDS.TAC", test::FlatTac(3));
        WriteFile("FirePlas.TIT", test::FlatTac(0));
        // The bank's bob is a single pixel, so every frame adds exactly 20 to the screen.
        std::vector<uint8_t> bank = test::FlatTac(0);
        bank[769 + 320 * 141 + 1] = 1;
        WriteFile("SPRTBNK2.TAC", bank);
        std::vector<uint8_t> pal(768);
        for (int i = 0; i < 768; ++i)
            pal[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 64);
        pal[0] = 1;
        pal[1] = 2;
        pal[2] = 3;
        WriteFile("Plasma.Pal", pal);
    }
    static uint32_t ScreenSum() {
        const uint8_t* v = pc::Resolve(pc::kVideoSegment).linear;
        return std::accumulate(v, v + 64000, 0u);
    }
    static void Dac(uint8_t index, uint8_t rgb[3]) {
        PortOut(0x3C7, index);
        for (int c = 0; c < 3; ++c)
            rgb[c] = PortIn(0x3C9);
    }
};

TEST_F(FirePlasmaPartTest, WithoutAClickThePartDraws5320Frames) {
    RunFirePlasma();
    // 255 dark, 64 fading and 5001 main frames of twenty one-pixel bobs on a cleared screen;
    // the pixels wrap at 256, so the sum keeps the count modulo 256.
    EXPECT_EQ(ScreenSum() % 256, (20u * 5320u) % 256);
}

TEST_F(FirePlasmaPartTest, AHeldButtonMustBeReleasedThenAPressEndsItWithoutAFade) {
    pc::InjectMouseButton(true);
    const uint64_t release = pc::FrameNumber() + 400;
    const uint64_t press = release + 400; // well into the main phase
    host.onFrame = [&](uint64_t n) {
        if (n == release)
            pc::InjectMouseButton(false);
        if (n == press)
            pc::InjectMouseButton(true);
    };
    RunFirePlasma();
    host.onFrame = nullptr;
    EXPECT_GE(pc::FrameNumber(), press);
    EXPECT_LE(pc::FrameNumber(), press + 1);
    // The palette stays as faded in, entry 255 showing entry 0's colour.
    uint8_t first[3], last[3], some[3];
    Dac(0, first);
    Dac(255, last);
    Dac(100, some);
    EXPECT_EQ(std::vector<uint8_t>(first, first + 3), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::vector<uint8_t>(last, last + 3), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(some[0], 300 % 64); // entry 100's red is byte 300 of the file: fully faded in
}

} // namespace
