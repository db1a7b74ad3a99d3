#include "platform/cp437.h"
#include "platform/font.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

struct Font {
    const char* name;
    const uint8_t* data;
    int height;
    const uint8_t* Glyph(int code) const { return data + code * height; }
    bool Pixel(int code, int x, int y) const { return (Glyph(code)[y] >> (7 - x)) & 1; }
    int Ink(int code) const {
        int n = 0;
        for (int y = 0; y < height; ++y) {
            n += std::popcount(Glyph(code)[y]);
        }
        return n;
    }
    // Ink of a glyph edge as a bit mask: a row gives bit x per column, a column bit y per row.
    uint32_t Row(int code, int y) const { return Glyph(code)[y]; }
    uint32_t Column(int code, int x) const {
        uint32_t bits = 0;
        for (int y = 0; y < height; ++y) {
            bits |= static_cast<uint32_t>(Pixel(code, x, y)) << y;
        }
        return bits;
    }
};

const Font kFonts[] = {{"8x8", &pc::kFont8x8[0][0], 8}, {"8x16", &pc::kFont8x16[0][0], 16}};

bool IsBlankCode(int code) { return code == 0x00 || code == 0x20 || code == 0xFF; }

// Number of separate strokes crossing an edge (1 for a single line, 2 for a double line).
int Runs(uint32_t bits) {
    int runs = 0;
    for (bool prev = false; bits != 0 || prev; bits >>= 1) {
        const bool on = bits & 1;
        runs += on && !prev;
        prev = on;
    }
    return runs;
}

TEST(FontTest, OnlyBlankCodesAreEmptyAndNoTwoGlyphsAreEqual) {
    for (const Font& f : kFonts) {
        std::set<std::vector<uint8_t>> seen;
        for (int code = 0; code < 256; ++code) {
            SCOPED_TRACE(testing::Message() << f.name << " code " << code);
            if (IsBlankCode(code)) {
                EXPECT_EQ(f.Ink(code), 0);
                continue;
            }
            EXPECT_GT(f.Ink(code), 0);
            // The ROM has a separate glyph per code; two equal glyphs mean a character was folded
            // onto another (e.g. a double-line box piece onto its single-line twin).
            EXPECT_TRUE(seen.emplace(f.Glyph(code), f.Glyph(code) + f.height).second);
        }
    }
}

TEST(FontTest, BlockGlyphsFillTheirPartOfTheCell) {
    struct Case {
        int code;
        bool (*inked)(int x, int y, int h);
    };
    const Case cases[] = {
        {0xDB, [](int, int, int) { return true; }},           // full block
        {0xDC, [](int, int y, int h) { return y >= h / 2; }}, // lower half
        {0xDF, [](int, int y, int h) { return y < h / 2; }},  // upper half
        {0xDD, [](int x, int, int) { return x < 4; }},        // left half (bits 7..4)
        {0xDE, [](int x, int, int) { return x >= 4; }},       // right half
    };
    for (const Font& f : kFonts) {
        for (const Case& c : cases) {
            for (int y = 0; y < f.height; ++y) {
                for (int x = 0; x < 8; ++x) {
                    ASSERT_EQ(f.Pixel(c.code, x, y), c.inked(x, y, f.height))
                        << f.name << " code " << c.code << " x " << x << " y " << y;
                }
            }
        }
    }
}

TEST(FontTest, ShadesGetDarkerTowardsTheFullBlock) {
    for (const Font& f : kFonts) {
        SCOPED_TRACE(f.name);
        EXPECT_LT(f.Ink(0xB0), f.Ink(0xB1));
        EXPECT_LT(f.Ink(0xB1), f.Ink(0xB2));
        EXPECT_LT(f.Ink(0xB2), f.Ink(0xDB));
    }
}

// Every box-drawing glyph must carry, on each cell edge, exactly the stroke of the straight line of
// the same weight, so that neighbouring cells join (and nothing where it has no arm).
TEST(FontTest, BoxDrawingEdgesJoinNeighbours) {
    struct Arms {
        int code, up, down, left, right; // 0 none, 1 single, 2 double
    };
    const Arms cases[] = {
        {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0},
        {0xB7, 0, 2, 1, 0}, {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0},
        {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0}, {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0},
        {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1}, {0xC2, 0, 1, 1, 1},
        {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
        {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2},
        {0xCB, 0, 2, 2, 2}, {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2},
        {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1}, {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1},
        {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2}, {0xD6, 0, 2, 0, 1},
        {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
    };
    for (const Font& f : kFonts) {
        SCOPED_TRACE(f.name);
        const int bottom = f.height - 1;
        // Straight lines run from edge to edge with the same stroke at both ends; single lines
        // have one stroke, double lines two.
        const int vline[3] = {0, 0xB3, 0xBA};
        const int hline[3] = {0, 0xC4, 0xCD};
        for (int w = 1; w <= 2; ++w) {
            EXPECT_EQ(Runs(f.Row(vline[w], 0)), w);
            EXPECT_EQ(f.Row(vline[w], 0), f.Row(vline[w], bottom));
            EXPECT_EQ(Runs(f.Column(hline[w], 0)), w);
            EXPECT_EQ(f.Column(hline[w], 0), f.Column(hline[w], 7));
        }
        for (const Arms& a : cases) {
            SCOPED_TRACE(testing::Message() << "code " << a.code);
            EXPECT_EQ(f.Row(a.code, 0), a.up ? f.Row(vline[a.up], 0) : 0);
            EXPECT_EQ(f.Row(a.code, bottom), a.down ? f.Row(vline[a.down], 0) : 0);
            EXPECT_EQ(f.Column(a.code, 0), a.left ? f.Column(hline[a.left], 0) : 0);
            EXPECT_EQ(f.Column(a.code, 7), a.right ? f.Column(hline[a.right], 0) : 0);
        }
    }
}

TEST(Cp437Test, TableIsOneToOneAndKeepsAscii) {
    const std::set<char32_t> distinct(std::begin(pc::kCp437ToUnicode),
                                      std::end(pc::kCp437ToUnicode));
    EXPECT_EQ(distinct.size(), 256u);
    for (int code = 0x20; code < 0x7F; ++code) {
        EXPECT_EQ(pc::kCp437ToUnicode[code], static_cast<char32_t>(code));
    }
    for (int code = 0x80; code < 0x100; ++code) {
        EXPECT_GE(pc::kCp437ToUnicode[code], 0x80u) << code;
    }
}

TEST(Cp437Test, AppendUtf8EncodesEachLengthAtItsBoundaries) {
    struct Case {
        char32_t c;
        std::string utf8;
    };
    const Case cases[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        std::string out = "x";
        pc::AppendUtf8(out, c.c);
        EXPECT_EQ(out, "x" + c.utf8) << static_cast<uint32_t>(c.c);
    }
}

TEST(Cp437Test, Cp437ToUtf8ConvertsScreenText) {
    struct Case {
        std::string cp437, utf8;
    };
    const Case cases[] = {
        {"\xC9\xCD\xBB", "╔═╗"},
        {"\xB0\xB1\xB2\xDB\xDC\xDF", "░▒▓█▄▀"},
        {std::string("A\0B", 3), "A B"}, // 00h shows as blank
        {"\x01\x03\x1F\x7F", "☺♥▼⌂"},
        {"\x80\xE1\xFD\xFF", "Çß²\u00A0"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pc::Cp437ToUtf8(c.cp437), c.utf8);
    }
}

} // namespace
