// The fourteen part titles (*.TIT): a logo per part over a background of its own, each lettered
// its own way: cartoon balloon letters, letters of fire, of copper bars, of marble, of chrome, of
// chiselled gold, extruded sign letters, letters of shaded lines, a trail of bobs, a marquee, a
// ransom note and cooling lava, all painted from a distance field of their letters
// (content/menu/logo.h); tiles and balls laid on the cells of a hand-drawn block font. Edge
// pixels take in-between entries of ramps placed for them (a face's ramp starts at its
// outline's colour, a paper's ramp runs to its ink); shadows darken the background along its
// own ramps.
//
// Palette layout shared by the titles (each uses what it needs): 0 black, 1..63 background
// ramp A, 64..95 background ramp B, 96..159 the letters' main ramp, 160..191 and 192..223 two
// more ramps of the logo, 224..239 the credit line, 240 the darkest outline, 241 the credit
// line's shadow, 242..255 single colours of each title. Ramps A and B run from dark to light.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "content/common/lettering.h"
#include "content/common/parallel.h"
#include "content/menu/logo.h"
#include "content/menu/menu_art.h"
#include "content/parts/lemming_art.h"

namespace content::menu {

namespace {

constexpr int kA = 1, kAN = 63, kB = 64, kBN = 32;
constexpr int kL = 96, kLN = 64;
constexpr int kM = 160, kMN = 32;
constexpr int kN = 192, kNN = 32;
constexpr int kSmall = 224, kSmallN = 16;
constexpr int kInk = 240, kCreditShadow = 241, kSpare = 242;
constexpr double kPi = std::numbers::pi;
const Vec3 kFromUpperLeft{-0.55, -0.7, 0.6};

using Stops = std::vector<Rgb6>;

void Ramp(Picture& p, int first, int count, const Stops& stops) {
    SetGradient(p, first, count, stops);
}

void Colour(Picture& p, int index, Rgb6 c) { p.SetColour(index, c.r, c.g, c.b); }

void Put(Picture& p, int x, int y, int colour) {
    if (x >= 0 && y >= 0 && x < 320 && y < 200)
        p.At(x, y) = static_cast<uint8_t>(colour);
}

// The background ramps a shadow may darken along, as (first entry, count), dark to light.
using Ramps = std::vector<std::pair<int, int>>;
const Ramps kBackRamps = {{kA, kAN}, {kB, kBN}};

// Lowers a background pixel towards the dark end of its ramp by `amount` (0..1).
void Dim(Picture& p, int x, int y, double amount, const Ramps& ramps = kBackRamps) {
    if (x < 0 || y < 0 || x >= 320 || y >= 200 || amount <= 0)
        return;
    const int v = p.At(x, y);
    for (const auto& [first, count] : ramps)
        if (v >= first && v < first + count) {
            const double t = static_cast<double>(v - first) / (count - 1) * (1 - amount);
            p.At(x, y) = static_cast<uint8_t>(DitherRamp(t, first, count, x, y));
            return;
        }
}

// A soft shadow of the field's shape, cast (dx, dy) pixels away, over the background.
void Shadow(Picture& p, const Field& f, int dx, int dy, double grow, double soft, double strength,
            const Ramps& ramps = kBackRamps) {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const double s = f.At(x - dx, y - dy) + grow;
            Dim(p, x, y, strength * std::clamp(s / soft + 0.5, 0.0, 1.0), ramps);
        }
}

// A shaded ball in the ramp first..first + count - 1 (dark to light), lit from the upper left;
// its edge pixels take darker entries by their coverage, so the ball needs no outline.
void Ball(Picture& p, double cx, double cy, double r, int first, int count, double gloss = 1.0) {
    for (int y = static_cast<int>(cy - r) - 1; y <= cy + r + 1; ++y)
        for (int x = static_cast<int>(cx - r) - 1; x <= cx + r + 1; ++x) {
            const double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / r;
            const double rr = dx * dx + dy * dy;
            const double cover = std::clamp((1.0 - std::sqrt(rr)) * r + 0.5, 0.0, 1.0);
            if (cover <= 0)
                continue;
            const Vec3 n{dx, dy, std::sqrt(std::max(0.0, 1.0 - rr))};
            const Lit l = Light(n, kFromUpperLeft, 30);
            const double t = (0.12 + 0.7 * l.diffuse + 0.55 * gloss * l.specular) * cover;
            Put(p, x, y, DitherRamp(t, first, count, x, y));
        }
}

// The text set at the largest size that fits the box, inked with its middle at (cx, cy).
Ink TextInk(const std::string& text, TextStyle style, int maxW, int maxH, double cx, double cy) {
    style.pixelHeight = FitSize(text, maxW, maxH, style);
    Ink ink;
    Stamp(ink, FineText(text, style), cx, cy);
    return ink;
}

Field TextField(const std::string& text, TextStyle style, int maxW, int maxH, double cx,
                double cy) {
    return ToField(TextInk(text, style, maxW, maxH, cx, cy));
}

// The inked rows of a field's shape.
std::pair<int, int> Rows(const Field& f) {
    int top = 200, bottom = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (f.At(x, y) > 0) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return {top, bottom};
}

// The makers' credit under the logo, in the small ramp with an outline and a shadow.
void Credit(Picture& p, const Stops& ramp, Rgb6 shadow, int y = 178) {
    Ramp(p, kSmall, kSmallN, ramp);
    Colour(p, kCreditShadow, shadow);
    const Mask m = RenderText("ORVELANDE  -  TAC", {.font = kSansBold, .pixelHeight = 11});
    DrawLettering(p, m, 160 - m.width / 2, y,
                  {.rampFirst = kSmall,
                   .rampCount = kSmallN,
                   .outline = kInk,
                   .shadow = kCreditShadow,
                   .shadowDx = 2,
                   .shadowDy = 2});
}

// Cells of a hand-drawn 5 x 7 block font: '#' is a cell.
const std::vector<std::string>& BlockGlyph(char c) {
    static const std::vector<std::pair<char, std::vector<std::string>>> kGlyphs = {
        {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
        {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
        {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
        {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
        {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
        {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    };
    for (const auto& [ch, rows] : kGlyphs)
        if (ch == c)
            return rows;
    static const std::vector<std::string> kBlank(7, ".....");
    return kBlank;
}

// Calls cell(column, row) for every cell of a word in the block font (one empty column
// between letters), columns counted over the whole word.
int BlockWord(const std::string& word, const std::function<void(int, int)>& cell) {
    int column = 0;
    for (const char c : word) {
        const auto& g = BlockGlyph(c);
        for (int r = 0; r < 7; ++r)
            for (int k = 0; k < 5; ++k)
                if (g[r][k] == '#')
                    cell(column + k, r);
        column += 6;
    }
    return column - 1;
}

// ---- the titles ----

// FUN PART: fat cartoon letters in seven colours bouncing over a sunny lemming country, with
// lemmings on and around them.
void FunPart(Picture& p) {
    Ramp(p, 1, 32, {{10, 30, 60}, {22, 42, 63}, {40, 54, 63}, {56, 62, 63}});           // sky
    Ramp(p, 33, 31, {{2, 10, 2}, {6, 22, 4}, {14, 36, 8}, {28, 50, 12}, {44, 60, 22}}); // hills
    Ramp(p, kB, 16, {{26, 34, 52}, {44, 50, 60}, {58, 61, 63}, {63, 63, 63}});          // clouds
    Ramp(p, kB + 16, 16, {{63, 34, 4}, {63, 48, 8}, {63, 60, 28}, {63, 63, 52}});       // sun
    Colour(p, kInk, {4, 2, 8});
    const std::array<Rgb6, 7> hues = {Rgb6{63, 12, 10}, {63, 36, 0},  {63, 58, 0}, {8, 54, 10},
                                      {0, 46, 62},      {18, 24, 63}, {54, 12, 56}};
    auto rampOf = [](int i) { return kL + 16 * i; }; // seven ramps of 16 from 96 up
    for (int i = 0; i < 7; ++i) {
        const Rgb6 h = hues[i];
        Ramp(p, rampOf(i), 16,
             {{4, 2, 8},
              {h.r * 2 / 5, h.g * 2 / 5, h.b * 2 / 5},
              h,
              {(h.r + 63) / 2, (h.g + 63) / 2, (h.b + 63) / 2},
              {63, 63, 63}});
    }
    // The lemmings' colours, in the spare entries.
    const std::array<std::pair<char, Rgb6>, 12> lemming = {{{'G', {20, 60, 12}},
                                                            {'g', {8, 36, 6}},
                                                            {'B', {24, 32, 63}},
                                                            {'b', {10, 14, 42}},
                                                            {'S', {63, 50, 40}},
                                                            {'s', {46, 30, 24}},
                                                            {'W', {63, 63, 63}},
                                                            {'K', {4, 2, 8}},
                                                            {'R', {60, 8, 8}},
                                                            {'L', {40, 40, 44}},
                                                            {'M', {26, 26, 30}},
                                                            {'C', {56, 44, 10}}}};
    for (size_t i = 0; i < lemming.size(); ++i)
        Colour(p, kSpare + static_cast<int>(i), lemming[i].second);
    auto lemmingColour = [&](char c) {
        for (size_t i = 0; i < lemming.size(); ++i)
            if (lemming[i].first == c)
                return kSpare + static_cast<int>(i);
        return kSpare + 8; // the fire colours of other sprites: red
    };

    Fill(
        p, [](int, int y) { return y / 140.0; }, 1, 32);
    // The sun with a halo of rays.
    for (int y = 0; y < 100; ++y)
        for (int x = 200; x < 320; ++x) {
            const double dx = x - 276.0, dy = y - 34.0, r = std::hypot(dx, dy);
            if (r < 19) {
                Put(p, x, y, DitherRamp(1.0 - r / 24.0 - dy / 60.0, kB + 16, 16, x, y));
            } else if (r < 58) {
                const double a = std::atan2(dy, dx) * 8 / kPi;
                if (a - std::floor(a) < 0.5 && Bayer4(x, y) < 16 * (1.0 - (r - 19) / 39.0))
                    Put(p, x, y, kB + 16 + 12);
            }
        }
    // Cartoon clouds: unions of discs, lit, with a soft outline.
    {
        Ink ink;
        for (const auto [cx, cy, s] : {std::array{52.0, 30.0, 1.0}, std::array{168.0, 16.0, 0.8},
                                       std::array{236.0, 88.0, 0.7}})
            for (const auto [ox, oy, r] :
                 {std::array{-16.0, 4.0, 9.0}, std::array{-4.0, -3.0, 12.0},
                  std::array{10.0, -1.0, 10.0}, std::array{20.0, 5.0, 7.0},
                  std::array{2.0, 7.0, 9.0}})
                StampDisc(ink, cx + ox * s, cy + oy * s, r * s);
        const Field f = ToField(ink, 4);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const double d = f.At(x, y);
                if (d > 0) {
                    const Lit l = Light(Bevel(f, x, y, 6), kFromUpperLeft, 8);
                    Put(p, x, y, DitherRamp(0.25 + 0.75 * l.diffuse, kB, 16, x, y));
                } else if (d > -1.2) {
                    Put(p, x, y, kB);
                }
            }
    }
    // Two rolling hills with a lit rim and a dark edge, flowers on the near one.
    auto nearHill = [](int x) {
        return 150 + static_cast<int>(10 * std::sin(x / 52.0 + 3.0) + 4 * std::sin(x / 17.0));
    };
    for (int layer = 0; layer < 2; ++layer)
        for (int x = 0; x < 320; ++x) {
            const int top =
                layer == 0 ? 124 + static_cast<int>(9 * std::sin(x / 38.0 + 1.0)) : nearHill(x);
            for (int y = top; y < 200; ++y) {
                const double t =
                    (layer == 0 ? 0.55 : 0.85) - (y - top) / 110.0 + (y - top < 3 ? 0.15 : 0.0);
                Put(p, x, y, y == top ? 33 : DitherRamp(t, 33, 31, x, y));
            }
        }
    Rng rng(17);
    for (int i = 0; i < 70; ++i) {
        const int x = rng.Below(320), y = 166 + rng.Below(34);
        const int ramp = rampOf(std::array{0, 2, 5, 6}[rng.Below(4)]);
        Put(p, x, y, ramp + 13);
        Put(p, x, y + 1, 33 + 10);
    }

    // The letters: FUN above PART, each letter its own colour, tilt and bounce, blown up by two
    // and a half pixels so that every corner is round.
    const TextStyle style{.font = kSansBold};
    const int size = FitSize("PART", 236, 62, style);
    struct Placed {
        Field field;
        int ramp;
    };
    std::vector<Placed> letters;
    const std::array<double, 7> tilt = {-0.12, 0.08, -0.05, 0.1, -0.08, 0.06, -0.1};
    const std::array<double, 7> bounce = {-3, 3, -1, 2, -3, 1, 3};
    int n = 0;
    for (const auto& [word, cy] :
         {std::pair{std::string("FUN"), 56.0}, {std::string("PART"), 124.0}}) {
        std::vector<Mask> masks;
        double width = 0;
        for (const char c : word) {
            masks.push_back(FineText(std::string(1, c), {.font = kSansBold, .pixelHeight = size}));
            width += masks.back().width / double{kFine} + 4;
        }
        double x = 160 - width / 2 + 2;
        for (const Mask& m : masks) {
            const double w = m.width / double{kFine};
            Ink ink;
            Stamp(ink, m, x + w / 2, cy + bounce[n], tilt[n]);
            Field f = ToField(ink, 12);
            for (float& d : f.d)
                d += 2.5f;
            letters.push_back({std::move(f), rampOf(n)});
            x += w + 4;
            ++n;
        }
    }
    for (const Placed& l : letters)
        Shadow(p, l.field, 4, 5, 2.5, 1.5, 0.45, {{1, 32}, {33, 31}, {kB, 16}, {kB + 16, 16}});
    for (const Placed& l : letters)
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const double d = l.field.At(x, y);
                if (d <= -2.5)
                    continue;
                if (d <= 0) {
                    Put(p, x, y, kInk);
                    continue;
                }
                const Lit lit = Light(Bevel(l.field, x, y, 8), kFromUpperLeft, 24);
                const double t = 0.25 + 0.55 * lit.diffuse + 0.6 * lit.specular;
                Put(p, x, y, DitherRamp(t * Cover(d), l.ramp, 16, x, y));
            }

    // Lemmings: one waving on top of the U, one walking up the near hill, one floating down
    // under its umbrella.
    auto sprite = [&](const std::string& file, int x, int bottom) {
        for (const parts::LemmingSprite& s : parts::LemmingSprites())
            if (file == s.file)
                for (int r = 0; r < static_cast<int>(s.art.size()); ++r)
                    for (int c = 0; c < static_cast<int>(s.art[r].size()); ++c)
                        if (s.art[r][c] != '.')
                            Put(p, x + c, bottom - static_cast<int>(s.art.size()) + r,
                                lemmingColour(s.art[r][c]));
    };
    const Field& u = letters[1].field;
    int uTop = 200, uLeft = 320, uRight = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (u.At(x, y) > -2.5) {
                uTop = std::min(uTop, y);
                uLeft = std::min(uLeft, x);
                uRight = std::max(uRight, x);
            }
    sprite("16-20.L36", uLeft - 1, uTop);
    sprite("16-20.L28", 26, nearHill(34) + 2);
    sprite("10-14.L24", 22, 84);
    Credit(p, {{63, 63, 63}, {40, 44, 52}, {20, 22, 30}}, {2, 8, 2});
}

// FIRE PLASMA: glowing letters with flames rising from them, grown by the classic fire
// algorithm (each row the decayed mean of the heat below it) over a dim plasma.
void FirePlasma(Picture& p) {
    Ramp(p, kA, kAN, {{0, 0, 0}, {12, 1, 0}, {24, 4, 0}, {34, 10, 2}});
    Ramp(p, kL, kLN,
         {{0, 0, 0}, {20, 0, 0}, {44, 6, 0}, {63, 24, 0}, {63, 44, 4}, {63, 60, 24}, {63, 63, 56}});
    Ramp(p, kM, kMN, {{10, 1, 0}, {40, 6, 0}, {63, 30, 0}, {63, 52, 14}, {63, 63, 48}});
    Colour(p, kInk, {8, 1, 0});
    Fill(
        p,
        [](int x, int y) {
            const double v = std::sin(x / 16.0) + std::sin(y / 11.0 + x / 37.0) +
                             std::sin(std::hypot(x - 160.0, y - 220.0) / 13.0);
            return (0.5 + v / 6.0) * (0.25 + 0.75 * y / 200.0);
        },
        kA, kAN);
    const Field f =
        TextField("FIRE PLASMA", {.font = kSansCondensedBold, .slant = 0.2}, 296, 60, 160, 118);
    // The fire: the letters are the coals, heat climbs and cools row by row.
    std::vector<double> heat(64000, 0.0), next(64000, 0.0);
    Rng rng(1606);
    const Noise tongues(1607, 256);
    std::vector<double> draught(320);
    for (int step = 0; step < 120; ++step) {
        for (int x = 0; x < 320; ++x) // hotter and cooler columns, shifting slowly
            draught[x] = std::max(0.0, 1.9 * tongues.Fbm(x / 5.0, step / 25.0, 2) - 0.55);
        for (int i = 0; i < 64000; ++i)
            if (f.d[i] > 0.5)
                heat[i] = (rng.Chance(0.5) ? 1.0 : 0.1) * draught[i % 320];
        for (int y = 0; y < 198; ++y)
            for (int x = 2; x < 318; ++x) {
                const int i = y * 320 + x;
                const int drift = rng.Below(3) - 1; // the flames flicker sideways
                const double mean = (heat[i + 319 + drift] + heat[i + 320 + drift] +
                                     heat[i + 321 + drift] + heat[i + 640]) /
                                    4;
                next[i] = std::max(0.0, mean - 0.001 - 0.0045 * rng.Unit());
            }
        std::swap(heat, next);
    }
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const double h = heat[y * 320 + x];
            if (h > 0.06 && f.At(x, y) <= -1.5)
                Put(p, x, y, DitherRamp(std::min(1.0, h * 1.9), kL, kLN, x, y));
        }
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const double d = f.At(x, y);
            if (d <= -1.5)
                continue;
            if (d <= 0) {
                Put(p, x, y, kInk);
                continue;
            }
            const Lit l = Light(Bevel(f, x, y, 3.5), kFromUpperLeft, 16);
            const double glow = std::min(1.0, d / 6.0); // hotter in the strokes' middles
            const double t = 0.3 + 0.35 * glow + 0.3 * l.diffuse + 0.4 * l.specular;
            Put(p, x, y, DitherRamp(t * Cover(d), kM, kMN, x, y));
        }
    Credit(p, {{63, 63, 56}, {63, 44, 10}, {40, 10, 0}}, {4, 0, 0});
}

// PLASMA BARS: chrome-rimmed letters through which copper bars of four hues run.
void PlasmaBars(Picture& p) {
    Ramp(p, kA, kAN, {{0, 0, 0}, {10, 2, 14}, {26, 8, 32}});
    Ramp(p, kB, kBN, {{0, 0, 0}, {2, 12, 18}, {12, 30, 40}});
    const std::array<Rgb6, 4> hues = {Rgb6{44, 8, 58}, {0, 44, 58}, {63, 44, 4}, {63, 10, 16}};
    for (int i = 0; i < 4; ++i) {
        const Rgb6 h = hues[i];
        Ramp(p, kL + 16 * i, 16,
             {{h.r / 8, h.g / 8, h.b / 8},
              {h.r / 2, h.g / 2, h.b / 2},
              h,
              {(h.r + 63) / 2, (h.g + 63) / 2, (h.b + 63) / 2},
              {63, 63, 63}});
    }
    Ramp(p, kM, kMN, {{2, 2, 6}, {14, 16, 26}, {34, 38, 48}, {54, 57, 62}, {63, 63, 63}});
    Colour(p, kInk, {0, 0, 2});
    // Behind: dim bars of the two background hues.
    Fill(
        p, [](int, int y) { return 0.03 + 0.02 * (y % 3 == 0); }, kA, kAN);
    for (int bar = 0; bar < 10; ++bar) {
        const int centre = 10 + bar * 20;
        for (int y = centre - 6; y <= centre + 6; ++y)
            for (int x = 0; x < 320; ++x)
                if (y >= 0 && y < 200) {
                    const double t = (1.0 - std::abs(y - centre) / 7.0) * 0.55;
                    Put(p, x, y, DitherRamp(t, bar % 2 ? kB : kA, bar % 2 ? kBN : kAN, x, y));
                }
    }
    Ink ink = TextInk("PLASMA", {.font = kSansBold}, 296, 74, 160, 52);
    const TextStyle bars{.font = kSansBold,
                         .pixelHeight = FitSize("PLASMA", 296, 74, {.font = kSansBold})};
    Stamp(ink, FineText("BARS", bars), 160, 128);
    const Field f = ToField(ink);
    Shadow(p, f, 4, 4, 1.5, 2.0, 0.8);
    const int top = Rows(f).first;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const double d = f.At(x, y);
            if (d <= -1.5)
                continue;
            if (d <= 0) {
                Put(p, x, y, kInk);
            } else if (d <= 2.5) { // the chrome rim
                const Lit l = Light(Bevel(f, x, y, 2.5, false), kFromUpperLeft, 12);
                Put(p, x, y,
                    DitherRamp((0.2 + 0.6 * l.diffuse + 0.5 * l.specular) * Cover(d), kM, kMN, x,
                               y));
            } else { // bars of 11 rows, leaning, one hue after the other
                const double v = (y - top) + x * 0.12;
                const int bar = static_cast<int>(std::floor(v / 11.0));
                const double in = v / 11.0 - bar;
                const double t = 1.0 - std::abs(in - 0.5) * 2.0;
                Put(p, x, y, DitherRamp(0.1 + 0.9 * t, kL + 16 * (((bar % 4) + 4) % 4), 16, x, y));
            }
        }
    Credit(p, {{63, 63, 63}, {44, 40, 58}, {22, 16, 34}}, {2, 0, 4});
}

// MARBLE: white veined marble letters with a chamfered gold rim, on dark green stone.
void Marble(Picture& p) {
    Ramp(p, kA, kAN, {{0, 2, 1}, {3, 9, 6}, {8, 18, 12}, {18, 32, 24}, {34, 46, 38}});
    Ramp(p, kL, kLN, {{10, 10, 14}, {28, 28, 34}, {46, 46, 52}, {58, 58, 62}, {63, 63, 63}});
    Ramp(p, kM, kMN, {{6, 3, 0}, {28, 16, 2}, {50, 34, 6}, {63, 52, 18}, {63, 63, 44}});
    Colour(p, kInk, {1, 2, 1});
    const Noise stone(21, 256), vein(44, 256);
    Fill(
        p,
        [&](int x, int y) {
            const double v = std::sin(x / 14.0 - y / 31.0 + 8.0 * stone.Fbm(x / 50.0, y / 50.0, 5));
            return 0.1 + 0.45 * std::pow(0.5 + 0.5 * v, 4.0) + 0.1 * stone.At(x / 7.0, y / 7.0);
        },
        kA, kAN);
    const Field f = TextField("MARBLE", {.font = kSerifBold}, 300, 100, 160, 88);
    Shadow(p, f, 5, 5, 1.2, 3.0, 0.85);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const double d = f.At(x, y);
            if (d <= -1.2)
                continue;
            if (d <= 0) {
                Put(p, x, y, kInk);
            } else if (d <= 3) { // gold chamfer
                const Lit l = Light(Bevel(f, x, y, 3, false), kFromUpperLeft, 20);
                Put(p, x, y,
                    DitherRamp((0.2 + 0.6 * l.diffuse + 0.5 * l.specular) * Cover(d), kM, kMN, x,
                               y));
            } else { // polished marble: grey veins through the white
                const double v =
                    std::sin(x / 7.0 + y / 19.0 + 7.0 * vein.Fbm(x / 28.0, y / 28.0, 5));
                const double veins = std::pow(1.0 - std::abs(v), 6.0);
                const double t = 0.92 - 0.55 * veins - 0.15 * vein.At(x / 4.0, y / 4.0) +
                                 0.08 * std::clamp((d - 3) / 6.0, 0.0, 1.0);
                Put(p, x, y, DitherRamp(t, kL, kLN, x, y));
            }
        }
    Credit(p, {{63, 63, 50}, {50, 44, 24}, {24, 20, 8}}, {0, 3, 1});
}

// TEKNO: letters of bevelled square tiles from a hand-drawn block font, leaning forward, in a
// magenta-to-cyan sweep, over a tunnel.
void Tekno(Picture& p) {
    Ramp(p, kA, kAN, {{0, 0, 0}, {0, 12, 18}, {4, 30, 40}, {16, 50, 60}});
    Ramp(p, kL, 32, {{50, 8, 48}, {40, 10, 60}, {20, 24, 63}, {4, 44, 60}, {8, 60, 52}});
    Ramp(p, kM, 16, {{63, 36, 62}, {54, 38, 63}, {40, 50, 63}, {34, 62, 63}, {44, 63, 60}});
    Ramp(p, kM + 16, 16, {{22, 2, 22}, {16, 4, 30}, {6, 10, 32}, {0, 20, 30}, {2, 28, 24}});
    Colour(p, kInk, {0, 0, 0});
    Fill(
        p,
        [](int x, int y) {
            const double dx = x - 160.0, dy = (y - 100.0) * 1.2;
            const double r = std::hypot(dx, dy) + 1.0;
            const double a = std::atan2(dy, dx) / (2 * kPi);
            const double v = std::fmod(a * 8 + 400.0 / r + 16.0, 1.0);
            return (0.2 + 0.6 * (v < 0.5 ? v * 2 : 2 - v * 2)) * std::min(1.0, r / 140.0);
        },
        kA, kAN);
    constexpr int kCell = 10, kTile = 10;
    const int columns = BlockWord("TEKNO", [](int, int) {});
    const int x0 = (320 - columns * kCell) / 2, y0 = 52;
    auto tileAt = [&](int col, int row, int& tx, int& ty) {
        tx = x0 + col * kCell;
        ty = y0 + row * kCell;
    };
    // Shadows first, then the tiles.
    BlockWord("TEKNO", [&](int col, int row) {
        int tx, ty;
        tileAt(col, row, tx, ty);
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x)
                Dim(p, tx + x + 4, ty + y + 4, 0.75);
    });
    BlockWord("TEKNO", [&](int col, int row) {
        int tx, ty;
        tileAt(col, row, tx, ty);
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                const double across = (tx + x - x0) / double(columns * kCell + 18);
                const int shade = static_cast<int>(std::clamp(across, 0.0, 0.999) * 16);
                int colour;
                if (x + y < 2 || (x < 2 && y < kTile - 1) || (y < 2 && x < kTile - 1))
                    colour = kM + shade; // lit edges
                else if (x >= kTile - 2 || y >= kTile - 2)
                    colour = kM + 16 + shade; // shaded edges
                else
                    colour = DitherRamp(across - 0.12 * y / kTile, kL, 32, tx + x, ty + y);
                Put(p, tx + x, ty + y, colour);
            }
    });
    Credit(p, {{63, 63, 63}, {40, 56, 63}, {10, 24, 40}}, {0, 0, 0});
}

