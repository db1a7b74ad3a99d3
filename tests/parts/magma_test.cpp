// The magma animation, its missing-files screen, and the 8 x 8 text writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "parts/magma.h"
#include "parts/parts.h"
#include "parts/text8.h"
#include "platform/host_link.h"
#include "platform/memory.h"
#include "platform/vga.h"
#include "screens/rom_font.h"
#include "settings/demo_settings.h"
#include "shell/defaults.h"
#include "tests/support/machine_fixture.h"
#include "video/pages.h"
#include "video/pictures.h"
#include "video/vga_core.h"

namespace {

using test::MachineTest;

// A .TAC picture with an n-byte header, palette byte i = palette(i) and pixel(x, y).
std::vector<uint8_t> Tac(uint8_t n, const std::function<uint8_t(int)>& palette,
                         const std::function<uint8_t(int, int)>& pixel) {
    // Header bytes keep the filler 0xCC, so a loader that failed to skip all n of them would put
    // 0xCC into the palette and shift the pixels.
    std::vector<uint8_t> bytes(1 + n + 768 + 64000, 0xCC);
    bytes[0] = n;
    for (int i = 0; i < 768; ++i)
        bytes[1 + n + i] = palette(i);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            bytes[1 + n + 768 + 320 * y + x] = pixel(x, y);
    return bytes;
}

// One colour all over under an all-black palette, with no header bytes: 1 + 768 + 64000 bytes in
// the file.
std::vector<uint8_t> Plain(uint8_t colour) {
    return Tac(
        0, [](int) { return 0; }, [colour](int, int) { return colour; });
}

uint8_t Video(int x, int y) { return pc::Vga().linear[static_cast<size_t>(320 * y + x)]; }

class MagmaTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        LoadDefaults();
        LoadRomFont();
        DemoSettings.LittleMusic = 0;
        WriteFile("Magma.TIT", Plain(0));
        WriteFile("CLOUDS.TAC", Plain(5));
    }
    // Frame f: header of f bytes, palette entry 1 = (f, f + 1, f + 2), rows 0..91 colour 200
    // (never shown), rows 92..199 colour 101 + f.
    void WriteFrames() {
        // The header length varies with f, so each file has its palette and pixels at a different
        // offset. The band colour 101 + f tells which frame is on screen, and frame 4, for
        // instance, carries (4, 5, 6) in entry 1.
        for (int f = 0; f < 10; ++f)
            WriteFile(
                "ANIM1-" + std::to_string(f) + ".TAC",
                Tac(
                    static_cast<uint8_t>(f),
                    [f](int i) { return i >= 3 && i < 6 ? static_cast<uint8_t>(f + i - 3) : 0; },
                    [f](int, int y) { return static_cast<uint8_t>(y < 92 ? 200 : 101 + f); }));
    }
};

TEST_F(MagmaTest, AFrameLoadsItsPaletteAndRows92To199Only) {
    WriteFile("F.TAC", Tac(
                           7, [](int i) { return static_cast<uint8_t>(i % 64); },
                           [](int x, int y) { return static_cast<uint8_t>(x + 3 * y); }));
    // The mode is set before the fill, and the DAC then holds the default palette that the last
    // check compares against.
    SetVideoMode(0x13);
    // 0x55 marks the rows the loader must leave alone: 0..91 still hold it afterwards.
    pc::FillBytes(pc::kVideoSegment, 0, 0x55, 64000);
    LoadAnimFrame("F.TAC", pc::kVideoSegment);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(Video(x, y), y < 92 ? 0x55 : static_cast<uint8_t>(x + 3 * y))
                << x << "," << y;
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(TargetPalette[i], i % 64);
    // The file's entry 1 is palette bytes 3, 4 and 5. Finding them in the DAC would mean that the
    // loader had gone past TargetPalette.
    const pc::DacColour entry1 = pc::Vga().dac[1]; // the DAC keeps the default palette
    EXPECT_FALSE(entry1.r == 3 && entry1.g == 4 && entry1.b == 5);
}

TEST_F(MagmaTest, AFrameShortOfItsPixelsEndsTheProgramWithTheReadError) {
    std::vector<uint8_t> bytes = Plain(1);
    // One pixel byte is cut off: 64768 bytes remain of 64769.
    bytes.resize(1 + 768 + 63999);
    WriteFile("SHORT.TAC", bytes);
    EXPECT_EQ(Run([] { LoadAnimFrame("SHORT.TAC", pc::kVideoSegment); }), 100);
}

