// The lemming sprite files, the sprite drawing, the background restores and the walks.
#include <gtest/gtest.h>

#include <cstdio>

#include "parts/lemmings.h"
#include "platform/memory.h"
#include "platform/runtime.h"
#include "platform/vga.h"
#include "shell/defaults.h"
#include "tests/support/mode13_fixture.h"
#include "video/pages.h"
#include "video/vga_core.h"

namespace {

using test::Mode13Test;

// Video memory read as the host sees it: no bus time, so also safe at a frame hand-off.
uint8_t Screen(int x, int y) { return pc::Vga().linear[static_cast<uint16_t>(320 * y + x)]; }

// The background: a pattern that differs from column to column and row to row, never 0.
uint8_t Background(int x, int y) { return static_cast<uint8_t>(64 + (7 * x + 3 * y) % 128); }

// Counts over the 64000 visible pixels. As the pattern is never 0, a screen filled with 0 counts
// as 64000 differences, and each pixel a restore brings back takes one off; the restore tests
// below rely on this.
int DifferencesFromBackground() {
    int n = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            n += Screen(x, y) != Background(x, y);
    return n;
}

// The same pattern goes into Screen2 and into video memory, so a test starts with zero
// differences, and a pixel put back from Screen2 is equal to the one that was on screen before the
// sprite.
class LemmingsTest : public Mode13Test {
protected:
    LemmingsTest() : Mode13Test(2) {}
    void SetUp() override {
        Mode13Test::SetUp();
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                pc::WriteByte(Screen2.Segment, static_cast<uint16_t>(320 * y + x),
                              Background(x, y));
                pc::WriteByte(pc::kVideoSegment, static_cast<uint16_t>(320 * y + x),
                              Background(x, y));
            }
        // Every bank sprite filled with its own number, so a drawn pixel names its file.
        for (int n = 1; n <= kSpriteCount; ++n) {
            const SpriteEntry& s = SpriteTable[n];
            // W and H are the last column and row, not the counts, hence <= in both loops: W = 2
            // and H = 1 make 3 columns of 2 rows.
            for (int j = 0; j <= s.H; ++j)
                for (int i = 0; i <= s.W; ++i)
                    pc::WriteByte(Screen1.Segment,
                                  static_cast<uint16_t>(320 * (s.BankY + j) + s.BankX + i),
                                  static_cast<uint8_t>(n));
        }
    }
};

TEST_F(LemmingsTest, ASpriteFileIsReadColumnByColumn) {
    // W = 2, H = 1: 3 columns of 2 bytes.
    WriteFile("2-1.T", {1, 2, 3, 4, 5, 6});
    // Byte k of the file lands at column 10 + k / 2, row 100 + k % 2: bytes 1 and 2 fill column
    // 10, bytes 3 and 4 column 11, bytes 5 and 6 column 12.
    LoadSpriteFile("2-1.T", 10, 100, 2, 1, Screen1.Segment);     // below the bank's sprites
    const uint8_t expected[2][4] = {{1, 3, 5, 0}, {2, 4, 6, 0}}; // nothing past column W
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(
                pc::ReadByte(Screen1.Segment, static_cast<uint16_t>(320 * (100 + j) + 10 + i)),
                expected[j][i])
                << "column " << i << " row " << j;
}

TEST_F(LemmingsTest, AShortOrMissingSpriteFileIsARunTimeError) {
    WriteFile("2-1.T", {1, 2, 3, 4, 5}); // one byte short
    // Run hands back the code the program ended with. Five bytes where 3 x 2 are asked for give
    // the read error, while a name that was not written gives 2.
    EXPECT_EQ(Run([] { LoadSpriteFile("2-1.T", 0, 0, 2, 1, Screen1.Segment); }), pc::kRunErrorRead);
    EXPECT_NE(host.out.find("Runtime error 100"), std::string::npos);
    EXPECT_EQ(Run([] { LoadSpriteFile("5-12.L1", 0, 0, 5, 12, Screen1.Segment); }), 2);
}