// RAYTRACING: chrome letters mirroring sky and ground, standing on a checkered floor that is
// supersampled and fades into haze towards the horizon, with their reflection in it.
void RaySlide(Picture& p) {
    constexpr int kHorizon = 98;
    Ramp(p, kA, kAN, {{4, 2, 4}, {22, 8, 10}, {44, 30, 30}, {60, 58, 56}});     // floor
    Ramp(p, kB, kBN, {{4, 8, 24}, {14, 24, 48}, {36, 46, 60}, {58, 60, 63}});   // sky
    Ramp(p, kL, 32, {{2, 4, 16}, {10, 24, 50}, {30, 46, 62}, {63, 63, 63}});    // sky in chrome
    Ramp(p, kL + 32, 32, {{6, 2, 0}, {24, 12, 6}, {46, 30, 18}, {63, 52, 40}}); // ground in it
    Ramp(p, kM, kMN, {{2, 5, 12}, {6, 20, 34}, {20, 44, 56}, {63, 63, 63}});    // glass sphere
    Ramp(p, kN, kNN, {{8, 1, 0}, {40, 8, 4}, {60, 34, 18}, {63, 63, 56}});      // red sphere
    Colour(p, kInk, {0, 0, 4});
    Fill(
        p, [](int, int y) { return 0.1 + 0.85 * y / double(kHorizon); }, kB, kBN);
    // The floor: 6 x 6 samples a pixel of red and white squares, then haze with distance.
    for (int y = kHorizon; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            double white = 0, distance = 0;
            for (int j = 0; j < 6; ++j)
                for (int i = 0; i < 6; ++i) {
                    const double sy = y + (j + 0.5) / 6 - kHorizon, sx = x + (i + 0.5) / 6;
                    const double z = 720.0 / std::max(sy, 0.05);
                    const double u = (sx - 160.0) * z / 180.0;
                    const double v = z / 3.0;
                    white +=
                        (static_cast<int>(std::floor(u + 1000)) + static_cast<int>(std::floor(v))) %
                        2;
                    distance += z;
                }
            white /= 36;
            distance /= 36;
            const double haze = std::clamp((distance - 20.0) / 220.0, 0.0, 1.0);
            const double t = (0.2 + 0.72 * white) * (1 - haze) + 0.62 * haze;
            Put(p, x, y, DitherRamp(t, kA, kAN, x, y));
        }
    Ball(p, 44, 150, 24, kM, kMN);
    Ball(p, 286, 136, 16, kN, kNN);
    const Field f = TextField("RAYTRACING", {.font = kSansCondensedBold}, 300, 64, 160, 70);
    const auto rows = Rows(f);
    const int top = rows.first, bottom = rows.second; // named, so that the lambda may take them
    auto chrome = [&](int x, int y, double d, double dim) {
        const Vec3 n = Bevel(f, x, y, 4);
        // The view ray (0, 0, -1) mirrored about the normal: up shows the sky, down the ground.
        const double ry = 2 * n.z * n.y;
        const double along = (y - top) / double(std::max(1, bottom - top));
        const double horizon = ry - 0.35 + 0.7 * along;
        const double c = Cover(d) * dim;
        if (horizon < 0)
            return DitherRamp((0.35 + 0.65 * std::min(1.0, -horizon * 1.6)) * c, kL, 32, x, y);
        return DitherRamp((0.25 + 0.75 * std::min(1.0, horizon * 1.2)) * c, kL + 32, 32, x, y);
    };
    // The reflection in the floor, every other pixel (the floor shows through).
    for (int y = bottom + 1; y < std::min(200, 2 * bottom + 2 - top); ++y)
        for (int x = 0; x < 320; ++x) {
            const int sy = 2 * bottom + 1 - y;
            const double d = f.At(x, sy);
            if (d > 0 && (x + y) % 2 == 0)
                Put(p, x, y, chrome(x, sy, d, 0.55 - 0.4 * (y - bottom) / double(bottom - top)));
        }
    Shadow(p, f, 3, 3, 1.2, 1.5, 0.5);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const double d = f.At(x, y);
            if (d <= -1.2)
                continue;
            Put(p, x, y, d <= 0 ? kInk : chrome(x, y, d, 1.0));
        }
    Credit(p, {{63, 63, 63}, {40, 46, 58}, {16, 20, 34}}, {4, 2, 2});
}

