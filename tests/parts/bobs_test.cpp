// The bobs: the path files, the 180-copy trail and the button rule between sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "parts/bob_path.h"
#include "parts/bobs.h"
#include "parts/parts.h"
#include "platform/host_link.h"
#include "platform/memory.h"
#include "screens/rom_font.h"
#include "shell/defaults.h"
#include "tests/parts/bob_files.h"
#include "tests/support/mode13_fixture.h"
#include "video/pages.h"
#include "video/vga_core.h"

namespace {

using test::Mode13Test;
using test::Mos;

class BobsTest : public Mode13Test {
protected:
    // A sprite bank whose cell 11 is one pixel, at its top-left corner, and the path
    // (xs[k], ys[k]) already in screen positions.
    void OnePixelBobOnPath(const std::vector<uint16_t>& xs, const std::vector<uint8_t>& ys) {
        AllocScreen1();
        pc::FillBytes(Screen1.Segment, 0, 0, 64000);
        pc::WriteByte(Screen1.Segment, 320 * 141 + 1, 7);
        SelectBobCell(11);
        std::copy(xs.begin(), xs.end(), PathX);
        std::copy(ys.begin(), ys.end(), PathY);
        PathCount = static_cast<uint16_t>(xs.size());
    }

    // Video memory without charging the bus, so that it can be read from a frame hand-off.
    static const uint8_t* Video() { return pc::Resolve(pc::kVideoSegment).linear; }
    static int RowSum(int y) {
        const uint8_t* row = Video() + 320 * y;
        return std::accumulate(row, row + 320, 0);
    }
};

TEST_F(BobsTest, PathFilesAreReadAndScaledForTheCell) {
    std::vector<uint16_t> manyX(1030, 0);
    manyX[1023] = 319;
    std::vector<uint8_t> manyY(1030, 0);
    manyY[0] = 199;
    struct Case {
        const char* name;
        uint8_t cell;
        std::vector<uint8_t> file;
        uint16_t count;
        std::vector<uint16_t> x; // the first positions after scaling
        std::vector<uint8_t> y;
    };
    const Case cases[] = {
        {"corners, cell 1", 1, Mos({319, 0, 160}, {199, 0, 100}), 3, {260, 0, 130}, {130, 0, 65}},
        {"corners, cell 11", 11, Mos({319, 0}, {199, 0}), 2, {303, 0}, {183, 0}},
        {"rows cut short", 1, Mos(4, {10, 20, 30, 40}, {1, 2}), 2, {}, {}},
        {"columns cut short", 1, Mos(4, {10, 20}, {}), 0, {}, {}},
        {"outside the design space", 1, Mos({1000, 65535}, {200, 255}), 2, {260, 260}, {130, 130}},
        // The rows follow all 1030 columns; only the first 1024 positions are kept.
        {"more than 1024", 11, Mos(manyX, manyY), 1024, {0}, {183}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("P.MOS", c.file);
        SelectBobCell(c.cell);
        LoadBobPath("P.MOS");
        EXPECT_EQ(PathCount, c.count);
        for (size_t i = 0; i < c.x.size(); ++i) {
            EXPECT_EQ(PathX[i], c.x[i]) << i;
            EXPECT_EQ(PathY[i], c.y[i]) << i;
        }
    }
    EXPECT_EQ(PathX[1023], 303);
}

TEST_F(BobsTest, AMissingOrCountlessPathFileIsARunTimeError) {
    EXPECT_EQ(Run([] { LoadBobPath("NONE.MOS"); }), 2);
    WriteFile("ONE.MOS", {5});
    EXPECT_EQ(Run([] { LoadBobPath("ONE.MOS"); }), 100);
}

TEST_F(BobsTest, TheTrailHoldsAtMost180CopiesOnlyWhenThePathIsLongerThan180) {
    // One pixel per position, all positions distinct, so a row's sum counts the copies shown.
    struct Case {
        uint16_t positions;
        int finalCopies;
    };
    for (const Case c : {Case{180, 2001}, Case{181, 180}, Case{200, 180}}) {
        SCOPED_TRACE(c.positions);
        pc::FillBytes(pc::kVideoSegment, 0, 0, 64000);
        std::vector<uint16_t> xs(c.positions);
        std::iota(xs.begin(), xs.end(), uint16_t{0});
        OnePixelBobOnPath(xs, std::vector<uint8_t>(c.positions, 0));
        const bool removes = c.positions > 180;
        int wrong = 0;
        host.onFrame = [&](uint64_t) {
            // Inside the wait of frame BobFrames: that many copies have been drawn.
            const int drawn = static_cast<int>(BobFrames);
            wrong += RowSum(0) != (removes ? std::min(drawn, 180) : drawn);
        };
        RunBobTrail();
        host.onFrame = nullptr;
        EXPECT_EQ(BobFrames, 2001u);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(RowSum(0), c.finalCopies);
        EXPECT_EQ(TrailFull, removes);
        FreeScreen1();
    }
}

TEST_F(BobsTest, TheRemovalWrapsAroundTheEndOfThePath) {
    std::vector<uint16_t> xs(200);
    std::iota(xs.begin(), xs.end(), uint16_t{0});
    OnePixelBobOnPath(xs, std::vector<uint8_t>(200, 0));
    RunBobTrail();
    // The last frame (2000) drew position 0 after wrapping: the trail is positions 21..199, 0.
    for (int x = 0; x < 200; ++x)
        EXPECT_EQ(pc::ReadByte(pc::kVideoSegment, static_cast<uint16_t>(x)), x == 0 || x >= 21)
            << x;
}

TEST_F(BobsTest, ASaturatedPixelIsStillLoweredAndEndsDarker) {
    // Positions 0..9 sit on pixel (0, 0), which starts at 250; the others lie on row 1.
    std::vector<uint16_t> xs(200, 0);
    std::vector<uint8_t> ys(200, 0);
    for (int k = 10; k < 200; ++k) {
        xs[k] = static_cast<uint16_t>(k);
        ys[k] = 1;
    }
    OnePixelBobOnPath(xs, ys);
    pc::WriteByte(pc::kVideoSegment, 0, 250);
    uint8_t afterTenCopies = 0;
    host.onFrame = [&](uint64_t) {
        if (BobFrames == 10)
            afterTenCopies = Video()[0];
    };
    RunBobTrail();
    host.onFrame = nullptr;
    EXPECT_EQ(afterTenCopies, 255);
    // Five of the ten copies were lost at 255 but all ten were removed (245); later passes
    // climb from there, and the last frame left one copy on the spot: 246, not 251.
    EXPECT_EQ(pc::ReadByte(pc::kVideoSegment, 0), 246);
}

class BobsPartTest : public BobsTest {
protected:
    void SetUp() override {
        BobsTest::SetUp();
        LoadRomFont();
        WriteFile("CLOUDS.TAC", test::FlatTac(3));
        WriteFile("THEBOBS.TIT", test::FlatTac(1));
        WriteFile("SPRTBNK2.TAC", test::FlatTac(1));
        for (const char* pal : {"Red2.PAL", "GREEN2.PAL", "BLUE2.PAL"})
            WriteFile(pal, std::vector<uint8_t>(768, 20));
        for (const char* path :
             {"EX-BALL.MOS", "EX-FUN.MOS", "EX-HEAD.MOS", "EX-RIX.MOS", "EX-MOTH.MOS",
              "EX-BRAMB.MOS", "EX-QUIL.MOS", "EX-VOLT.MOS", "EX-TAC!.MOS", "EX-CAR2.MOS",
              "EX-SPRT2.MOS", "EX-TRY2.MOS", "EX-TRY1.MOS", "EX-CAR.MOS"})
            WriteFile(path, Mos(std::vector<uint16_t>(300, 100), std::vector<uint8_t>(300, 50)));
        AllocScreen1();
        BobFrames = 0;
    }

    // Runs the part, returning the number of frames each sequence ran: BobFrames climbs
    // during a sequence and falls back when the next one starts.
    std::vector<uint32_t> SequenceLengths(const std::function<void(uint32_t)>& atFrame) {
        std::vector<uint32_t> lengths;
        uint32_t last = 0;
        host.onFrame = [&](uint64_t) {
            if (BobFrames < last)
                lengths.push_back(last);
            last = BobFrames;
            atFrame(static_cast<uint32_t>(lengths.size()));
        };
        RunBobs();
        host.onFrame = nullptr;
        lengths.push_back(last);
        return lengths;
    }
};

TEST_F(BobsPartTest, AShortPressSkipsOneSequenceAndTheOthersRun2001Frames) {
    bool pressed = false;
    const auto lengths = SequenceLengths([&](uint32_t done) {
        if (done == 0 && BobFrames == 50 && !pressed) {
            pc::InjectMouseButton(true);
            pressed = true;
        } else if (pressed) {
            pc::InjectMouseButton(false);
        }
    });
    std::vector<uint32_t> expected(16, 2001);
    expected[0] = 51;
    EXPECT_EQ(lengths, expected);
}

TEST_F(BobsPartTest, AHeldButtonRunsEachRemainingSequenceForOneFrame) {
    pc::InjectMouseButton(true);
    EXPECT_EQ(SequenceLengths([](uint32_t) {}), std::vector<uint32_t>(16, 1));
}

} // namespace