TEST_F(LemmingsTest, TheTableMatchesTheFileNamesAndTheBankHoldsEveryFile) {
    for (int n = 1; n <= kSpriteCount; ++n) {
        const SpriteEntry& s = SpriteTable[n];
        // The first two numbers of the name are W and H.
        unsigned w = 0, h = 0;
        // Both numbers must be read before they are compared, or w and h would still be 0 and the
        // mismatch would point at the table instead of the name.
        ASSERT_EQ(std::sscanf(s.File, "%u-%u", &w, &h), 2) << s.File;
        EXPECT_EQ(w, s.W) << s.File;
        EXPECT_EQ(h, s.H) << s.File;
        // BankX + W is the last column the file fills, so 319 is still allowed; likewise row 199.
        // Together they keep each sprite inside one 320 x 200 page.
        EXPECT_LE(s.BankX + s.W, 319) << s.File;
        EXPECT_LE(s.BankY + s.H, 199) << s.File;
    }
}

TEST_F(LemmingsTest, ASpriteIsDrawnOneLessThanItsFileWithColourZeroTransparent) {
    // 66 bytes are 6 columns of 11 rows, the size for W = 5 and H = 10. The load replaces the
    // stopped pose's own number in the bank with 77.
    WriteFile("STP", std::vector<uint8_t>(66, 77));
    LoadSpriteFile("STP", 24, 14, 5, 10, Screen1.Segment);
    pc::WriteByte(Screen1.Segment, 320 * (14 + 3) + 24 + 2, 0); // a hole at column 2, row 3
    struct Case {
        uint8_t sprite;
        int shift; // the stopped pose stands one column right of the lemming's x
        uint8_t colour;
    };
    for (const Case c : {Case{kStandingPose, 0, kStandingPose}, Case{kStoppedPose, 1, 77}}) {
        const SpriteEntry& s = SpriteTable[c.sprite];
        DrawSprite(c.sprite, 100, 60);
        // The window is one pixel wider than the drawn W x H on each side. It therefore includes
        // the file's last column and row, which are in the bank but must leave the background on
        // screen.
        for (int y = 59; y <= 60 + s.H; ++y)
            for (int x = 99; x <= 100 + c.shift + s.W; ++x) {
                const bool inside =
                    x >= 100 + c.shift && x < 100 + c.shift + s.W && y >= 60 && y < 60 + s.H;
                // The hole at bank column 2, row 3 appears at x = 100 + 1 + 2 = 103 and y = 60 + 3
                // = 63.
                const bool hole = c.sprite == kStoppedPose && x == 102 + c.shift && y == 63;
                EXPECT_EQ(Screen(x, y), inside && !hole ? c.colour : Background(x, y))
                    << "sprite " << int(c.sprite) << " at " << x << "," << y;
            }
        // Columns 90..129 and rows 50..80 enclose either pose, so no trace may stay for the next
        // case.
        RestoreRect(90, 50, 40, 30);
        EXPECT_EQ(DifferencesFromBackground(), 0);
    }
}

TEST_F(LemmingsTest, RestoresCoverTheirColumnsForThirteenRowsAndNothingBelowRow243) {
    // The lemmings stand at 20, 60, 100 and so on. A spacing of 40 keeps the 15-column restores
    // apart, so their pixels can be counted without overlaps.
    for (int i = 0; i < kLemmings; ++i)
        LemmingX[i] = static_cast<int16_t>(20 + 40 * i);
    struct Case {
        const char* name;
        void (*restore)(uint16_t row);
        int firstColumn, width, copies;
    };
    // firstColumn is where the restore begins, not the x passed in: RestoreWide(50) starts three
    // columns to the left, at 47. RestoreUnderLemmings takes its row from the global LemmingRow,
    // so its wrapper sets that first.
    const Case cases[] = {
        {"RestoreBehindWalker", [](uint16_t row) { RestoreBehindWalker(50, row); }, 50, 8, 1},
        {"RestoreWide", [](uint16_t row) { RestoreWide(50, row); }, 47, 15, 1},
        {"RestoreUnderLemmings",
         [](uint16_t row) {
             LemmingRow = row;
             RestoreUnderLemmings();
         },
         20, 15, kLemmings},
    };
    for (const Case& c : cases) {
        pc::FillBytes(pc::kVideoSegment, 0, 0, 64000);
        c.restore(244);
        EXPECT_EQ(DifferencesFromBackground(), 64000) << c.name << ": row 244 restores nothing";
        c.restore(100);
        for (int y = 99; y <= 113; ++y)
            for (int x = 0; x < 320; ++x) {
                // Splits x into copy k and column dx within it. For RestoreWide, x = 61 gives dx =
                // 14 and is restored, x = 62 gives 15 and is not. Left of firstColumn the division
                // still yields k = 0 for small distances, so the separate x test is needed.
                const int k = (x - c.firstColumn) / 40, dx = (x - c.firstColumn) % 40;
                const bool restored =
                    y >= 100 && y < 113 && x >= c.firstColumn && k < c.copies && dx < c.width;
                ASSERT_EQ(Screen(x, y), restored ? Background(x, y) : 0)
                    << c.name << " at " << x << "," << y;
            }
        c.restore(243); // the lowest row that is restored: its rows wrap round the segment
        // 320 * 243 = 77760 wraps to 12224, which is row 38, column 64. Source and target wrap
        // alike, so the pixels still match the pattern, and they miss the block at row 100: two
        // blocks of 13 rows are counted.
        EXPECT_EQ(DifferencesFromBackground(), 64000 - 2 * 13 * c.width * c.copies) << c.name;
    }
}

