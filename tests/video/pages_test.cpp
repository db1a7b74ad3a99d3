// Pages, blitters and block copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/dos.h"
#include "platform/memory.h"
#include "shell/defaults.h"
#include "tests/support/mode13_fixture.h"
#include "video/pages.h"
#include "video/vga_core.h"

namespace {

using test::Mode13Test;

// Screen1 serves as the source and Screen2 as the destination. The accessors read the segment at
// each call, so they follow a page that is freed or allocated again. Tests that need a third page
// allocate Screen3 themselves.
class PagesTest : public Mode13Test {
protected:
    PagesTest() : Mode13Test(2) {}
    uint16_t src() const { return Screen1.Segment; }
    uint16_t dst() const { return Screen2.Segment; }
    uint8_t At(uint16_t seg, uint16_t off) const { return pc::ReadByte(seg, off); }
    void Put(uint16_t seg, uint16_t off, uint8_t v) { pc::WriteByte(seg, off, v); }
};

// Sums and differences wrap at 256: 250 + 10 gives 4 and 5 - 10 gives 251. ShadeAdd leaves 255
// alone and ShadeSub leaves 0 alone, while AddColour spares nothing, so its 255 becomes 9.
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
            // The source byte only has to differ from the transparent 0; the result comes from the
            // destination byte and the amount.
            Put(src(), static_cast<uint16_t>(i), 1);
            Put(dst(), static_cast<uint16_t>(i), c.before[i]);
        }
        Put(src(), 3, 0); // transparent: the destination keeps its byte
        Put(dst(), 3, 77);
        // The arguments are source x and y, destination x and y, width, height, source pitch, the
        // two segments, the transparent value and the amount.
        c.blit(0, 0, 0, 0, 4, 1, 320, src(), dst(), 0, 10);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(At(dst(), static_cast<uint16_t>(i)), c.after[i]) << c.name << " " << i;
        EXPECT_EQ(At(dst(), 3), 77) << c.name;
    }
}

// The pitch of 100 applies to the source alone, so (5, 2) lies at 205; the destination rows are
// 320 bytes apart. The second pixel holds 3, the transparent value, and leaves the destination at
// 0.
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
    // Drawn from the top down, row 0's value would be carried along and all three rows would end
    // as 1.
    BlitTransparent(0, 0, 0, 1, 1, 3, 320, src(), src(), 0);
    EXPECT_EQ(At(src(), 320 * 1), 1);
    EXPECT_EQ(At(src(), 320 * 2), 2);
    EXPECT_EQ(At(src(), 320 * 3), 3);
}

TEST_F(PagesTest, BlitWordsCopiesTwoBytesPerWidthUnit) {
    for (int i = 0; i < 6; ++i)
        Put(src(), static_cast<uint16_t>(i), static_cast<uint8_t>(i + 1));
    // Width 2 moves four bytes, to 100..103; source byte 4 holds 5, so a longer copy would show at
    // 104.
    BlitWords(0, 0, 100, 0, 2, 1, 320, src(), dst());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(At(dst(), static_cast<uint16_t>(100 + i)), i + 1);
    EXPECT_EQ(At(dst(), 104), 0);
}

TEST_F(PagesTest, MoveBytesCopiesExactlyCountBytes) {
    for (int i = 0; i < 8; ++i)
        Put(src(), static_cast<uint16_t>(i), 0xEE);
    // A count of 0 must copy nothing, and the odd count 7 must not be rounded up to whole words.
    MoveBytes({src(), 0}, {dst(), 0}, 0);
    EXPECT_EQ(At(dst(), 0), 0);
    MoveBytes({src(), 0}, {dst(), 0}, 7);
    EXPECT_EQ(At(dst(), 6), 0xEE);
    EXPECT_EQ(At(dst(), 7), 0);
}

// The three mask words are (1, 0), (0, 1) and (2, 1). Only the first passes: its even byte is
// exactly 1, while 2 does not count as set. Words that fail are written as zeros and do not keep
// their 99.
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
    // Offsets 320 up to 960 are rows 1 and 2. The shift runs across the end of a row, so the last
    // 16 columns of row 1 are filled from the start of row 2.
    ShiftRuns(dst(), 320, 16, 152, 960);
    EXPECT_EQ(At(dst(), 320 + 0), 0);   // columns 0..15 are not moved
    EXPECT_EQ(At(dst(), 320 + 16), 32); // byte 16 takes byte 32
    EXPECT_EQ(At(dst(), 320 + 303), static_cast<uint8_t>(319));
    EXPECT_EQ(At(dst(), 320 + 304), 0); // 304.. take bytes 0.. of row 2
    EXPECT_EQ(At(dst(), 640 + 16), 32);
}

