// The 3D balls dance: the two choreographies, the path steps, the sprite table, the phases
// and the whole part's length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "parts/balls.h"
#include "parts/parts.h"
#include "platform/clock.h"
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

// Drives the ball routines with a synthetic sprite sheet and checks the path arrays, ball
// positions, page pixels and frame counts they leave behind. The fixture puts the sheet in Screen1
// and a black page in Screen2, so a nonzero page pixel can only come from a drawn ball, and its
// colour tells which depth class was used. Single steps and draws are checked first, then whole
// frames, then phases with button changes injected from the frame hook. The last test runs the
// complete part from files, using the same sheet colours to count ball frames.
struct Sprite {
    int drawX, eraseX, width, height, offset;
};
// The ball sheet's layout, by depth class 1..9.
constexpr Sprite kSheet[10] = {{},
                               {1, 286, 33, 28, -8},
                               {37, 289, 30, 27, -7},
                               {70, 290, 29, 24, -6},
                               {102, 292, 27, 22, -5},
                               {132, 295, 24, 20, -4},
                               {159, 299, 20, 17, -3},
                               {182, 302, 17, 15, -2},
                               {202, 305, 14, 13, 0},
                               {219, 308, 11, 12, 1}};

// A sheet whose drawing images are solid rectangles of colour 10 + class and whose erase
// area (columns 286..318) is `erase`; everything else 0.
std::vector<uint8_t> Sheet(uint8_t erase) {
    // Pixels lie row by row, 320 to a row. Images start at row 1, so class 7 fills columns 182 to
    // 198 of rows 1 to 15 with 17.
    std::vector<uint8_t> pixels(64000, 0);
    for (int c = 1; c <= 9; ++c)
        for (int y = 1; y < 1 + kSheet[c].height; ++y)
            for (int x = kSheet[c].drawX; x < kSheet[c].drawX + kSheet[c].width; ++x)
                pixels[static_cast<size_t>(320 * y + x)] = static_cast<uint8_t>(10 + c);
    // The nine erase shapes overlap: each ends at column 318 (286 + 33 - 1 for class 1, 308 + 11 -
    // 1 for class 9), so filling the class 1 rectangle covers them all.
    for (int y = 1; y <= 28; ++y)
        for (int x = 286; x <= 318; ++x)
            pixels[static_cast<size_t>(320 * y + x)] = erase;
    return pixels;
}