// CREDITS: chiselled gold letters (each stroke cut in two facets that meet along its middle)
// between two gold rules, over a nebula with stars.
void Credits(Picture& p) {
    Ramp(p, kA, kAN, {{0, 0, 2}, {8, 2, 14}, {20, 6, 32}, {36, 20, 54}});
    Ramp(p, kB, kBN, {{20, 20, 30}, {44, 44, 52}, {63, 63, 63}});
    Ramp(p, kL, kLN, {{8, 4, 0}, {28, 14, 2}, {48, 32, 6}, {62, 50, 16}, {63, 63, 44}});
    Colour(p, kInk, {1, 0, 3});
    const Noise n(33, 256);
    Fill(
        p, [&](int x, int y) { return std::pow(n.Fbm(x / 90.0, y / 70.0, 5), 2.2) * 0.9; }, kA,
        kAN);
    Rng rng(5);
    for (int i = 0; i < 220; ++i)
        p.At(rng.Below(320), rng.Below(200)) = static_cast<uint8_t>(kB + 10 + rng.Below(kBN - 10));
    Ink ink = TextInk("CREDITS", {.font = kSerifBold}, 290, 80, 160, 92);
    for (const double y : {44.0, 136.0}) { // the rules, with diamond ends
        StampRect(ink, 40, y - 1.2, 280, y + 1.2);
        for (const double x : {40.0, 280.0})
            for (int k = 0; k < 5; ++k)
                StampRect(ink, x - 5 + k, y - k, x + 5 - k, y + k);
    }
    const Field f = ToField(ink);
    Shadow(p, f, 4, 4, 1.2, 2.0, 0.85);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const double d = f.At(x, y);
            if (d <= -1.2)
                continue;
            if (d <= 0) {
                Put(p, x, y, kInk);
                continue;
            }
            const Lit l = Light(Bevel(f, x, y, 8, false), kFromUpperLeft, 18);
            const double t = 0.15 + 0.7 * l.diffuse + 0.45 * l.specular;
            Put(p, x, y, DitherRamp(t * Cover(d), kL, kLN, x, y));
        }
    Credit(p, {{63, 63, 50}, {52, 40, 20}, {24, 16, 6}}, {2, 0, 4});
}

