// The shared tools of the menu group: noise, dithering, canvas, sign font.
#include "content/menu/menu_art.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace content::menu {

// Turns smooth values into palette indices, and draws shapes and small text on an index canvas.
// Noise sums octaves of blended lattice values, each hashed from the seed and the wrapped cell, so
// a point's value does not depend on the order of calls. DitherRamp maps a value in 0..1 to a ramp
// entry using the Bayer threshold of the pixel's position, and Fill does this over a whole
// picture. The canvas shapes and text write through Canvas::Set, which clips at the edges.
double Noise::Lattice(int x, int y) const {
    // The remainder of a negative number is negative in C++, so the period is added and the
    // remainder taken again: -1 with period 256 becomes 255. The period must be above zero.
    x = ((x % period_) + period_) % period_;
    y = ((y % period_) + period_) % period_;
    const uint32_t h =
        Hash(seed_, static_cast<uint32_t>(x), static_cast<uint32_t>(y), kPlaneNoiseKeys);
    // The low 24 bits over their largest value, so both 0 and 1 can occur.
    return static_cast<double>(h & 0xFFFFFF) / 16777215.0;
}

double Noise::At(double x, double y) const {
    // Floor keeps the fraction in 0..1 below zero too: -0.25 is cell -1 with fraction 0.75.
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    // The curve is flat at 0 and 1, so slopes match across cell borders and the lattice shows no
    // creases.
    auto smooth = [](double t) { return t * t * (3.0 - 2.0 * t); };
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    const double a = Lattice(ix, iy), b = Lattice(ix + 1, iy);
    const double c = Lattice(ix, iy + 1), d = Lattice(ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Dividing by the total weight keeps the sum in 0..1: three octaves at gain 0.5 weigh 1 + 0.5 +
// 0.25 = 1.75. At least one octave is needed, or this is 0 / 0. Doubling whole-period shifts keeps
// them whole, so the sum still repeats with the period.
double Noise::Fbm(double x, double y, int octaves, double gain) const {
    double sum = 0, weight = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += weight * At(x, y);
        total += weight;
        weight *= gain;
        x *= 2;
        y *= 2;
    }
    return sum / total;
}

int Bayer4(int x, int y) {
    static constexpr std::array<int, 16> kBayer{0, 8,  2, 10, 12, 4, 14, 6,
                                                3, 11, 1, 9,  15, 7, 13, 5};
    // The mask tiles the table every 4 pixels, negative coordinates included: (5, 2) reads row 2,
    // column 1, which is 11.
    return kBayer[(y & 3) * 4 + (x & 3)];
}

int DitherRamp(double t, int first, int count, int x, int y) {
    // There are count - 1 steps between entries; t outside 0..1 is held at the ramp's ends, so
    // callers may overshoot.
    const double pos = std::clamp(t, 0.0, 1.0) * (count - 1);
    int base = static_cast<int>(pos);
    const double frac = pos - base;
    // For t = 0.5 on 64 entries pos is 31.5, and 8 > threshold + 0.5 holds for thresholds 0 to 7,
    // so half the pixels take the next entry. A fraction of zero never steps up.
    if (frac * 16.0 > Bayer4(x, y) + 0.5)
        ++base;
    return first + std::min(base, count - 1);
}

void Fill(Picture& picture, const std::function<double(int x, int y)>& t, int first, int count) {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            picture.At(x, y) = static_cast<uint8_t>(DitherRamp(t(x, y), first, count, x, y));
}

void Canvas::Rect(int x0, int y0, int x1, int y1, int c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            Set(x, y, c);
}

void Canvas::Map(int x, int y, const std::vector<std::string>& rows,
                 const std::vector<std::pair<char, int>>& legend) {
    // Rows may differ in length. The legend is searched to its end, so with a repeated character
    // the last pair wins.
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            for (const auto& [ch, colour] : legend)
                if (rows[r][c] == ch)
                    Set(x + static_cast<int>(c), y + static_cast<int>(r), colour);
}

namespace {

// The rows of a glyph must be equally long: the width is measured on the first and used to index
// the others.
struct Glyph {
    char ch;
    std::array<const char*, 5> rows;
};

// Hand-drawn 5-row glyphs; '#' is ink. Each glyph's width is the length of its rows.
constexpr std::array<Glyph, 45> kGlyphs{{
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}},
    {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {".##", "#..", "#..", "#..", ".##"}},
    {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}},
    {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'G', {".##", "#..", "#.#", "#.#", ".##"}},
    {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}},
    {'J', {"..#", "..#", "..#", "#.#", ".#."}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}},
    {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
    {'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
    {'O', {".#.", "#.#", "#.#", "#.#", ".#."}},
    {'P', {"##.", "#.#", "##.", "#..", "#.."}},
    {'Q', {".#.", "#.#", "#.#", "##.", ".##"}},
    {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},
    {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'W', {"#...#", "#...#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
    {'Z', {"###", "..#", ".#.", "#..", "###"}},
    {'0', {".#.", "#.#", "#.#", "#.#", ".#."}},
    {'1', {".#", "##", ".#", ".#", ".#"}},
    {'2', {"##.", "..#", ".#.", "#..", "###"}},
    {'3', {"##.", "..#", ".#.", "..#", "##."}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}},
    {'5', {"###", "#..", "##.", "..#", "##."}},
    {'6', {".##", "#..", "###", "#.#", "###"}},
    {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}},
    {'9', {"###", "#.#", "###", "..#", "##."}},
    {' ', {"..", "..", "..", "..", ".."}},
    {'!', {"#", "#", "#", ".", "#"}},
    {'?', {"##.", "..#", ".#.", "...", ".#."}},
    {'.', {".", ".", ".", ".", "#"}},
    {'-', {"..", "..", "##", "..", ".."}},
    {'+', {"...", ".#.", "###", ".#.", "..."}},
    {'\'', {"#", "#", ".", ".", "."}},
    {':', {".", "#", ".", "#", "."}},
    {'/', {"..#", "..#", ".#.", "#..", "#.."}},
}};