TEST_F(MagmaTest, WithoutAPressTheAnimationShows220FramesUnderFrame0sPalette) {
    WriteFrames();
    std::vector<uint8_t> shown; // band colour at each hand-off, repeats dropped
    host.onFrame = [&](uint64_t) {
        // Row 150 lies in the band the frames draw. Values outside 101..110 belong to the screens
        // around the animation and are skipped. Neighbouring frames differ in colour, so dropping
        // repeats loses no frame.
        const uint8_t v = Video(10, 150);
        if (v >= 101 && v <= 110 && (shown.empty() || shown.back() != v))
            shown.push_back(v);
    };
    EXPECT_EQ(Run(RunMagma), 0);
    // The last frame may be loaded with no hand-off after it, so it is taken from video memory
    // once the part has returned.
    if (shown.empty() || shown.back() != Video(10, 150)) // the last load ends the part
        shown.push_back(Video(10, 150));
    // 220 frames are 22 rounds of the ten files. Index 219 is file 9, which is why the final
    // colour is 101 + 9 = 110.
    ASSERT_EQ(shown.size(), 220u);
    for (size_t i = 0; i < shown.size(); ++i)
        ASSERT_EQ(shown[i], 101 + i % 10) << i;
    EXPECT_EQ(Video(10, 150), 110);
    for (int y = 0; y < 92; ++y) // the frames' upper rows never reach the screen
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(Video(x, y), 0);
    // Frame 0's entry 1 is (0, 1, 2). Frame 9 was loaded last with (9, 10, 11) in its file, yet
    // those never replace it here.
    EXPECT_EQ(pc::Vga().dac[1].r, 0);
    EXPECT_EQ(pc::Vga().dac[1].g, 1);
    EXPECT_EQ(pc::Vga().dac[1].b, 2);
}

TEST_F(MagmaTest, APressEndsTheAnimationAfterTheFrameBeingLoaded) {
    WriteFrames();
    size_t seen = 0, afterPress = 0;
    uint8_t last = 0;
    bool pressed = false;
    host.onFrame = [&](uint64_t) {
        const uint8_t v = Video(10, 150);
        if (v < 101 || v > 110 || v == last)
            return;
        last = v;
        ++seen;
        // Counted before the press is made, so the 25th frame itself is not taken as one that came
        // after it.
        afterPress += pressed;
        if (seen == 25 && !pressed) {
            pc::InjectMouseButton(true);
            pressed = true;
        }
    };
    EXPECT_EQ(Run(RunMagma), 0);
    // A frame loaded after the last hand-off was not seen by the hook. It counts towards the
    // single frame that may still follow the press.
    const bool finalIsNew = Video(10, 150) != last;
    EXPECT_TRUE(pressed);
    EXPECT_LE(afterPress + finalIsNew, 1u);
}

TEST_F(MagmaTest, AnyMissingFrameShowsTheSameListOfAllTenAndAPressReturns) {
    std::vector<uint8_t> first;
    // The first, a middle and the last file are left out in turn, so the result cannot depend on
    // where the search for files stops.
    for (const int missing : {0, 4, 9}) {
        for (int f = 0; f < 10; ++f) {
            const std::string name = "ANIM1-" + std::to_string(f) + ".TAC";
            // Files of the previous round are removed first; otherwise the one to be missing now
            // would still be there.
            std::filesystem::remove(dataDir / name);
            if (f != missing)
                WriteFile(name, {0}); // only its existence is checked
        }
        pc::InjectMouseButton(true); // held: every hold ends at once, the screen too
        EXPECT_EQ(Run(RunMagma), 0) << missing;
        const std::vector<uint8_t> screen(pc::Vga().linear.begin(),
                                          pc::Vga().linear.begin() + 64000);
        if (first.empty())
            first = screen;
        EXPECT_EQ(screen, first) << missing;
    }
    // Ten name lines at y = 60, 70, ..., 150, each inked in colours 21..28 and each different
    // (the digit); the last line is all colour 25.
    const auto band = [&](int y) {
        // DrawText8 puts glyph row 0 one row below its y, so a line of text at y occupies rows y +
        // 1 to y + 8.
        return std::vector<uint8_t>(first.begin() + 320 * (y + 1), first.begin() + 320 * (y + 9));
    };
    for (int f = 0; f < 10; ++f) {
        const std::vector<uint8_t> line = band(60 + 10 * f);
        EXPECT_TRUE(
            std::any_of(line.begin(), line.end(), [](uint8_t v) { return v >= 21 && v <= 28; }));
        // Compares with the line above, ten rows up. Equal bands would mean that the same name was
        // printed twice.
        if (f > 0) {
            EXPECT_NE(line, band(50 + 10 * f));
        }
    }
    const std::vector<uint8_t> last = band(190);
    EXPECT_TRUE(std::all_of(last.begin(), last.end(), [](uint8_t v) { return v == 0 || v == 25; }));
    // A blank band would pass the check above, so some ink is required as well.
    EXPECT_TRUE(std::count(last.begin(), last.end(), 25) > 0);
}