// 3D BALLS: the words laid out in balls on the cells of a hand-drawn block font, red above
// and blue below, each ball casting its shadow.
void Balls3D(Picture& p) {
    Ramp(p, kA, kAN, {{0, 0, 4}, {4, 8, 20}, {14, 22, 40}});
    Ramp(p, kB, kBN, {{2, 0, 0}, {24, 6, 6}, {44, 24, 20}});
    Ramp(p, kL, 32, {{4, 0, 0}, {30, 4, 2}, {56, 16, 8}, {63, 48, 36}, {63, 63, 63}});
    Ramp(p, kL + 32, 32, {{0, 0, 6}, {4, 12, 36}, {12, 34, 60}, {40, 56, 63}, {63, 63, 63}});
    Colour(p, kInk, {0, 0, 2});
    Fill(
        p, [](int, int y) { return 0.04 + 0.16 * y / 200.0; }, kA, kAN);
    Rng rng(40);
    for (int i = 0; i < 30; ++i) { // far balls, dim, in the background ramps
        const double r = 3 + rng.Below(9);
        const bool warm = i % 3 == 0;
        Ball(p, rng.Below(320), rng.Below(200), r, warm ? kB : kA + 4, warm ? kBN / 3 : kAN / 3,
             0.3);
    }
    struct Row {
        std::string word;
        double cell, y;
        int ramp;
    };
    for (const Row& row : {Row{"3D", 11.0, 12.0, kL}, Row{"BALLS", 10.0, 94.0, kL + 32}}) {
        const int columns = BlockWord(row.word, [](int, int) {});
        const double x0 = 160 - columns * row.cell / 2;
        auto middle = [&](int c, int r, double& x, double& y) {
            x = x0 + (c + 0.5) * row.cell;
            y = row.y + (r + 0.5) * row.cell;
        };
        BlockWord(row.word, [&](int c, int r) {
            double x, y;
            middle(c, r, x, y);
            for (int yy = static_cast<int>(y - row.cell); yy < y + row.cell; ++yy)
                for (int xx = static_cast<int>(x - row.cell); xx < x + row.cell; ++xx)
                    if (std::hypot(xx + 0.5 - x - 4, yy + 0.5 - y - 5) < row.cell * 0.5)
                        Dim(p, xx, yy, 0.7);
        });
        BlockWord(row.word, [&](int c, int r) {
            double x, y;
            middle(c, r, x, y);
            Ball(p, x, y, row.cell * 0.56, row.ramp, 32);
        });
    }
    Credit(p, {{63, 63, 63}, {40, 50, 63}, {16, 20, 40}}, {0, 0, 4}, 180);
}