// The blitters against a byte-at-a-time model of them, on pages filled with noise: rows that
// wrap at 64 KiB or not, widths around the 16 bytes moved at once, a page onto itself shifted
// either way, and video memory as the destination, whose bus time must come out the same.
TEST_F(PagesTest, BlittersGiveWhatTheyGiveByteByByteAndChargeTheSameBusTime) {
    AllocScreen3();
    using Image = std::vector<uint8_t>;
    // Takes the whole 64 KiB, so that a byte written outside the rectangle is found too. It copies
    // through the raw pointer and charges no bus time, which matters because image(to) is called
    // between the two readings of pc::Now().
    auto image = [&](uint16_t seg) {
        Image m(65536);
        const pc::Segment s = pc::Resolve(seg);
        std::copy(s.linear, s.linear + 65536, m.begin());
        return m;
    };
    // The fixed seed gives the same rounds on every run, so the round number in a failure message
    // is enough to find it again.
    uint32_t seed = 1;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped before the remainder is taken.
        return (seed >> 8) % range;
    };
    using Blit = void (*)(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t,
                          uint16_t, uint16_t, uint8_t, uint8_t);
    // Which rule, as the model's: 0 copy, 1 shade add, 2 add, 3 shade sub.
    const std::pair<Blit, int> blits[] = {
        {[](uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint16_t e, uint16_t f, uint16_t g,
            uint16_t h, uint16_t i, uint8_t t,
            uint8_t) { BlitTransparent(a, b, c, d, e, f, g, h, i, t); },
         0},
        {BlitShadeAdd, 1},
        {BlitAddColour, 2},
        {BlitShadeSub, 3},
    };
    // The order matters to the choice below: the source comes from the first three, the
    // destination from the last three or the source itself. Video memory is therefore only a
    // destination here.
    const uint16_t pages[] = {src(), dst(), Screen3.Segment, pc::kVideoSegment};
    // Runs of bytes the rules treat apart: transparent candidates, the spared 0 and 255.
    const uint8_t kValues[] = {0, 1, 255, 2, 254, 128};
    for (int round = 0; round < 400; ++round) {
        for (const uint16_t page : pages)
            for (uint32_t i = 0; i < 65536; i += 4)
                std::memset(pc::Resolve(page).linear + i, kValues[next(6)], 4);
        // The four rules take turns, 100 rounds each.
        const auto& [blit, rule] = blits[round % 4];
        const uint16_t from = pages[next(3)];
        const uint16_t to = next(3) == 0 ? from : pages[1 + next(3)];
        uint16_t w = static_cast<uint16_t>(1 + next(50)), h = static_cast<uint16_t>(1 + next(6));
        uint16_t pitch = next(2) ? 320 : static_cast<uint16_t>(w + next(40));
        uint16_t sx = static_cast<uint16_t>(next(330)), sy = static_cast<uint16_t>(next(210));
        // Half the time the destination lies within 20 columns of the source, and half the time
        // within one row, so a page blitted onto itself overlaps in either direction. A negative
        // result wraps to a high 16-bit coordinate.
        uint16_t dx = static_cast<uint16_t>(next(2) ? sx + next(40) - 20 : next(330));
        uint16_t dy = static_cast<uint16_t>(next(2) ? sy + next(3) - 1 : next(210));
        if (round % 50 == 7) { // one row of thousands of bytes
            w = static_cast<uint16_t>(4000 + next(2000));
            h = 1;
            sx = dx = 0;
            sy = dy = static_cast<uint16_t>(next(10));
        }
        // Row 204 starts at 320 * 204 = 65280, and its column 256 would be offset 65536. With x =
        // 256 - w and the last row at 204, the rectangle ends exactly on the segment's last byte.
        if (round % 10 == 9) { // the bottom rows end where the segments end
            pitch = 320;
            sx = dx = static_cast<uint16_t>(256 - w);
            sy = dy = static_cast<uint16_t>(205 - h);
        }
        const uint8_t transparent = kValues[next(3)], amount = static_cast<uint8_t>(next(256));
        if (w > 320) // a wide row mostly transparent, so that what is left out counts high
            for (uint32_t i = 0; i < w; ++i)
                if (next(10) != 0)
                    pc::Resolve(from).linear[static_cast<uint16_t>(pitch * sy + i)] = transparent;
        // The model.
        Image s = image(from), d = from == to ? s : image(to);
        // For a page blitted onto itself the model must read what it has already written, so
        // source and result share one buffer; otherwise they are separate copies.
        Image& out = from == to ? s : d;
        uint64_t reads = 0, writes = 0;
        const bool srcVideo = from == pc::kVideoSegment, dstVideo = to == pc::kVideoSegment;
        // Rows go from the bottom up and bytes from left to right; with overlapping rectangles
        // another order would give another picture.
        for (int r = h - 1; r >= 0; --r)
            for (int i = 0; i < w; ++i) {
                // Offsets are cut to 16 bits, so a row that passes 65535 goes on at 0 of the same
                // segment.
                const uint16_t so = static_cast<uint16_t>(sx + i + pitch * (sy + r));
                const uint16_t dof = static_cast<uint16_t>(320 * (dy + r) + dx + i);
                const uint8_t b = (from == to ? out : s)[so];
                reads += srcVideo;
                if (b == transparent)
                    continue;
                // In video memory a byte that is drawn costs one write, plus one read when the
                // rule needs the old value. A spared 0 or 255 is still written back and counted.
                // An add of 10 bytes with 4 transparent costs 6 reads and 6 writes.
                const uint8_t o = out[dof];
                reads += dstVideo && rule != 0;
                writes += dstVideo;
                out[dof] = rule == 0   ? b
                           : rule == 1 ? (o == 255 ? o : static_cast<uint8_t>(o + amount))
                           : rule == 2 ? static_cast<uint8_t>(o + amount)
                                       : (o == 0 ? o : static_cast<uint8_t>(o - amount));
            }
        const uint64_t before = pc::Now();
        blit(sx, sy, dx, dy, w, h, pitch, from, to, transparent, amount);
        ASSERT_EQ(image(to), out) << "round " << round << ": " << w << "x" << h << " from " << sx
                                  << "," << sy << " to " << dx << "," << dy;
        // Between ordinary pages both counts are 0, so the blit must take no bus time at all.
        EXPECT_EQ(pc::Now() - before,
                  reads * pc::Profile().videoReadNs + writes * pc::Profile().videoWriteNs)
            << "round " << round;
    }
    // Masked words: any offset and length, into video memory or onto the mask itself.
    for (int round = 0; round < 100; ++round) {
        for (const uint16_t page : pages)
            for (uint32_t i = 0; i < 65536; ++i)
                pc::Resolve(page).linear[i] = static_cast<uint8_t>(next(3));
        const uint16_t mask = Screen3.Segment;
        const uint16_t to = round % 3 == 0 ? mask : round % 3 == 1 ? pc::kVideoSegment : dst();
        const uint16_t offset = static_cast<uint16_t>(next(65536));
        // At most 32767 words are 65534 bytes, less than the segment, so even when the copy writes
        // onto its own mask no mask byte is overwritten before it is tested.
        const uint16_t count = static_cast<uint16_t>(next(2) ? next(40) : next(32768));
        const Image s = image(src()), m = image(mask);
        Image out = image(to);
        for (uint32_t i = 0; i < count; ++i) {
            // The offset may be odd: a word at 65535 has its second byte at 0.
            const uint16_t o = static_cast<uint16_t>(offset + 2 * i);
            const bool pass = m[o] == 1;
            out[o] = pass ? s[o] : 0;
            out[static_cast<uint16_t>(o + 1)] = pass ? s[static_cast<uint16_t>(o + 1)] : 0;
        }
        const uint64_t before = pc::Now();
        CopyMaskedWords(src(), mask, to, count, offset);
        ASSERT_EQ(image(to), out) << "round " << round << ": " << count << " at " << offset;
        // Both bytes of each word are written whether it passes or is zeroed, so the cost depends
        // on the count and not on the mask.
        EXPECT_EQ(pc::Now() - before,
                  to == pc::kVideoSegment ? 2ull * count * pc::Profile().videoWriteNs : 0)
            << "round " << round;
    }
}

