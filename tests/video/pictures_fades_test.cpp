// Picture and palette files, and the fades and rotations on the DAC.
#include <gtest/gtest.h>

#include "platform/memory.h"
#include "shell/defaults.h"
#include "tests/support/mode13_fixture.h"
#include "video/fades.h"
#include "video/pages.h"
#include "video/pictures.h"
#include "video/vga_core.h"

namespace {

using test::Mode13Test;

// A .TAC picture with an n-byte header, palette entry i = (i % 64, 1, 2) and pixel p = p % 251.
std::vector<uint8_t> Picture(uint8_t n, size_t cut = 0) {
    // The length byte does not count itself, so the palette starts at offset 1 + n. The 0xEE
    // filler exceeds any palette value here (at most 63), so header bytes taken for palette
    // entries would show.
    std::vector<uint8_t> bytes(1 + n, 0xEE);
    bytes[0] = n;
    for (int i = 0; i < 256; ++i)
        bytes.insert(bytes.end(), {static_cast<uint8_t>(i % 64), 1, 2});
    for (int p = 0; p < 64000; ++p)
        bytes.push_back(static_cast<uint8_t>(p % 251));
    // Dropping bytes from the end shortens the pixel data first; the palette stays whole while cut
    // is at most 64000.
    bytes.erase(bytes.end() - static_cast<std::ptrdiff_t>(cut), bytes.end());
    return bytes;
}

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb Dac(uint8_t i) {
    // Writing the index to the read port 0x3C7 selects the entry; successive reads of 0x3C9 then
    // return red, green and blue, so the order of the three reads matters.
    PortOut(0x3C7, i);
    const uint8_t r = PortIn(0x3C9), g = PortIn(0x3C9), b = PortIn(0x3C9);
    return {r, g, b};
}

class PicturesTest : public Mode13Test {
protected:
    PicturesTest() : Mode13Test(1) {}
};

TEST_F(PicturesTest, HeaderLengthPlacesPaletteAndPixels) {
    // The two extremes of the length byte put the palette at offset 1 and at offset 256.
    for (const uint8_t n : {uint8_t{0}, uint8_t{255}}) {
        WriteFile("P.TAC", Picture(n));
        // The picture's own entry 7 is (7, 1, 2), so a load that wrote to the DAC would change
        // this marker's red and blue.
        SetDacEntry(7, 1, 1, 1);
        LoadPicture("p.tac", Screen1.Segment);
        EXPECT_EQ(TargetPalette[3 * 70], 70 % 64) << "n = " << int(n);
        EXPECT_EQ(TargetPalette[3 * 70 + 2], 2);
        EXPECT_EQ(pc::ReadByte(Screen1.Segment, 63999), 63999 % 251);
        EXPECT_EQ(Dac(7), (Rgb{1, 1, 1})); // loading never touches the DAC
    }
}

TEST_F(PicturesTest, MissingAndShortFilesAreRunTimeErrors) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int code;
        const char* report;
    } cases[] = {
        {"GONE.TAC", {}, 2, "Runtime error 2 at LoadPicture(GONE.TAC)"},
        {"SHORT.TAC", Picture(0, 1), 100, "Runtime error 100 at LoadPicture(SHORT.TAC)"},
        {"HEADER.TAC", {200, 1, 2, 3}, 100, "Runtime error 100 at LoadPicture(HEADER.TAC)"},
    };
    for (const Case& c : cases) {
        // An empty byte list stands for a file that is not written at all, which gives code 2
        // rather than the 100 of a file that ends early.
        if (!c.bytes.empty())
            WriteFile(c.name, c.bytes);
        // Clearing the output keeps a report from the previous case from satisfying the search
        // below.
        host.out.clear();
        EXPECT_EQ(Run([&] { LoadPicture(c.name, Screen1.Segment); }), c.code) << c.name;
        EXPECT_NE(host.out.find(c.report), std::string::npos) << host.out;
    }
}

TEST_F(PicturesTest, PaletteFileUsesItsFirst768Bytes) {
    // One byte too many: a loader taking the last 768 bytes instead of the first would put 60, not
    // 9, at index 767.
    std::vector<uint8_t> bytes(769, 5);
    bytes[767] = 9;
    bytes[768] = 60;
    WriteFile("X.PAL", bytes);
    LoadPalette("X.PAL");
    EXPECT_EQ(TargetPalette[767], 9);
    EXPECT_EQ(Run([] { LoadPalette("NONE.PAL"); }), 2);
}

