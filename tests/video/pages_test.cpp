// Pages, blitters and block copies.
#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/memory.h"
#include "shell/defaults.h"
#include "tests/support/mode13_fixture.h"
#include "video/pages.h"
#include "video/vga_core.h"

namespace {

using test::Mode13Test;

class PagesTest : public Mode13Test {
protected:
    PagesTest() : Mode13Test(2) {}
    uint16_t src() const { return Screen1.Segment; }
    uint16_t dst() const { return Screen2.Segment; }
    uint8_t At(uint16_t seg, uint16_t off) const { return pc::ReadByte(seg, off); }
    void Put(uint16_t seg, uint16_t off, uint8_t v) { pc::WriteByte(seg, off, v); }
};

TEST_F(PagesTest, ArithmeticBlittersSpareOnlyTheirOneValue) {
    using Blit = void (*)(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t,
                          uint16_t, uint16_t, uint8_t, uint8_t);
    struct Case {
        const char* name;
        Blit blit;
        uint8_t before[3], after[3];
    } cases[] = {
        {"ShadeAdd", BlitShadeAdd, {255, 250, 0}, {255, 4, 10}},
        {"AddColour", BlitAddColour, {255, 250, 0}, {9, 4, 10}},
        {"ShadeSub", BlitShadeSub, {0, 5, 200}, {0, 251, 190}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) {
            Put(src(), static_cast<uint16_t>(i), 1);
            Put(dst(), static_cast<uint16_t>(i), c.before[i]);
        }
        Put(src(), 3, 0); // transparent: the destination keeps its byte
        Put(dst(), 3, 77);
        c.blit(0, 0, 0, 0, 4, 1, 320, src(), dst(), 0, 10);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(At(dst(), static_cast<uint16_t>(i)), c.after[i]) << c.name << " " << i;
        EXPECT_EQ(At(dst(), 3), 77) << c.name;
    }
}

TEST_F(PagesTest, TransparentBlitAddressesWithPitchAndWrapsTheDestination) {
    Put(src(), static_cast<uint16_t>(5 + 100 * 2), 9); // (5, 2) of a sheet with pitch 100
    Put(src(), static_cast<uint16_t>(6 + 100 * 2), 3);
    BlitTransparent(5, 2, 10, 20, 2, 1, 100, src(), dst(), 3);
    EXPECT_EQ(At(dst(), 320 * 20 + 10), 9);
    EXPECT_EQ(At(dst(), 320 * 20 + 11), 0);
    // A rectangle past the end of the page wraps within the segment, not past it.
    BlitTransparent(5, 2, 0, 204, 1, 1, 100, src(), dst(), 3);
    EXPECT_EQ(At(dst(), static_cast<uint16_t>(320 * 204)), 9);
}

TEST_F(PagesTest, RowsAreDrawnFromTheBottomUp) {
    // Source and destination overlap: a page blitted one row down onto itself. Drawn
    // bottom-up, every row is copied before it is overwritten, so the rows shift cleanly.
    for (int r = 0; r < 3; ++r)
        Put(src(), static_cast<uint16_t>(320 * r), static_cast<uint8_t>(r + 1));
    BlitTransparent(0, 0, 0, 1, 1, 3, 320, src(), src(), 0);
    EXPECT_EQ(At(src(), 320 * 1), 1);
    EXPECT_EQ(At(src(), 320 * 2), 2);
    EXPECT_EQ(At(src(), 320 * 3), 3);
}

TEST_F(PagesTest, BlitWordsCopiesTwoBytesPerWidthUnit) {
    for (int i = 0; i < 6; ++i)
        Put(src(), static_cast<uint16_t>(i), static_cast<uint8_t>(i + 1));
    BlitWords(0, 0, 100, 0, 2, 1, 320, src(), dst());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(At(dst(), static_cast<uint16_t>(100 + i)), i + 1);
    EXPECT_EQ(At(dst(), 104), 0);
}

TEST_F(PagesTest, MoveBytesCopiesExactlyCountBytes) {
    for (int i = 0; i < 8; ++i)
        Put(src(), static_cast<uint16_t>(i), 0xEE);
    MoveBytes({src(), 0}, {dst(), 0}, 0);
    EXPECT_EQ(At(dst(), 0), 0);
    MoveBytes({src(), 0}, {dst(), 0}, 7);
    EXPECT_EQ(At(dst(), 6), 0xEE);
    EXPECT_EQ(At(dst(), 7), 0);
}

TEST_F(PagesTest, CopyMaskedWordsTestsOnlyTheEvenMaskByteForOne) {
    AllocScreen3();
    const uint16_t mask = Screen3.Segment;
    const uint8_t maskBytes[] = {1, 0, 0, 1, 2, 1};
    for (int i = 0; i < 6; ++i) {
        Put(mask, static_cast<uint16_t>(i), maskBytes[i]);
        Put(src(), static_cast<uint16_t>(i), static_cast<uint8_t>(10 + i));
        Put(dst(), static_cast<uint16_t>(i), 99);
    }
    CopyMaskedWords(src(), mask, dst(), 3, 0);
    const uint8_t expect[] = {10, 11, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(At(dst(), static_cast<uint16_t>(i)), expect[i]) << i;
}

TEST_F(PagesTest, ShiftRunsMovesABandOfRowsLeft) {
    // Rows 1 and 2 of the page: each byte holds its column; the band moves 16 left.
    for (int r = 1; r <= 2; ++r)
        for (int x = 0; x < 320; ++x)
            Put(dst(), static_cast<uint16_t>(320 * r + x), static_cast<uint8_t>(x));
    ShiftRuns(dst(), 320, 16, 152, 960);
    EXPECT_EQ(At(dst(), 320 + 0), 0);   // columns 0..15 are not moved
    EXPECT_EQ(At(dst(), 320 + 16), 32); // byte 16 takes byte 32
    EXPECT_EQ(At(dst(), 320 + 303), static_cast<uint8_t>(319));
    EXPECT_EQ(At(dst(), 320 + 304), 0); // 304.. take bytes 0.. of row 2
    EXPECT_EQ(At(dst(), 640 + 16), 32);
}

TEST_F(PagesTest, ClearScreensSkipsPagesThatAreNotAllocated) {
    Put(src(), 5, 1);
    FreeScreen2();
    ClearScreens();
    EXPECT_EQ(At(src(), 5), 0);
    EXPECT_EQ(Screen2.Segment, 0);
    EXPECT_EQ(Screen2.Allocated, 0);
}

TEST_F(PagesTest, HeapOverflowIsRunTimeError203) {
    const int code = Run([] {
        for (;;)
            AllocScreen3();
    });
    EXPECT_EQ(code, 203);
    EXPECT_NE(host.out.find("Runtime error 203 at AllocScreen3"), std::string::npos);
}

TEST_F(PagesTest, DosAllocAsksForSizeDiv16PlusOneParagraphs) {
    for (const auto& [size, paragraphs] : {std::pair<uint16_t, uint32_t>{0, 1}, {64000, 4001}}) {
        const uint32_t before = DosMaxAvail();
        FarPtr p{1, 1};
        EXPECT_EQ(DosAlloc(p, size), 0);
        EXPECT_EQ(p.Offset, 0);
        EXPECT_EQ(DosMaxAvail(), before - paragraphs * 16);
    }
    FarPtr p{1, 1};
    while (DosAlloc(p, 64000) == 0) {
    }
    EXPECT_EQ(p.Segment, 0); // nil on failure
    EXPECT_EQ(DosAlloc(p, 64000), pc::kErrInsufficientMemory);
}

} // namespace