// HELP!: red sign letters with a white rim, extruded deep towards the lower right, over a
// blueprint grid with a life ring.
void Help(Picture& p) {
    Ramp(p, kA, kAN, {{0, 3, 12}, {6, 20, 40}, {30, 48, 63}});
    Ramp(p, kL, kLN, {{20, 0, 0}, {44, 2, 2}, {60, 6, 4}, {63, 26, 20}, {63, 52, 46}});
    Ramp(p, kM, kMN, {{4, 0, 1}, {16, 1, 2}, {30, 3, 4}, {44, 8, 8}});
    Ramp(p, kN, kNN, {{0, 0, 4}, {24, 26, 34}, {48, 50, 56}, {63, 63, 63}});
    Colour(p, kInk, {0, 0, 4});
    Fill(
        p,
        [](int x, int y) {
            const bool major = x % 40 == 0 || y % 40 == 0;
            const bool minor = x % 8 == 0 || y % 8 == 0;
            const double r = std::hypot(x - 160.0, y - 100.0);
            const double ring = std::abs(std::fmod(r, 30.0) - 15.0) < 1.0 ? 0.15 : 0.0;
            return 0.12 + (major ? 0.35 : minor ? 0.12 : 0.0) + ring;
        },
        kA, kAN);
    const Field f = TextField("HELP!", {.font = kSansBold}, 270, 110, 152, 84);
    constexpr int kDepth = 12;
    constexpr double kRim = 2.5;
    Shadow(p, f, kDepth + 4, kDepth + 4, kRim, 4.0, 0.7);
    // What each pixel shows: 0 background, 1 face or rim, 2 + k the extrusion k steps back.
    std::vector<int> part(64000, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            if (f.At(x, y) + kRim > 0) {
                part[y * 320 + x] = 1;
                continue;
            }
            for (int k = 1; k <= kDepth; ++k)
                if (f.At(x - k, y - k) + kRim > 0) {
                    part[y * 320 + x] = 1 + k;
                    break;
                }
        }
    auto partAt = [&](int x, int y) {
        return x < 0 || y < 0 || x >= 320 || y >= 200 ? 0 : part[y * 320 + x];
    };
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const int what = part[y * 320 + x];
            if (what == 0) { // the outline round the whole block
                if (partAt(x - 1, y) || partAt(x + 1, y) || partAt(x, y - 1) || partAt(x, y + 1))
                    Put(p, x, y, kInk);
                continue;
            }
            if (what >= 2) {
                // Sides facing down catch the light, sides facing right stay darker; the
                // extrusion darkens away from the face.
                const int k = what - 1;
                const double gx = f.At(x - k + 1, y - k) - f.At(x - k - 1, y - k);
                const double gy = f.At(x - k, y - k + 1) - f.At(x - k, y - k - 1);
                const double facing = std::clamp(0.5 - 0.3 * gy + 0.1 * gx, 0.0, 1.0);
                const double t = (0.12 + 0.55 * facing) * (1.0 - 0.45 * k / kDepth);
                Put(p, x, y, DitherRamp(t, kM, kMN, x, y));
                continue;
            }
            const double d = f.At(x, y) + kRim;
            if (d <= kRim) { // the white rim, its outer edge a ramp down to the outline
                const Lit l = Light(Bevel(f, x, y, 2.0), kFromUpperLeft, 10);
                Put(p, x, y, DitherRamp((0.45 + 0.55 * l.diffuse) * Cover(d), kN, kNN, x, y));
            } else {
                const Lit l = Light(Bevel(f, x, y, 3.0), kFromUpperLeft, 16);
                const double t = 0.35 + 0.35 * l.diffuse + 0.4 * l.specular;
                Put(p, x, y, DitherRamp(t, kL, kLN, x, y));
            }
        }
    Credit(p, {{63, 63, 63}, {40, 50, 63}, {14, 24, 44}}, {0, 0, 8}, 182);
}