// ---- DrawText8 ----

class DrawText8Test : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        AllocScreen1();
        // With an empty font, only glyph bits a test sets itself can draw ink. The page is filled
        // with 7 so that both ink and cleared pixels, which become 0, stand out.
        std::fill(std::begin(RomFont), std::end(RomFont), 0);
        pc::FillBytes(Screen1.Segment, 0, 7, 64000);
    }
    uint8_t At(int x, int y) {
        return pc::ReadByte(Screen1.Segment, static_cast<uint16_t>(320 * y + x));
    }
    // The page's columns that hold something other than the background 7.
    std::vector<int> ChangedColumns() {
        std::vector<int> columns;
        for (int x = 0; x < 320; ++x)
            for (int y = 0; y < 200; ++y)
                if (At(x, y) != 7) {
                    // One changed pixel is enough for a column, and the break keeps the list in
                    // ascending order without duplicates.
                    columns.push_back(x);
                    break;
                }
        return columns;
    }
};

// Glyph column g of cell c lands at x + 8c + (g + 1) % 8, so column 7 turns round to the front of
// its own cell: in cell 1 it shows at x + 8. In cell 0 that place stays empty.
TEST_F(DrawText8Test, EachCellShowsGlyphColumnsShiftedRightByOne) {
    struct Case {
        int cell, glyphColumn;
        std::vector<int> columns; // lit, relative to x
    };
    const Case cases[] = {
        {0, 0, {1}}, {0, 6, {7}}, {0, 7, {}}, // the first cell's column 0 shows nothing
        {1, 7, {8}}, {1, 0, {9}}, {1, 6, {15}},
    };
    for (const Case& c : cases) {
        pc::FillBytes(Screen1.Segment, 0, 7, 64000);
        // A glyph is 8 bytes, one per row, with bit 0x80 as its leftmost column. The same bit in
        // each row gives a vertical line.
        for (int j = 0; j < 8; ++j)
            RomFont[8 * 'a' + j] = static_cast<uint8_t>(0x80 >> c.glyphColumn);
        const std::string text = c.cell == 0 ? "a" : " a"; // ' ' has an empty glyph here
        DrawText8(text, 100, 50, 240, 3, Screen1.Segment, 0);
        std::vector<int> expected;
        for (int column : c.columns)
            expected.push_back(100 + column);
        EXPECT_EQ(ChangedColumns(), expected) << c.cell << " " << c.glyphColumn;
        for (int column : expected) {
            // Glyph row j - 1 has colour 240 + 3j cut to a byte: j = 5 gives 255 and j = 6 gives
            // 258 - 256 = 2.
            const uint8_t colours[8] = {243, 246, 249, 252, 255, 2, 5, 8}; // wraps at 256
            for (int j = 1; j <= 8; ++j)
                EXPECT_EQ(At(column, 50 + j), colours[j - 1]);
            EXPECT_EQ(At(column, 50), 7);
            EXPECT_EQ(At(column, 59), 7);
        }
    }
}

TEST_F(DrawText8Test, OpaqueClearsTheCellsBoxAndTransparentWritesOnlyInk) {
    RomFont[8 * 'a' + 2] = 0x40; // glyph row 3, glyph column 1: screen column x + 2
    for (const uint8_t opaque : {0, 1}) {
        pc::FillBytes(Screen1.Segment, 0, 7, 64000);
        DrawText8("aa", 10, 20, 20, 1, Screen1.Segment, opaque);
        int ink = 0, cleared = 0, kept = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const uint8_t v = At(x, y);
                ink += v == 23;
                cleared += v == 0;
                kept += v == 7;
            }
        EXPECT_EQ(At(12, 23), 23);
        EXPECT_EQ(At(20, 23), 23);
        EXPECT_EQ(ink, 2);
        // Two cells of 8 x 8 are 128 pixels, less the two inked ones: 126. Column 10 is cleared
        // too, although the first cell never shows ink there.
        EXPECT_EQ(cleared, opaque ? 16 * 8 - 2 : 0) << int(opaque); // rows 21..28, columns 10..25
        EXPECT_EQ(kept, 64000 - ink - cleared);
        EXPECT_EQ(At(26, 23), 7);
        EXPECT_EQ(At(10, 29), 7);
    }
}

TEST_F(DrawText8Test, AnEmptyTextDrawsNothing) {
    // The opaque flag is on, so even a box cleared for no characters would be noticed.
    DrawText8("", 0, 0, 20, 1, Screen1.Segment, 1);
    EXPECT_TRUE(ChangedColumns().empty());
}

} // namespace
