// SCR.TAC, the credits font: not a .TAC picture but a 16-colour planar sheet of 16 x 16
// glyph cells, coloured from the default EGA palette as sunset chrome with a white top edge
// and a dark grey drop shadow.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content/parts/parts.h"
#include "content/parts/parts_util.h"

namespace content::parts {

namespace {

constexpr int kHeaderBytes = 104;
constexpr int kRowBytes = 160; // four planes of 40 bytes

// The default 16-colour palette of mode 0Dh, for the review.
constexpr uint32_t kEga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The glyph cells, row by row; U+0000 marks the blank cell and unused cells.
const std::array<std::u32string, 4> kGlyphRows = {
    U"ABCDEFGHIJKLMNOPQRST",
    U"UVWXYZ1234567890&\"'(",
    U"-_)+=/\\<>:!,;.*%?",
    U"\u00B2\u00E8\u00E9\u2591\u2592\u2593\u207F\u25A0",
};

using Cell = std::array<std::array<uint8_t, 16>, 16>; // [row][column] EGA colours

// Chrome from the top of the letter down: white, yellow, light red, red, magenta.
uint8_t ChromeAt(int row) {
    constexpr uint8_t kRows[16] = {15, 15, 14, 14, 14, 14, 12, 12, 12, 4, 4, 4, 5, 5, 5, 5};
    return kRows[std::clamp(row, 0, 15)];
}

Cell ShadeInk(const std::array<std::array<bool, 16>, 16>& ink) {
    Cell cell{};
    auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < 16 && y < 16 && ink[y][x]; };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            if (at(x, y))
                cell[y][x] = at(x, y - 1) ? ChromeAt(y) : 15;
            else if (at(x - 1, y - 1))
                cell[y][x] = 8;
        }
    return cell;
}

// Shade blocks and the square are drawn as patterns; everything else comes from DejaVu.
std::array<std::array<bool, 16>, 16> PatternInk(char32_t c) {
    std::array<std::array<bool, 16>, 16> ink{};
    for (int y = 1; y < 14; ++y)
        for (int x = 1; x < 14; ++x) {
            switch (c) {
            case U'\u2591': ink[y][x] = (x % 2 == 0) && (y % 2 == 0); break;
            case U'\u2592': ink[y][x] = (x + y) % 2 == 0; break;
            case U'\u2593': ink[y][x] = !((x % 2 == 0) && (y % 2 == 0)); break;
            default: ink[y][x] = x >= 3 && x <= 11 && y >= 3 && y <= 11; break;
            }
        }
    return ink;
}

std::array<std::array<bool, 16>, 16> FontInk(char32_t c) {
    std::array<std::array<bool, 16>, 16> ink{};
    const Mask m = RenderText(std::u32string(1, c), FontPath("DejaVuSans-Bold.ttf"), 15);
    if (m.width == 0)
        return ink;
    constexpr int kBaseline = 12; // cell row the letters stand on; descenders go below
    constexpr int kMaxWidth = 14; // one column for the shadow
    const double squeeze = m.width > kMaxWidth ? static_cast<double>(m.width) / kMaxWidth : 1.0;
    const int width = std::min(m.width, kMaxWidth);
    const int left = (15 - width) / 2;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < width; ++x) {
            const int my = y - kBaseline + m.baseline;
            // Box-sample the squeezed columns.
            double sum = 0;
            int n = 0;
            for (double sx = x * squeeze; sx < (x + 1) * squeeze - 1e-9; sx += 0.25, ++n)
                sum += m.At(static_cast<int>(sx), my);
            if (n > 0 && sum / n >= 0.45)
                ink[y][left + x] = true;
        }
    return ink;
}

bool IsPattern(char32_t c) {
    return c == U'\u2591' || c == U'\u2592' || c == U'\u2593' || c == U'\u25A0';
}

} // namespace

void GenerateCreditsFont(const Context& ctx) {
    std::vector<uint8_t> pixels(320 * 200, 0);
    for (int r = 0; r < 4; ++r)
        for (size_t c = 0; c < kGlyphRows[r].size(); ++c) {
            const char32_t ch = kGlyphRows[r][c];
            const Cell cell = ShadeInk(IsPattern(ch) ? PatternInk(ch) : FontInk(ch));
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    pixels[static_cast<size_t>(16 * r + y) * 320 + 16 * c + x] = cell[y][x];
        }
    // Planar packing: for each row, plane 0..3, 40 bytes each, leftmost pixel in bit 7.
    std::vector<uint8_t> bytes(kHeaderBytes + 200 * kRowBytes, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const uint8_t colour = pixels[static_cast<size_t>(y) * 320 + x];
            for (int p = 0; p < 4; ++p)
                if (colour & (1 << p))
                    bytes[kHeaderBytes + y * kRowBytes + p * 40 + x / 8] |=
                        static_cast<uint8_t>(0x80 >> (x % 8));
        }
    WriteRaw(ctx, "SCR.TAC", bytes);
    std::vector<uint32_t> review(640 * 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 640; ++x)
            review[static_cast<size_t>(y) * 640 + x] = kEga[pixels[(y / 2) * 320 + x / 2]];
    WriteReviewPng(ctx, "SCR.TAC.png", review, 640, 128);
}

} // namespace content::parts