TEST_F(LemmingsTest, RestoreRectTakesOneRowMoreThanItsLastArgument) {
    pc::FillBytes(pc::kVideoSegment, 0, 0, 64000);
    RestoreRect(30, 40, 10, 16);
    EXPECT_EQ(DifferencesFromBackground(), 64000 - 10 * 17);
    EXPECT_EQ(Screen(30, 56), Background(30, 56));
    EXPECT_EQ(Screen(39, 40), Background(39, 40));
    EXPECT_EQ(Screen(30, 57), 0);
}

TEST_F(LemmingsTest, AWalkCyclesItsSetOnePixelARetraceAndLeavesTheWalkerErased) {
    struct Case {
        WalkSet set;
        bool forward;
        int16_t start, end;
        uint8_t frames[8];
    };
    const Case cases[] = {
        {WalkSet::A, true, 100, 108, {1, 2, 3, 4, 5, 6, 7, 7}},
        {WalkSet::B, false, 100, 92, {10, 11, 12, 13, 14, 15, 16, 17}},
        {WalkSet::A, false, 8, 0, {1, 2, 3, 4, 5, 6, 7, 7}}, // ends at 0, restored from column 1
    };
    LemmingRow = 150;
    for (const Case& c : cases) {
        // The six lemmings that do not walk are parked at 200, clear of the walker's path.
        for (int16_t& x : LemmingX)
            x = 200;
        LemmingX[2] = c.start;
        std::vector<uint8_t> seen;
        const int16_t step = c.forward ? 1 : -1;
        host.onFrame = [&](uint64_t) {
            // The number of samples so far is also the number of pixels walked, so the probe
            // follows the sprite's upper left pixel, whose colour is the sprite number.
            const int x = c.start + step * static_cast<int>(seen.size());
            seen.push_back(Screen(x, LemmingRow));
        };
        WalkLemmings(Walkers{false, false, true, false, false, false, false}, c.forward, 1, false,
                     c.set);
        // The hook refers to seen and c, which end with this pass of the loop, so it is detached
        // first.
        host.onFrame = nullptr;
        EXPECT_EQ(seen, std::vector<uint8_t>(c.frames, c.frames + 8));
        EXPECT_EQ(LemmingX[2], c.end);
        EXPECT_EQ(LemmingX[0], 200);
        EXPECT_EQ(DifferencesFromBackground(), 0);
    }
}

TEST_F(LemmingsTest, StandAtEndDrawsTheStandingPoseAtAllSevenActiveOrNot) {
    for (int i = 0; i < kLemmings; ++i)
        LemmingX[i] = static_cast<int16_t>(10 + 40 * i);
    LemmingRow = 150;
    const uint64_t before = pc::FrameNumber();
    // Two cycles of eight retraces move the active lemmings, the first and the fourth, by 16: from
    // 10 to 26 and from 130 to 146. The others keep their x.
    WalkLemmings(Walkers{true, false, false, true, false, false, false}, true, 2, true, WalkSet::B);
    EXPECT_EQ(pc::FrameNumber() - before, 16u);
    const int16_t expected[kLemmings] = {26, 50, 90, 146, 170, 210, 250};
    int standing = 0;
    for (int i = 0; i < kLemmings; ++i) {
        EXPECT_EQ(LemmingX[i], expected[i]);
        EXPECT_EQ(Screen(LemmingX[i], 150), kStandingPose) << "lemming " << i + 1;
        EXPECT_EQ(Screen(LemmingX[i] + 4, 161), kStandingPose) << "lemming " << i + 1;
        // A standing pose covers 5 columns and 12 rows, and the pixel at +4, row 161 is its lower
        // right corner. The total below then shows that the walk left nothing else behind.
        standing += 5 * 12;
    }
    EXPECT_EQ(DifferencesFromBackground(), standing);
}

} // namespace