// SHADE LINES: letters drawn by overlapping fans of thin lines, as the part draws them, glowing
// from red to white where they cross.
void ShadeLines(Picture& p) {
    Ramp(p, kA, kAN, {{0, 0, 0}, {14, 1, 0}, {32, 4, 1}, {50, 18, 4}});
    Ramp(
        p, kL, kLN,
        {{4, 0, 0}, {30, 0, 0}, {56, 4, 0}, {63, 30, 0}, {63, 56, 10}, {63, 63, 46}, {63, 63, 63}});
    Colour(p, kInk, {0, 0, 0});
    // Fans of rays from far points; `spacing` is the gap between rays in the picture's middle.
    auto fan = [](double x, double y, double cx, double cy, double spacing) {
        const double step = spacing / std::hypot(160.0 - cx, 100.0 - cy); // radians per ray
        const double k = std::atan2(y - cy, x - cx) / step;
        return std::abs(k - std::round(k)) * step * std::hypot(x - cx, y - cy); // to the ray
    };
    auto line = [](double distance) { return std::clamp(1.0 - distance / 0.9, 0.0, 1.0); };
    Fill(
        p,
        [&](int x, int y) {
            return 0.03 + 0.3 * line(fan(x, y, -120, 260, 10.0)) +
                   0.25 * line(fan(x, y, 440, -80, 13.0));
        },
        kA, kAN);
    const TextStyle style{.font = kSansBold, .slant = 0.18};
    Ink ink = TextInk("SHADE", style, 290, 72, 156, 54);
    Stamp(ink,
          FineText(
              "LINES",
              {.font = kSansBold, .pixelHeight = FitSize("SHADE", 290, 72, style), .slant = 0.18}),
          164, 130);
    const Field f = ToField(ink);
    Shadow(p, f, 3, 3, 1.5, 2.0, 0.9);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const double d = f.At(x, y);
            if (d <= -1.5)
                continue;
            if (d <= 0) {
                Put(p, x, y, kInk);
                continue;
            }
            // Three fans inside the letters: each line adds light, crossings glow hot.
            const double lines = line(fan(x, y, -40, 230, 5.0)) + line(fan(x, y, 380, 250, 6.0)) +
                                 line(fan(x, y, 200, -120, 7.0));
            const double rim = d < 1.5 ? 0.3 : 0.0;
            const double t = 0.07 + 0.3 * lines + rim;
            Put(p, x, y, DitherRamp(std::min(1.0, t) * Cover(d), kL, kLN, x, y));
        }
    Credit(p, {{63, 63, 63}, {63, 40, 20}, {34, 6, 2}}, {2, 0, 0});
}

// THE BOBS: the words leaving a swaying trail of eleven copies of themselves, as a bob leaves
// its trail, from dark green at the tail to the gold letters in front.
void TheBobs(Picture& p) {
    Ramp(p, kA, kAN, {{0, 2, 0}, {2, 14, 4}, {10, 34, 14}, {36, 60, 28}});
    Ramp(p, kL, kLN, {{6, 2, 0}, {36, 18, 2}, {60, 40, 8}, {63, 56, 24}, {63, 63, 52}});
    Ramp(p, kM, kMN, {{0, 6, 2}, {4, 22, 8}, {14, 42, 14}, {36, 60, 24}});
    Colour(p, kInk, {0, 2, 0});
    {
        std::vector<int> count(64000, 0);
        for (int i = 0; i < 60; ++i) {
            const double cx = 160 + 120 * std::sin(i * 0.11),
                         cy = 100 + 70 * std::sin(i * 0.17 + 1);
            for (int y = static_cast<int>(cy) - 22; y <= cy + 22; ++y)
                for (int x = static_cast<int>(cx) - 22; x <= cx + 22; ++x) {
                    const double r = std::hypot(x - cx, y - cy);
                    if (x >= 0 && y >= 0 && x < 320 && y < 200 && r > 15 && r < 21)
                        count[y * 320 + x] += 1;
                }
        }
        for (int i = 0; i < 64000; ++i)
            p.pixels[i] = static_cast<uint8_t>(kA + std::min(34, 2 + count[i] * 4));
    }
    const Field f = TextField("THE BOBS", {.font = kSansBold, .slant = 0.1}, 290, 66, 160, 124);
    constexpr int kCopies = 11;
    auto offset = [](int k, double& dx, double& dy) { // rising behind the letters, swaying
        dx = 7.0 * std::sin(k * 0.55);
        dy = -5.0 * k;
    };
    for (int k = kCopies; k >= 1; --k) {
        double dx, dy;
        offset(k, dx, dy);
        const double shade = 0.15 + 0.8 * (1.0 - k / double(kCopies + 1));
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const double d = f.Sample(x + 0.5 - dx, y + 0.5 - dy);
                if (d <= -1.0)
                    continue;
                Put(p, x, y,
                    d <= 0.3 ? kInk : DitherRamp(shade * (d < 1.5 ? 1.2 : 1.0), kM, kMN, x, y));
            }
    }
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const double d = f.At(x, y);
            if (d <= -1.3)
                continue;
            if (d <= 0) {
                Put(p, x, y, kInk);
                continue;
            }
            const Lit l = Light(Bevel(f, x, y, 4), kFromUpperLeft, 20);
            const double t = 0.3 + 0.55 * l.diffuse + 0.5 * l.specular;
            Put(p, x, y, DitherRamp(t * Cover(d), kL, kLN, x, y));
        }
    Credit(p, {{63, 63, 63}, {40, 60, 40}, {12, 30, 12}}, {0, 4, 0});
}