// Wraps a sheet as file content: one zero byte, 768 palette bytes of 40, then the pixels. The
// palette is not black, so the final DAC check of the whole-part test is not met by the sheet's
// own colours.
std::vector<uint8_t> TacOf(const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> bytes(1 + 768, 0);
    for (int i = 0; i < 768; ++i)
        bytes[1 + i] = 40;
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

class BallsTest : public Mode13Test {
protected:
    BallsTest() : Mode13Test(2) {}
    // Depth 0 belongs to no class, so no ball is drawn until a test sets depths itself or calls a
    // choreography.
    void SetUp() override {
        Mode13Test::SetUp();
        SetSheet(Sheet(0));
        pc::FillBytes(Screen2.Segment, 0, 0, 64000);
        std::fill(std::begin(BallDepth), std::end(BallDepth), 0);
    }
    void SetSheet(const std::vector<uint8_t>& pixels) {
        std::memcpy(pc::Resolve(Screen1.Segment).linear, pixels.data(), pixels.size());
    }
    uint8_t Page2(int x, int y) {
        return pc::ReadByte(Screen2.Segment, static_cast<uint16_t>(320 * y + x));
    }
    // Counts the frames that pass while f(v) runs, as a difference of the running frame number, so
    // earlier frames don't matter.
    uint64_t Frames(void (*f)(char), char v) {
        const uint64_t before = pc::FrameNumber();
        f(v);
        return pc::FrameNumber() - before;
    }
};

TEST_F(BallsTest, TheScatterChoreographyIsTheSineTable) {
    const uint8_t x[40] = {56,  173, 20,  159, 79,  75,  161, 20,  171, 59,  96,  146, 25, 178,
                           42,  117, 127, 35,  179, 30,  137, 107, 50,  175, 22,  154, 85, 68,
                           166, 20,  168, 65,  89,  152, 23,  176, 47,  110, 134, 31};
    const uint8_t y[40] = {22, 95, 0,  87, 36, 34, 88, 0,  94, 24, 47, 79, 3,  99,
                           14, 60, 67, 9,  99, 6,  73, 54, 19, 97, 1,  84, 41, 30,
                           91, 0,  92, 28, 43, 82, 2,  97, 17, 56, 71, 7};
    SetUpScatter();
    // Balls and path entries count from 1, the expected tables from 0, hence i - 1.
    for (int i = 1; i <= 40; ++i) {
        EXPECT_EQ(BallXPath[i], x[i - 1]) << i;
        EXPECT_EQ(BallYPath[i], y[i - 1]) << i;
        EXPECT_EQ(BallDepth[i], 70) << i;
    }
}

TEST_F(BallsTest, TheNthStepGivesBallIThePathEntryIPlusNMinus1) {
    // 40 and 41 straddle a full turn of the 40-entry path; 85 is two turns and five steps, which
    // leaves ball 1 on entry 5.
    for (const int n : {1, 2, 39, 40, 41, 85}) {
        for (int i = 1; i <= 40; ++i) {
            BallXPath[i] = static_cast<uint8_t>(3 * i);
            BallYPath[i] = static_cast<uint8_t>(6 * i); // 228 and up wrap past 255 at + 30
        }
        for (int s = 0; s < n; ++s) {
            BallXStep();
            BallYStep();
        }
        for (int i = 1; i <= 40; ++i) {
            // The first step gives ball i entry i itself. With n = 2, ball 40 gets (40 + 2 - 2) %
            // 40 + 1 = 1, the wrap to the start.
            const int entry = (i + n - 2) % 40 + 1;
            ASSERT_EQ(BallX[i], 50 + 3 * entry) << n << " " << i;
            // Y is kept in a byte: entry 40 gives 240 + 30 = 270, stored as 14. X reaches only 50
            // + 120 = 170.
            ASSERT_EQ(BallY[i], (6 * entry + 30) % 256) << n << " " << i;
        }
    }
}

TEST_F(BallsTest, EachVariantTakesItsXAndYSteps) {
    struct Case {
        char variant;
        int xSteps, ySteps;
    };
    for (const Case c : {Case{'A', 2, 1}, Case{'B', 1, 2}, Case{'C', 1, 4}, Case{'D', 4, 1},
                         Case{'E', 0, 1}, Case{'F', 1, 0}}) {
        for (int i = 1; i <= 40; ++i) {
            BallXPath[i] = static_cast<uint8_t>(i);
            BallYPath[i] = static_cast<uint8_t>(i);
            // 7 can't be mistaken for a step's result, since a step here gives at least 51 for X
            // and 31 for Y.
            BallX[i] = 7; // unchanged where no step runs
            BallY[i] = 7;
        }
        BallFrame(c.variant);
        // After k steps the paths have turned by k, and ball 1 holds entry k.
        EXPECT_EQ(BallXPath[1], 1 + c.xSteps) << c.variant;
        EXPECT_EQ(BallYPath[1], 1 + c.ySteps) << c.variant;
        EXPECT_EQ(BallX[1], c.xSteps ? 50 + c.xSteps : 7) << c.variant;
        EXPECT_EQ(BallY[1], c.ySteps ? 30 + c.ySteps : 7) << c.variant;
    }
}

TEST_F(BallsTest, DepthClassesPickImageAndPlaceAndOthersAreSkipped) {
    struct Case {
        uint16_t depth;
        int depthClass; // 0: skipped
    };
    // The class is the depth's tens digit for 10 to 99. The cases sit on the edges: 9 and 100 fall
    // just outside, 79 and 80 on either side of a class change.
    const Case cases[] = {{0, 0},  {9, 0},  {10, 1},  {19, 1}, {79, 7},
                          {80, 8}, {99, 9}, {100, 0}, {255, 0}};
    for (const Case c : cases) {
        pc::FillBytes(Screen2.Segment, 0, 0, 64000);
        DrawBall(100, 100, c.depth);
        // The limits start beyond the page on the opposite side, so the first pixel found sets all
        // four.
        int count = 0, minX = 320, minY = 200, maxX = -1, maxY = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (const uint8_t v = Page2(x, y)) {
                    ++count;
                    EXPECT_EQ(v, 10 + c.depthClass);
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        if (c.depthClass == 0) {
            EXPECT_EQ(count, 0) << c.depth;
            continue;
        }
        const Sprite& s = kSheet[c.depthClass];
        // Count and bounding box together prove a solid rectangle. Depth 79 is class 7: 17 x 15 =
        // 255 pixels from (98, 98) to (114, 112).
        EXPECT_EQ(count, s.width * s.height) << c.depth;
        EXPECT_EQ(minX, 100 + s.offset) << c.depth;
        EXPECT_EQ(minY, 100 + s.offset) << c.depth;
        EXPECT_EQ(maxX, 100 + s.offset + s.width - 1) << c.depth;
        EXPECT_EQ(maxY, 100 + s.offset + s.height - 1) << c.depth;
    }
}

TEST_F(BallsTest, EraseCopiesTheEraseShapeSkipping254) {
    // Erase area all 254 but for one marker at each class's erase column, row 1.
    std::vector<uint8_t> sheet = Sheet(254);
    // Row 1 at the erase column is the top-left pixel of that class's shape, so the marker must
    // land on the ball's corner.
    for (int c = 1; c <= 9; ++c)
        sheet[static_cast<size_t>(320 + kSheet[c].eraseX)] = static_cast<uint8_t>(60 + c);
    SetSheet(sheet);
    for (const int c : {1, 7, 8, 9}) {
        pc::FillBytes(Screen2.Segment, 0, 5, 64000);
        EraseBall(100, 100, static_cast<uint16_t>(10 * c));
        const int corner = 100 + kSheet[c].offset;
        EXPECT_EQ(Page2(corner, corner), 60 + c) << c;
        // The pixel below the corner comes from a 254 in the sheet, so the background 5 must
        // survive there.
        EXPECT_EQ(Page2(corner, corner + 1), 5) << c;
        EXPECT_EQ(Page2(corner - 1, corner), 5) << c;
    }
    pc::FillBytes(Screen2.Segment, 0, 5, 64000);
    EraseBall(100, 100, 5);
    // Depth 5 has no class. (92, 92) is where the class 1 marker would land, 100 - 8.
    EXPECT_EQ(Page2(92, 92), 5);
}

TEST_F(BallsTest, ChainShows36BallsAndScatterAll40AndTheFrameLeavesThePageBlack) {
    struct Case {
        void (*setUp)();
        int visible;
    };
    for (const Case c : {Case{SetUpChain, 36}, Case{SetUpScatter, 40}}) {
        c.setUp();
        for (int b = 1; b <= 40; ++b) { // one cell each, apart from the others
            // A grid of nine columns, 35 x 34 pixels a cell. The largest image spans -8 to 24
            // around its position, so neighbours can't touch.
            BallX[b] = static_cast<uint16_t>(20 + 35 * ((b - 1) % 9));
            BallY[b] = static_cast<uint8_t>(20 + 34 * ((b - 1) / 9));
        }
        // The screen shows the balls where they stood on entry, but the frame's steps overwrite
        // BallX and BallY, so the positions are saved first.
        uint16_t x[41];
        uint8_t y[41];
        std::copy(std::begin(BallX), std::end(BallX), x);
        std::copy(std::begin(BallY), std::end(BallY), y);
        BallFrame('A');
        int visible = 0;
        for (int b = 1; b <= 40; ++b) {
            // Two pixels right and down of the position lies inside every class's image, even the
            // smallest, which begins at +1.
            const uint8_t v = pc::Vga().linear[static_cast<size_t>(320 * (y[b] + 2) + x[b] + 2)];
            visible += v != 0;
            if (c.visible == 36 && b <= 4) {
                EXPECT_EQ(v, 0) << b;
            }
            if (c.visible == 40) {
                EXPECT_EQ(v, 17) << b; // class 7, the 17 x 15 image
            }
        }
        EXPECT_EQ(visible, c.visible);
        // The displayed picture keeps the balls while the page they were drawn on is already
        // erased for the next frame.
        const uint8_t* page = pc::Resolve(Screen2.Segment).linear;
        EXPECT_TRUE(std::all_of(page, page + 64000, [](uint8_t v) { return v == 0; }));
    }
}

TEST_F(BallsTest, APressEndsOnlyItsPhaseAndWaitsForTheReleaseBelowFrame100) {
    struct Case {
        int press, release;     // frame k of the first phase (1-based) at whose end the button
                                // changes; 0: never
        uint64_t first, second; // frames of two phases in a row
    };
    const Case cases[] = {
        {0, 0, 101, 101},
        {5, 20, 20, 101},    // held over 16 frames: one phase ends, the next runs in full
        {99, 110, 110, 101}, // counter 99: still waits for the release
        {100, 130, 100, 30}, // counter 100: no wait; the next phase sees the held button
    };
    SetUpChain();
    for (const Case& c : cases) {
        pc::InjectMouseButton(false);
        const uint64_t start = pc::FrameNumber(); // frame k hands off frame start + k - 1
        // The hook stays in place across both phases and counts from the same start, so a release
        // at frame 130 falls in the second phase, 30 frames after the first ended at 100.
        host.onFrame = [&](uint64_t n) {
            if (c.press && n == start + c.press - 1)
                pc::InjectMouseButton(true);
            if (c.release && n == start + c.release - 1)
                pc::InjectMouseButton(false);
        };
        EXPECT_EQ(Frames(BallPhase, 'A'), c.first) << c.press;
        EXPECT_EQ(Frames(BallPhase, 'B'), c.second) << c.press;
    }
}

TEST_F(BallsTest, ThePartRuns837BallFramesWithoutAPressAndWritesNothingOutsideThePage) {
    DemoSettings.LittleMusic = 0;
    std::vector<uint8_t> title(1 + 768 + 64000, 0);
    WriteFile("3DBALLS.TIT", title);
    WriteFile("CLOUDS.TAC", title);
    WriteFile("BALL0002.TAC", TacOf(Sheet(0)));
    // Quick fades, so that every ball frame holds exactly one frame hand-off.
    pc::Profile().dacReadNs = 1;
    pc::Profile().dacWriteNs = 1;
    std::fill(std::begin(BallX), std::end(BallX), 0); // as at the first run
    std::fill(std::begin(BallY), std::end(BallY), 0);
    // Marks the 1536 bytes between the 64000-byte page and the end of its 64 KB segment, so that a
    // stray write there shows up.
    pc::FillBytes(Screen2.Segment, 64000, 0xAB, 1536);
    const uint8_t* page = pc::Resolve(Screen2.Segment).linear;
    int ballFrames = 0;
    host.onFrame = [&](uint64_t) {
        // Only ball images use colours 11 to 19. The title and cloud files are all zero, so their
        // frames are not counted.
        ballFrames += std::any_of(page, page + 64000, [](uint8_t v) { return v >= 11 && v <= 19; });
    };
    EXPECT_EQ(Run(RunBallsDance), 0);
    EXPECT_EQ(ballFrames, 837);
    EXPECT_TRUE(std::all_of(page + 64000, page + 65536, [](uint8_t v) { return v == 0xAB; }));
    for (const pc::DacColour& d : pc::Vga().dac)
        ASSERT_EQ(d.r + d.g + d.b, 0);
}

} // namespace