// Lowercase letters and other characters without a glyph give nullptr. Measuring and drawing both
// skip them without a gap, which keeps the two in step.
const Glyph* Find(char ch) {
    for (const Glyph& g : kGlyphs)
        if (g.ch == ch)
            return &g;
    return nullptr;
}

} // namespace

int TinyTextWidth(const std::string& text, int sx) {
    int w = 0;
    for (const char ch : text)
        if (const Glyph* g = Find(ch))
            w += static_cast<int>(std::string(g->rows[0]).size()) + 1;
    // Each glyph added one column of spacing and the last is taken off: "AM" is 4 + 6 - 1 = 9
    // wide, or 18 at sx = 2. The max covers text without glyphs.
    return std::max(0, w - 1) * sx;
}

void DrawTinyText(Canvas& canvas, int x, int y, const std::string& text, int colour, int sx,
                  int sy) {
    for (const char ch : text) {
        const Glyph* g = Find(ch);
        if (g == nullptr)
            continue;
        const int w = static_cast<int>(std::string(g->rows[0]).size());
        // Runs over output pixels and divides back to font pixels: at sx = 3, columns 0 to 2 all
        // read font column 0. Blank font pixels leave the canvas as it was.
        for (int r = 0; r < 5 * sy; ++r)
            for (int c = 0; c < w * sx; ++c)
                if (g->rows[r / sy][c / sx] == '#')
                    canvas.Set(x + c, y + r, colour);
        x += (w + 1) * sx;
    }
}

void DrawTinyTextCentred(Canvas& canvas, int cx, int y, const std::string& text, int colour, int sx,
                         int sy) {
    // A width of 9 at cx = 160 covers 156 to 164; an even width of 8 covers 157 to 164, with the
    // extra pixel on the right.
    DrawTinyText(canvas, cx - (TinyTextWidth(text, sx) - 1) / 2, y, text, colour, sx, sy);
}

} // namespace content::menu