TEST_F(PicturesTest, SetTargetEntryChangesOnlyItsThreeBytes) {
    std::fill(std::begin(TargetPalette), std::end(TargetPalette), 0);
    // Entry 255 fills bytes 765 to 767, the end of the palette; byte 764 is the blue of entry 254.
    SetTargetEntry(255, 1, 2, 3);
    EXPECT_EQ(TargetPalette[764], 0);
    EXPECT_EQ(TargetPalette[765], 1);
    EXPECT_EQ(TargetPalette[767], 3);
}

TEST_F(PicturesTest, FadeInRaisesTowardsTheTargetAndNeverLowers) {
    BlackPalette();
    SetTargetEntry(1, 63, 10, 0);
    // This must follow BlackPalette, so that entry 2 starts above its target of 20.
    SetDacEntry(2, 40, 40, 40);
    SetTargetEntry(2, 20, 20, 20);
    FadeInStep();
    EXPECT_EQ(Dac(1), (Rgb{1, 1, 0}));
    // Counting from 1 includes the step already taken: after ten steps both red and green are at
    // 10, and green has reached its target.
    for (int i = 1; i < 10; ++i)
        FadeInStep();
    EXPECT_EQ(Dac(1), (Rgb{10, 10, 0}));
    for (int i = 10; i < 63; ++i)
        FadeInStep();
    EXPECT_EQ(Dac(1), (Rgb{63, 10, 0}));
    EXPECT_EQ(Dac(2), (Rgb{40, 40, 40}));
}

TEST_F(PicturesTest, FadeOutAndRangesStopAtTheirLimits) {
    SetDacEntry(1, 1, 63, 0);
    FadeOutStep();
    EXPECT_EQ(Dac(1), (Rgb{0, 62, 0}));
    // Red is already at the 6-bit maximum and must stay at 63, while the other two components rise
    // by one.
    SetDacEntry(2, 63, 62, 0);
    FadeUpRange(2, 2);
    EXPECT_EQ(Dac(2), (Rgb{63, 63, 1}));
    // Stepping down does not undo the step up: red was held at 63, so it ends at 62 instead of its
    // initial 63.
    FadeDownRange(2, 2);
    EXPECT_EQ(Dac(2), (Rgb{62, 62, 0}));
    EXPECT_EQ(Dac(1), (Rgb{0, 62, 0}));
}

TEST_F(PicturesTest, RotationsMoveTheRangeAndSpareItsNeighbours) {
    const Rgb a{1, 0, 0}, b{2, 0, 0}, c{3, 0, 0}, outside{9, 9, 9};
    auto set = [&] {
        SetDacEntry(0, outside.r, outside.g, outside.b);
        SetDacEntry(1, a.r, a.g, a.b);
        SetDacEntry(2, b.r, b.g, b.b);
        SetDacEntry(3, c.r, c.g, c.b);
        SetDacEntry(4, outside.r, outside.g, outside.b);
    };
    set();
    // The last entry wraps to the front: a, b, c becomes c, a, b.
    RotatePalette(1, 3);
    EXPECT_EQ(Dac(1), c);
    EXPECT_EQ(Dac(2), a);
    EXPECT_EQ(Dac(3), b);
    EXPECT_EQ(Dac(0), outside);
    set();
    // The opposite direction, from the same restored start: a, b, c becomes b, c, a.
    RotatePaletteDown(1, 3);
    EXPECT_EQ(Dac(1), b);
    EXPECT_EQ(Dac(2), c);
    EXPECT_EQ(Dac(3), a);
    EXPECT_EQ(Dac(4), outside);
    set();
    // A range of one entry has nothing to move, and the entry must survive.
    RotatePalette(2, 2);
    EXPECT_EQ(Dac(2), b);
}

TEST_F(PicturesTest, RotateTargetPaletteWrapsItsRangeOnly) {
    for (int i = 0; i < 4; ++i)
        SetTargetEntry(static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0, 0);
    SetDacEntry(1, 50, 50, 50);
    // Reds 0, 1, 2 become 2, 0, 1, read at every third byte; index 9 is entry 3, just outside the
    // range.
    RotateTargetPalette(0, 2);
    EXPECT_EQ(TargetPalette[0], 2);
    EXPECT_EQ(TargetPalette[3], 0);
    EXPECT_EQ(TargetPalette[6], 1);
    EXPECT_EQ(TargetPalette[9], 3);
    EXPECT_EQ(Dac(1), (Rgb{50, 50, 50}));
}

} // namespace
