// The fourteen part titles (*.TIT) and the title sequence pictures (AmbCld.TAC, Title.TAC):
// large shaded lettering over a background of each part's own, on a dark palette with one or
// two accent hues.
//
// Palette of every title: 0 black, 1..63 background ramp A, 64..95 background ramp B,
// 96..159 the letters' ramp (top to bottom), 160 highlight edge, 161 inner shade, 162 outline,
// 163 drop shadow, 164..195 the small lettering's ramp.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "content/common/lettering.h"
#include "content/common/parallel.h"
#include "content/menu/menu_art.h"

namespace content::menu {

namespace {

constexpr int kA = 1, kAN = 63, kB = 64, kBN = 32;
constexpr int kLetters = 96, kLettersN = 64;
constexpr int kHighlight = 160, kInner = 161, kOutlineC = 162, kShadowC = 163;
constexpr int kSmall = 164, kSmallN = 32;
constexpr double kPi = std::numbers::pi;

using Stops = std::vector<Rgb6>;

const Stops kChrome = {{6, 14, 34}, {26, 40, 60}, {56, 60, 63}, {63, 63, 63},
                       {10, 8, 16}, {26, 18, 12}, {50, 40, 28}, {63, 58, 46}};
const Stops kGold = {{63, 62, 44}, {63, 52, 18}, {52, 32, 4}, {26, 12, 2},
                     {50, 34, 6},  {63, 54, 22}, {63, 63, 48}};

Stops Glow(Rgb6 c) {
    return {{63, 63, 63},
            {(c.r + 126) / 3, (c.g + 126) / 3, (c.b + 126) / 3},
            c,
            {c.r / 2, c.g / 2, c.b / 2}};
}

struct Title {
    const char* file;
    const char* text;
    const char* font;
    double slant;
    Stops backA, backB, letters;
    Rgb6 highlight, shadow;
    std::function<void(Picture&)> background;
};

void Fill(Picture& p, const std::function<double(int, int)>& t, int first, int count) {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            p.At(x, y) = static_cast<uint8_t>(DitherRamp(t(x, y), first, count, x, y));
}

void Disc(Picture& p, double cx, double cy, double r, int first, int count) {
    for (int y = static_cast<int>(cy - r); y <= cy + r; ++y)
        for (int x = static_cast<int>(cx - r); x <= cx + r; ++x) {
            if (x < 0 || y < 0 || x >= 320 || y >= 200)
                continue;
            const double dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy > r * r)
                continue;
            const double lx = dx + r * 0.45, ly = dy + r * 0.45;
            const double t = 1.0 - std::sqrt(lx * lx + ly * ly) / (1.6 * r);
            p.At(x, y) = static_cast<uint8_t>(DitherRamp(t, first, count, x, y));
        }
}

// ---- backgrounds, one per part ----

void FunBack(Picture& p) { // a sky over rolling green hills, the lemmings' country
    Fill(
        p, [](int, int y) { return 0.1 + 0.5 * y / 200.0; }, kA, kAN);
    for (int x = 0; x < 320; ++x)
        for (int layer = 0; layer < 3; ++layer) {
            const int top = 150 - layer * 22 +
                            static_cast<int>(14 * std::sin(x / (30.0 + layer * 17) + layer * 2.1));
            for (int y = std::max(0, top); y < 200; ++y)
                p.At(x, y) = static_cast<uint8_t>(
                    DitherRamp(0.85 - layer * 0.3 - (y - top) / 160.0, kB, kBN, x, y));
        }
}

void FireBack(Picture& p) { // interfering sines, as a fire plasma
    Fill(
        p,
        [](int x, int y) {
            const double v = std::sin(x / 16.0) + std::sin(y / 11.0 + x / 37.0) +
                             std::sin(std::hypot(x - 160.0, y - 220.0) / 13.0);
            return (0.5 + v / 6.0) * (0.3 + 0.7 * y / 200.0);
        },
        kA, kAN);
}

void BarsBack(Picture& p) { // copper bars of two hues crossing the screen
    Fill(
        p, [](int, int) { return 0.0; }, kA, kAN);
    for (int bar = 0; bar < 9; ++bar) {
        const int centre = 12 + bar * 22;
        for (int y = centre - 8; y <= centre + 8; ++y) {
            if (y < 0 || y >= 200)
                continue;
            const double t = 1.0 - std::abs(y - centre) / 9.0;
            for (int x = 0; x < 320; ++x)
                p.At(x, y) = static_cast<uint8_t>(bar % 2 ? DitherRamp(t, kB, kBN, x, y)
                                                          : DitherRamp(t * 0.9, kA, kAN, x, y));
        }
    }
}

void MarbleBack(Picture& p) { // turbulence through a sine
    const Noise n(21, 256);
    Fill(
        p,
        [&](int x, int y) {
            const double v = std::sin(x / 18.0 + y / 40.0 + 9.0 * n.Fbm(x / 60.0, y / 60.0, 5));
            return 0.15 + 0.6 * std::pow(0.5 + 0.5 * v, 3.0);
        },
        kA, kAN);
}

void TeknoBack(Picture& p) { // a tunnel: angle plus depth
    Fill(
        p,
        [](int x, int y) {
            const double dx = x - 160.0, dy = (y - 100.0) * 1.2;
            const double r = std::hypot(dx, dy) + 1.0;
            const double a = std::atan2(dy, dx) / (2 * kPi);
            const double v = std::fmod(a * 8 + 400.0 / r + 16.0, 1.0);
            return (0.25 + 0.75 * (v < 0.5 ? v * 2 : 2 - v * 2)) * std::min(1.0, r / 120.0);
        },
        kA, kAN);
}

void RayBack(Picture& p) { // a checkered floor under a gradient sky, two spheres
    Fill(
        p, [](int, int y) { return 0.15 + 0.8 * y / 110.0; }, kB, kBN);
    for (int y = 111; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const double z = 900.0 / (y - 100.0);
            const int u = static_cast<int>(std::floor((x - 160.0) * z / 160.0 + 100));
            const int v = static_cast<int>(std::floor(z / 4.0));
            const double fog = std::clamp((y - 110.0) / 90.0, 0.0, 1.0);
            p.At(x, y) = static_cast<uint8_t>(
                DitherRamp(((u + v) % 2 ? 0.85 : 0.2) * fog + 0.05, kA, kAN, x, y));
        }
    Disc(p, 58, 150, 26, kB, kBN);
    Disc(p, 270, 142, 18, kB, kBN);
}

void CreditsBack(Picture& p) { // a nebula with stars
    const Noise n(33, 256);
    Fill(
        p, [&](int x, int y) { return std::pow(n.Fbm(x / 90.0, y / 70.0, 5), 2.2) * 0.9; }, kA,
        kAN);
    Rng rng(5);
    for (int i = 0; i < 220; ++i)
        p.At(rng.Below(320), rng.Below(200)) = static_cast<uint8_t>(kB + 10 + rng.Below(kBN - 10));
}

void BallsBack(Picture& p) { // shaded balls scattered in depth
    Fill(
        p, [](int, int y) { return 0.05 + 0.12 * y / 200.0; }, kA, kAN);
    Rng rng(40);
    for (int i = 0; i < 26; ++i) {
        const double r = 5 + rng.Below(16);
        Disc(p, rng.Below(320), rng.Below(200), r, i % 3 ? kA + 8 : kB, i % 3 ? kAN - 8 : kBN);
    }
}

void HelpBack(Picture& p) { // a blueprint grid with a life ring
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
}

void ShadeBack(Picture& p) { // fans of lines: brightness grows where they overlap
    std::vector<int> count(64000, 0);
    for (int fan = 0; fan < 3; ++fan)
        for (int i = 0; i < 25; ++i) {
            const double a = i * 0.06 + fan * 2.1;
            const int x0 = static_cast<int>(160 + 150 * std::cos(a)),
                      y0 = static_cast<int>(100 + 95 * std::sin(a * 1.3));
            const int x1 = static_cast<int>(160 - 150 * std::cos(a + 0.9)),
                      y1 = static_cast<int>(100 - 95 * std::sin(a * 0.7 + 1.0));
            const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
            for (int k = 0; k <= n; ++k) {
                const int x = x0 + (x1 - x0) * k / n, y = y0 + (y1 - y0) * k / n;
                if (x >= 0 && y >= 0 && x < 320 && y < 200)
                    count[y * 320 + x] += 1;
            }
        }
    for (int i = 0; i < 64000; ++i)
        p.pixels[i] = static_cast<uint8_t>(kA + std::min(kAN - 1, count[i] * 9));
}

void BobsBack(Picture& p) { // a trail of overlapping rings along a Lissajous path
    std::vector<int> count(64000, 0);
    for (int i = 0; i < 60; ++i) {
        const double cx = 160 + 120 * std::sin(i * 0.11), cy = 100 + 70 * std::sin(i * 0.17 + 1);
        for (int y = static_cast<int>(cy) - 22; y <= cy + 22; ++y)
            for (int x = static_cast<int>(cx) - 22; x <= cx + 22; ++x) {
                const double r = std::hypot(x - cx, y - cy);
                if (x >= 0 && y >= 0 && x < 320 && y < 200 && r > 15 && r < 21)
                    count[y * 320 + x] += 1;
            }
    }
    for (int i = 0; i < 64000; ++i)
        p.pixels[i] = static_cast<uint8_t>(kA + std::min(kAN - 1, 2 + count[i] * 6));
}

void MenuBack(Picture& p) { // the harbour's skyline against the dusk
    Fill(
        p, [](int, int y) { return y / 150.0; }, kA, kAN);
    Rng rng(9);
    int x = 0;
    while (x < 320) {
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
        for (int xx = 0; xx < 320; ++xx)
            p.At(xx, y) = static_cast<uint8_t>(
                DitherRamp(0.2 + 0.15 * std::sin(xx / 5.0 + y * 1.7), kA, kAN, xx, y));
}

void JokeBack(Picture& p) { // a circus sunburst
    Fill(
        p,
        [](int x, int y) {
            const double a = std::atan2(y - 210.0, x - 160.0);
            const double r = std::hypot(x - 160.0, y - 210.0);
            const bool stripe = static_cast<int>(std::floor(a * 24 / kPi + 100)) % 2 == 0;
            return (stripe ? 0.55 : 0.2) * (0.35 + 0.65 * std::min(1.0, r / 220.0));
        },
        kA, kAN);
}

void MagmaBack(Picture& p) { // cracked crust with glowing lava in the cracks
    Rng rng(66);
    std::vector<std::pair<double, double>> seeds;
    for (int i = 0; i < 60; ++i)
        seeds.emplace_back(rng.Below(320), rng.Below(200));
    const Noise n(71, 256);
    Fill(
        p,
        [&](int x, int y) {
            double d1 = 1e9, d2 = 1e9;
            for (const auto& [sx, sy] : seeds) {
                const double d = std::hypot(x - sx, y - sy);
                if (d < d1) {
                    d2 = d1;
                    d1 = d;
                } else if (d < d2) {
                    d2 = d;
                }
            }
            const double crack = std::max(0.0, 1.0 - (d2 - d1) / 6.0);
            return std::max(0.08 + 0.12 * n.Fbm(x / 20.0, y / 20.0, 3), crack * crack);
        },
        kA, kAN);
}

const std::vector<Title>& Titles() {
    static const std::vector<Title> kTitles = {
        {"FunPart.TIT",
         "FUN PART",
         kSansBold,
         0.15,
         {{0, 0, 8}, {10, 14, 40}, {30, 30, 52}},
         {{2, 10, 2}, {8, 34, 8}, {30, 56, 20}},
         Glow({20, 63, 20}),
         {63, 63, 63},
         {0, 4, 0},
         FunBack},
        {"FirePlas.TIT",
         "FIRE PLASMA",
         kSansCondensedBold,
         0.2,
         {{0, 0, 0}, {24, 2, 0}, {52, 18, 0}, {63, 48, 10}},
         {{0, 0, 0}},
         kGold,
         {63, 63, 56},
         {4, 0, 0},
         FireBack},
        {"PlasBars.TIT",
         "PLASMA BARS",
         kSansCondensedBold,
         0.0,
         {{0, 0, 0}, {30, 4, 36}, {63, 40, 63}},
         {{0, 0, 0}, {2, 30, 40}, {40, 63, 63}},
         kChrome,
         {63, 63, 63},
         {2, 0, 4},
         BarsBack},
        {"Marble.TIT",
         "MARBLE",
         kSerifBold,
         0.0,
         {{2, 2, 6}, {18, 20, 30}, {50, 52, 58}},
         {{0, 0, 0}},
         kGold,
         {63, 63, 50},
         {1, 1, 3},
         MarbleBack},
        {"Tekno.TIT",
         "TEKNO",
         kSansBold,
         0.25,
         {{0, 0, 0}, {0, 20, 28}, {10, 50, 60}},
         {{0, 0, 0}},
         Glow({63, 20, 50}),
         {63, 63, 63},
         {0, 0, 0},
         TeknoBack},
        {"RaySlide.TIT",
         "RAYTRACING",
         kSansCondensedBold,
         0.0,
         {{2, 2, 4}, {30, 30, 34}, {60, 60, 60}},
         {{2, 4, 16}, {20, 30, 56}, {60, 62, 63}},
         kChrome,
         {63, 63, 63},
         {0, 0, 4},
         RayBack},
        {"CREDITS.TIT",
         "CREDITS",
         kSerifBold,
         0.0,
         {{0, 0, 2}, {20, 4, 30}, {40, 20, 60}},
         {{20, 20, 30}, {63, 63, 63}},
         kGold,
         {63, 63, 50},
         {2, 0, 4},
         CreditsBack},
        {"3DBALLS.TIT",
         "3D BALLS",
         kSansBold,
         0.12,
         {{0, 0, 6}, {4, 14, 40}, {40, 56, 63}},
         {{6, 0, 0}, {50, 12, 8}, {63, 56, 50}},
         kChrome,
         {63, 63, 63},
         {0, 0, 2},
         BallsBack},
        {"HELP.TIT",
         "HELP!",
         kSansBold,
         0.0,
         {{0, 4, 14}, {10, 28, 50}, {40, 56, 63}},
         {{0, 0, 0}},
         Glow({63, 16, 8}),
         {63, 63, 63},
         {0, 0, 6},
         HelpBack},
        {"SHADE.TIT",
         "SHADE LINES",
         kSansCondensedBold,
         0.15,
         {{2, 0, 0}, {34, 4, 2}, {63, 40, 20}, {63, 63, 50}},
         {{0, 0, 0}},
         kChrome,
         {63, 63, 63},
         {2, 0, 0},
         ShadeBack},
        {"THEBOBS.TIT",
         "THE BOBS",
         kSansBold,
         0.1,
         {{0, 2, 0}, {4, 30, 10}, {40, 63, 30}},
         {{0, 0, 0}},
         Glow({63, 40, 10}),
         {63, 63, 63},
         {0, 2, 0},
         BobsBack},
        {"MAINMENU.TIT",
         "MAIN MENU",
         kSerifBold,
         0.0,
         {{1, 1, 7}, {8, 4, 20}, {28, 9, 25}, {52, 26, 18}, {58, 40, 20}},
         {{1, 1, 4}, {3, 3, 8}, {6, 5, 10}, {63, 50, 20}},
         kGold,
         {63, 63, 50},
         {1, 0, 3},
         MenuBack},
        {"Joke.TIT",
         "JOKE",
         kSansBold,
         0.2,
         {{4, 0, 0}, {40, 6, 4}, {63, 50, 10}},
         {{0, 0, 0}},
         Glow({20, 40, 63}),
         {63, 63, 63},
         {4, 0, 0},
         JokeBack},
        {"Magma.TIT",
         "MAGMA",
         kSerifBold,
         0.0,
         {{2, 1, 1}, {40, 6, 0}, {63, 36, 0}, {63, 63, 30}},
         {{0, 0, 0}},
         Glow({63, 30, 0}),
         {63, 63, 50},
         {2, 0, 0},
         MagmaBack},
    };
    return kTitles;
}

void Letter(Picture& p, const Mask& m, int x, int y, int ramp, int rampN) {
    DrawLettering(p, m, x, y,
                  {.rampFirst = ramp,
                   .rampCount = rampN,
                   .highlight = kHighlight,
                   .innerShade = kInner,
                   .outline = kOutlineC,
                   .shadow = kShadowC,
                   .shadowDx = 4,
                   .shadowDy = 4});
}

// Small lettering in the small ramp, with outline and shadow.
void SmallText(Picture& p, const std::string& text, int cx, int y, int height, const char* font,
               double slant = 0.0) {
    const Mask m = RenderText(text, {.font = font, .pixelHeight = height, .slant = slant});
    DrawLettering(p, m, cx - m.width / 2, y,
                  {.rampFirst = kSmall,
                   .rampCount = kSmallN,
                   .highlight = -1,
                   .innerShade = -1,
                   .outline = kOutlineC,
                   .shadow = kShadowC,
                   .shadowDx = 2,
                   .shadowDy = 2});
}

void CommonColours(Picture& p, Rgb6 highlight, Rgb6 shadow) {
    p.SetColour(0, 0, 0, 0);
    p.SetColour(kHighlight, highlight.r, highlight.g, highlight.b);
    p.SetColour(kInner, 4, 4, 8);
    p.SetColour(kOutlineC, 0, 0, 0);
    p.SetColour(kShadowC, shadow.r, shadow.g, shadow.b);
}

} // namespace

void GenerateTitles(const Context& ctx) {
    // One job per title: each one's picture is its own.
    const std::vector<Title>& titles = Titles();
    RunConcurrently(static_cast<int>(titles.size()), [&](int n) {
        const Title& t = titles[static_cast<size_t>(n)];
        Picture p;
        SetGradient(p, kA, kAN, t.backA);
        SetGradient(p, kB, kBN, t.backB);
        SetGradient(p, kLetters, kLettersN, t.letters);
        SetGradient(p, kSmall, kSmallN, {{63, 63, 63}, {40, 44, 52}, {20, 22, 30}});
        CommonColours(p, t.highlight, t.shadow);
        t.background(p);
        const Mask m = FitText(t.text, 296, 96, {.font = t.font, .slant = t.slant});
        Letter(p, m, (320 - m.width) / 2 - 2, (200 - m.height) / 2 - 8, kLetters, kLettersN);
        SmallText(p, "ORVELANDE  -  TAC", 160, 176, 11, kSansBold);
        if (std::string(t.file) == "Magma.TIT") {
            // Shown with red and blue exchanged: store the magma blue so it glows red.
            for (int i = 0; i < 256; ++i)
                std::swap(p.palette[3 * i], p.palette[3 * i + 2]);
        }
        WriteTac(ctx, t.file, p);
    });
}

void GenerateTitleSequence(const Context& ctx) {
    {
        // AmbCld.TAC: the makers' logo, symmetric about the middle line it unfolds from.
        Picture p;
        SetGradient(p, kA, kAN, {{0, 0, 0}, {8, 4, 18}, {24, 12, 40}, {50, 40, 63}});
        SetGradient(p, kB, kBN, {{0, 0, 0}, {20, 30, 50}, {63, 63, 63}});
        SetGradient(p, kLetters, kLettersN, kChrome);
        SetGradient(p, kSmall, kSmallN, {{63, 63, 63}, {44, 40, 60}, {20, 16, 36}});
        CommonColours(p, {63, 63, 63}, {3, 1, 8});
        const Noise n(12, 256);
        Fill(
            p,
            [&](int x, int y) {
                const double band = std::exp(-std::pow((y - 100) / 42.0, 2));
                const double cloud = n.Fbm(x / 50.0, y / 18.0, 5);
                return band * (0.15 + 0.85 * std::pow(cloud, 1.6)) +
                       (std::abs(y - 100) < 1 ? 0.3 : 0.0);
            },
            kA, kAN);
        for (int x = 0; x < 320; ++x) { // the horizon line the logo unfolds from
            const double t = 1.0 - std::abs(x - 160) / 170.0;
            p.At(x, 99) = static_cast<uint8_t>(DitherRamp(t, kB, kBN, x, 99));
            p.At(x, 100) = static_cast<uint8_t>(DitherRamp(t, kB, kBN, x, 100));
        }
        const Mask m = FitText("TAC", 280, 110, {.font = kSerifBoldItalic, .tracking = 4});
        Letter(p, m, (320 - m.width) / 2, 100 - m.height / 2 - 4, kLetters, kLettersN);
        SmallText(p, "P R E S E N T S", 160, 170, 10, kSansBold);
        WriteTac(ctx, "AmbCld.TAC", p);
    }
    {
        // Title.TAC: the demo's name over the harbour at dusk.
        Picture p;
        SetGradient(p, kA, kAN,
                    {{1, 1, 7},
                     {3, 2, 13},
                     {8, 4, 20},
                     {16, 6, 24},
                     {30, 10, 25},
                     {52, 26, 18},
                     {60, 42, 22}});
        SetGradient(p, kB, kBN, {{1, 1, 5}, {4, 4, 14}, {10, 10, 26}, {40, 30, 40}});
        SetGradient(p, kLetters, kLettersN, kGold);
        SetGradient(p, kSmall, kSmallN, {{63, 63, 63}, {36, 48, 63}, {14, 20, 44}});
        CommonColours(p, {63, 63, 56}, {2, 1, 6});
        const Noise n(14, 256);
        Fill(
            p, [](int, int y) { return std::pow(y / 132.0, 1.3); }, kA, kAN);
        Rng rng(21);
        for (int i = 0; i < 120; ++i) {
            const int x = rng.Below(320), y = rng.Below(80);
            p.At(x, y) = static_cast<uint8_t>(kB + kBN - 1 - rng.Below(6));
        }
        for (int y = 132; y < 200; ++y) // the sea mirroring the sky
            for (int x = 0; x < 320; ++x) {
                const double d = (y - 132) / 68.0;
                const double w = n.Fbm(x / (8.0 + 30 * d), y / (1.0 + 2 * d), 3);
                p.At(x, y) = static_cast<uint8_t>(
                    DitherRamp(0.9 * std::pow(1 - d, 2) + (w - 0.5) * 0.5, kB, kBN, x, y));
            }
        for (int x = 0; x < 320; ++x) { // distant hills of the harbour
            const int top = 132 - static_cast<int>(6 + 10 * n.Fbm(x / 40.0, 3.0, 3));
            for (int y = top; y < 132; ++y)
                p.At(x, y) = static_cast<uint8_t>(kB + 1);
        }
        const Mask m = FitText("ORVELANDE", 304, 70, {.font = kSerifBold, .tracking = 1});
        Letter(p, m, (320 - m.width) / 2, 52, kLetters, kLettersN);
        SmallText(p, "Harbour of mirage", 160, 52 + m.height + 14, 20, kSerifBoldItalic);
        SmallText(p, "v1.0", 292, 186, 9, kSansBold);
        WriteTac(ctx, "Title.TAC", p);
    }
}

} // namespace content::menu