// MAIN MENU: gold letters on a bevelled marquee board framed by light bulbs, in front of the
// harbour's skyline at dusk.
void MainMenu(Picture& p) {
    Ramp(p, kA, kAN, {{1, 1, 7}, {8, 4, 20}, {28, 9, 25}, {52, 26, 18}, {58, 40, 20}});
    Ramp(p, kB, kBN, {{1, 1, 4}, {3, 3, 8}, {6, 5, 10}, {63, 50, 20}});
    Ramp(p, kL, kLN, {{8, 3, 0}, {30, 16, 2}, {52, 36, 8}, {63, 54, 22}, {63, 63, 50}});
    Ramp(p, kM, kMN, {{4, 0, 2}, {16, 2, 8}, {30, 6, 14}, {46, 14, 22}, {58, 30, 34}});
    Ramp(p, kN, kNN, {{20, 8, 0}, {48, 26, 4}, {63, 50, 16}, {63, 63, 50}, {63, 63, 63}});
    Colour(p, kInk, {1, 0, 2});
    Fill(
        p, [](int, int y) { return y / 150.0; }, kA, kAN);
    Rng rng(9);
    for (int x = 0; x < 320;) {
        const int w = 10 + rng.Below(24), h = 20 + rng.Below(40);
        for (int yy = 200 - 40 - h; yy < 200; ++yy)
            for (int xx = x; xx < std::min(320, x + w); ++xx)
                p.At(xx, yy) = static_cast<uint8_t>(kB + 2 + (xx == x ? 0 : 1));
        for (int wy = 200 - 36 - h; wy < 150; wy += 6)
            for (int wx = x + 2; wx + 1 < x + w - 1; wx += 4)
                if (rng.Below(3) == 0 && wx < 319)
                    p.At(wx, wy) = p.At(wx + 1, wy) = static_cast<uint8_t>(kB + kBN - 1);
        x += w + 1;
    }
    for (int y = 176; y < 200; ++y) // the sea
        for (int x = 0; x < 320; ++x)
            p.At(x, y) = static_cast<uint8_t>(
                DitherRamp(0.2 + 0.15 * std::sin(x / 5.0 + y * 1.7), kA, kAN, x, y));
    // The board: a rounded rectangle, its frame bevelled.
    Ink boardInk;
    StampRect(boardInk, 18, 40, 302, 146);
    const Field board = ToField(boardInk, 6);
    Shadow(p, board, 5, 6, 0, 3.0, 0.8);
    for (int y = 36; y < 152; ++y)
        for (int x = 12; x < 308; ++x) {
            const double d = board.At(x, y);
            if (d <= -1)
                continue;
            if (d <= 0) {
                Put(p, x, y, kInk);
            } else if (d < 9) {
                const Lit l = Light(Bevel(board, x, y, 9), kFromUpperLeft, 14);
                Put(p, x, y, DitherRamp(0.15 + 0.65 * l.diffuse + 0.3 * l.specular, kM, kMN, x, y));
            } else {
                Put(p, x, y, DitherRamp(0.12 + 0.1 * (y - 40) / 106.0, kM, kMN, x, y));
            }
        }
    // The bulbs along the frame, every 12 pixels, each with a small glow.
    std::vector<std::pair<double, double>> bulbs;
    for (double x = 24; x <= 296.5; x += 12.4) {
        bulbs.emplace_back(x, 44.5);
        bulbs.emplace_back(x, 141.5);
    }
    for (double y = 56.9; y < 130; y += 12.4) {
        bulbs.emplace_back(22.5, y);
        bulbs.emplace_back(297.5, y);
    }
    for (const auto& [bx, by] : bulbs)
        Ball(p, bx, by, 2.6, kN, kNN, 1.5);
    const Field f = TextField("MAIN MENU", {.font = kSerifBold}, 250, 64, 160, 93);
    Shadow(p, f, 3, 3, 1.2, 1.5, 0.0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const double d = f.At(x, y);
            if (d <= -1.2)
                continue;
            if (d <= 0) {
                Put(p, x, y, kInk);
                continue;
            }
            const Lit l = Light(Bevel(f, x, y, 3), kFromUpperLeft, 20);
            const double t = 0.25 + 0.6 * l.diffuse + 0.45 * l.specular;
            Put(p, x, y, DitherRamp(t * Cover(d), kL, kLN, x, y));
        }
    Credit(p, {{63, 63, 50}, {60, 44, 20}, {30, 16, 6}}, {1, 0, 3}, 160);
}

// JOKE: a ransom note, each letter cut from a different paper in a different face, pinned at
// its own angle over a circus sunburst; the letters' edges are ramps from paper to ink.
void Joke(Picture& p) {
    Ramp(p, kA, kAN, {{4, 0, 0}, {40, 6, 4}, {63, 50, 10}});
    Colour(p, kInk, {0, 0, 0});
    Fill(
        p,
        [](int x, int y) {
            const double a = std::atan2(y - 210.0, x - 160.0);
            const double r = std::hypot(x - 160.0, y - 210.0);
            const bool stripe = static_cast<int>(std::floor(a * 24 / kPi + 100)) % 2 == 0;
            return (stripe ? 0.55 : 0.2) * (0.35 + 0.65 * std::min(1.0, r / 220.0));
        },
        kA, kAN);
    struct Cutout {
        char letter;
        const char* font;
        Rgb6 paper, ink;
        double angle, cx, cy, w, h;
    };
    const std::array<Cutout, 4> cutouts = {{
        {'J', kSerifBoldItalic, {63, 63, 58}, {4, 4, 8}, -0.16, 58, 88, 62, 86},
        {'O', kSansBold, {63, 56, 14}, {50, 4, 6}, 0.1, 128, 100, 72, 76},
        {'K', kSansMonoBold, {60, 34, 44}, {4, 8, 40}, -0.07, 198, 82, 66, 82},
        {'E', kSerifBold, {36, 56, 62}, {40, 0, 20}, 0.14, 264, 104, 60, 80},
    }};
    for (size_t i = 0; i < cutouts.size(); ++i) {
        const Cutout& c = cutouts[i];
        const int paper = kM + 8 * static_cast<int>(i); // paper: shade to light
        const int edge = kN + 8 * static_cast<int>(i);  // ink to paper, for the letter's edge
        Ramp(p, paper, 8, {{c.paper.r * 3 / 5, c.paper.g * 3 / 5, c.paper.b * 3 / 5}, c.paper});
        Ramp(p, edge, 8, {c.ink, c.paper});
        Mask sheet;
        sheet.width = static_cast<int>(c.w * kFine);
        sheet.height = static_cast<int>(c.h * kFine);
        sheet.cover.assign(static_cast<size_t>(sheet.width) * sheet.height, 255);
        Ink paperInk, letterInk;
        Stamp(paperInk, sheet, c.cx, c.cy, c.angle);
        const int size = FitSize(std::string(1, c.letter), static_cast<int>(c.w) - 14,
                                 static_cast<int>(c.h) - 14, {.font = c.font});
        Stamp(letterInk, FineText(std::string(1, c.letter), {.font = c.font, .pixelHeight = size}),
              c.cx, c.cy, c.angle * 0.6);
        const Field pf = ToField(paperInk, 10), lf = ToField(letterInk, 4);
        Shadow(p, pf, 4, 5, 0, 2.5, 0.75);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const double d = pf.At(x, y);
                if (d <= -0.5)
                    continue;
                const double ld = lf.At(x, y);
                if (ld > -0.5) { // ink, and its edge through the paper-to-ink ramp
                    Put(p, x, y, DitherRamp(1.0 - Cover(ld), edge, 8, x, y));
                } else {
                    const double t = 0.7 + 0.3 * std::min(1.0, d / 4.0) - 0.1 * ((x + y) % 7 == 0);
                    Put(p, x, y, d < 0.5 ? paper : DitherRamp(t, paper, 8, x, y));
                }
            }
    }
    Credit(p, {{63, 63, 63}, {63, 50, 20}, {40, 8, 4}}, {4, 0, 0}, 176);
}