TEST_F(PagesTest, ClearScreensSkipsPagesThatAreNotAllocated) {
    Put(src(), 5, 1);
    // Freeing sets the segment to 0, which is a real address at the bottom of memory; clearing
    // must skip the page, not write there.
    FreeScreen2();
    ClearScreens();
    EXPECT_EQ(At(src(), 5), 0);
    EXPECT_EQ(Screen2.Segment, 0);
    EXPECT_EQ(Screen2.Allocated, 0);
}

TEST_F(PagesTest, HeapOverflowIsRunTimeError203) {
    // The loop has no exit of its own: only the run-time error ends the program, and Run returns
    // its number.
    const int code = Run([] {
        for (;;)
            AllocScreen3();
    });
    EXPECT_EQ(code, 203);
    EXPECT_NE(host.out.find("Runtime error 203 at AllocScreen3"), std::string::npos);
}

// Size 0 still takes one paragraph, and 64000 takes 64000 / 16 + 1 = 4001, so the free memory
// falls by 64016 bytes.
TEST_F(PagesTest, DosAllocAsksForSizeDiv16PlusOneParagraphs) {
    for (const auto& [size, paragraphs] : {std::pair<uint16_t, uint32_t>{0, 1}, {64000, 4001}}) {
        const uint32_t before = DosMaxAvail();
        // The pointer starts as 1:1 so that a zero found afterwards was written by DosAlloc.
        FarPtr p{1, 1};
        EXPECT_EQ(DosAlloc(p, size), 0);
        EXPECT_EQ(p.Offset, 0);
        EXPECT_EQ(DosMaxAvail(), before - paragraphs * 16);
    }
    FarPtr p{1, 1};
    // Takes blocks until one fails; p is reused, so after the loop it holds what the failed call
    // left.
    while (DosAlloc(p, 64000) == 0) {
    }
    EXPECT_EQ(p.Segment, 0); // nil on failure
    EXPECT_EQ(DosAlloc(p, 64000), pc::kErrInsufficientMemory);
}

} // namespace