// MAGMA: letters of cooling lava, a dark crust split by glowing cracks, with a hot rim and a
// glow around them, over a cracked crust. Stored blue: the part shows it with red and blue
// exchanged.
void Magma(Picture& p) {
    Ramp(p, kA, kAN, {{2, 1, 1}, {14, 4, 2}, {40, 8, 0}, {63, 36, 0}, {63, 63, 30}});
    Ramp(p, kL, 32, {{5, 3, 3}, {18, 13, 11}, {34, 26, 22}, {50, 40, 34}}); // crust
    Ramp(p, kL + 32, 32, {{30, 2, 0}, {56, 16, 0}, {63, 40, 2}, {63, 58, 24}, {63, 63, 54}});
    Ramp(p, kM, kMN, {{10, 1, 0}, {30, 4, 0}, {50, 14, 0}, {63, 30, 0}}); // the glow
    Colour(p, kInk, {2, 0, 0});
    Rng rng(66);
    std::vector<std::pair<double, double>> seeds;
    for (int i = 0; i < 60; ++i)
        seeds.emplace_back(rng.Below(320), rng.Below(200));
    const Noise n(71, 256);
    // Distance to the nearest crack between two cells of the given seeds.
    auto crack = [](const std::vector<std::pair<double, double>>& s, double x, double y) {
        double d1 = 1e9, d2 = 1e9;
        for (const auto& [sx, sy] : s) {
            const double d = std::hypot(x - sx, y - sy);
            if (d < d1) {
                d2 = d1;
                d1 = d;
            } else if (d < d2) {
                d2 = d;
            }
        }
        return d2 - d1;
    };
    Fill(
        p,
        [&](int x, int y) {
            const double c = std::max(0.0, 1.0 - crack(seeds, x, y) / 6.0);
            return std::max(0.04 + 0.08 * n.Fbm(x / 20.0, y / 20.0, 3), c * c * 0.42);
        },
        kA, kAN);
    const Field f = TextField("MAGMA", {.font = kSerifBold}, 290, 96, 160, 88);
    std::vector<std::pair<double, double>> fine;
    Rng cells(67);
    for (int i = 0; i < 110; ++i)
        fine.emplace_back(20 + cells.Below(280), 40 + cells.Below(100));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const double d = f.At(x, y);
            if (d <= -12)
                continue;
            if (d <= -1.2) { // the glow round the letters, thinning out
                const double glow = std::exp((d + 1.2) / 3.5);
                if (glow > 0.1 + 0.1 * Bayer4(x, y) / 16.0)
                    Put(p, x, y, DitherRamp(glow, kM, kMN, x, y));
                continue;
            }
            if (d <= 0) {
                Put(p, x, y, kInk);
                continue;
            }
            const double c = crack(fine, x, y);
            const double hot = std::max(std::clamp(1.0 - c / 2.2, 0.0, 1.0), 1.0 - d / 2.0);
            if (hot > 0.15) {
                Put(p, x, y,
                    DitherRamp(hot * (0.6 + 0.4 * n.At(x / 3.0, y / 3.0)), kL + 32, 32, x, y));
            } else {
                const Lit l = Light(Bevel(f, x, y, 5), kFromUpperLeft, 10);
                const double t = 0.15 + 0.7 * l.diffuse * (0.7 + 0.3 * n.At(x / 2.0, y / 2.0));
                Put(p, x, y, DitherRamp(t, kL, 32, x, y));
            }
        }
    Credit(p, {{63, 63, 50}, {63, 40, 10}, {40, 10, 0}}, {3, 0, 0});
}

struct Title {
    const char* file;
    void (*draw)(Picture&);
};

constexpr std::array<Title, 14> kTitles = {{{"FunPart.TIT", FunPart},
                                            {"FirePlas.TIT", FirePlasma},
                                            {"PlasBars.TIT", PlasmaBars},
                                            {"Marble.TIT", Marble},
                                            {"Tekno.TIT", Tekno},
                                            {"RaySlide.TIT", RaySlide},
                                            {"CREDITS.TIT", Credits},
                                            {"3DBALLS.TIT", Balls3D},
                                            {"HELP.TIT", Help},
                                            {"SHADE.TIT", ShadeLines},
                                            {"THEBOBS.TIT", TheBobs},
                                            {"MAINMENU.TIT", MainMenu},
                                            {"Joke.TIT", Joke},
                                            {"Magma.TIT", Magma}}};

// The review image of a picture as the part shows it: 2x, with red and blue exchanged.
void WriteSwappedReview(const Context& ctx, const std::string& name, const Picture& p) {
    std::vector<uint32_t> rgb(640 * 400);
    auto c8 = [](uint8_t v) { return static_cast<uint32_t>((v * 255 + 31) / 63); };
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) {
            const int i = p.At(x / 2, y / 2);
            rgb[y * 640 + x] = c8(p.palette[3 * i + 2]) << 16 | c8(p.palette[3 * i + 1]) << 8 |
                               c8(p.palette[3 * i]);
        }
    WriteReviewPng(ctx, name, rgb, 640, 400);
}

} // namespace

void GenerateTitles(const Context& ctx) {
    // One job per title: each one's picture is its own.
    RunConcurrently(static_cast<int>(kTitles.size()), [&](int n) {
        const Title& t = kTitles[static_cast<size_t>(n)];
        Picture p;
        t.draw(p);
        p.SetColour(0, 0, 0, 0);
        if (std::string(t.file) == "Magma.TIT") {
            // The part exchanges red and blue as it loads the title: store the magma blue so
            // that it glows red, and review it as it is shown.
            Picture stored = p;
            for (int i = 0; i < 256; ++i)
                std::swap(stored.palette[3 * i], stored.palette[3 * i + 2]);
            WriteTac(ctx, t.file, stored);
            WriteSwappedReview(ctx, std::string(t.file) + ".png", stored);
            return;
        }
        WriteTac(ctx, t.file, p);
    });
}

} // namespace content::menu
