// The title sequence's pictures: AmbCld.TAC, the makers' logo unfolding from a horizon line,
// and Title.TAC, the demo's name over the harbour at dusk. Shaded lettering over a background of
// their own, on a dark palette with one or two accent hues.
//
// Palette of both: 0 black, 1..63 background ramp A, 64..95 background ramp B, 96..159 the
// letters' ramp (top to bottom), 160 highlight edge, 161 inner shade, 162 outline, 163 drop
// shadow, 164..195 the small lettering's ramp.
#include <cmath>
#include <string>
#include <vector>

#include "content/common/lettering.h"
#include "content/menu/menu_art.h"

namespace content::menu {

namespace {

constexpr int kA = 1, kAN = 63, kB = 64, kBN = 32;
constexpr int kLetters = 96, kLettersN = 64;
constexpr int kHighlight = 160, kInner = 161, kOutlineC = 162, kShadowC = 163;
constexpr int kSmall = 164, kSmallN = 32;

using Stops = std::vector<Rgb6>;

const Stops kChrome = {{6, 14, 34}, {26, 40, 60}, {56, 60, 63}, {63, 63, 63},
                       {10, 8, 16}, {26, 18, 12}, {50, 40, 28}, {63, 58, 46}};
const Stops kGold = {{63, 62, 44}, {63, 52, 18}, {52, 32, 4}, {26, 12, 2},
                     {50, 34, 6},  {63, 54, 22}, {63, 63, 48}};

void Letter(Picture& p, const Mask& m, int x, int y) {
    DrawLettering(p, m, x, y,
                  {.rampFirst = kLetters,
                   .rampCount = kLettersN,
                   .highlight = kHighlight,
                   .innerShade = kInner,
                   .outline = kOutlineC,
                   .shadow = kShadowC,
                   .shadowDx = 4,
                   .shadowDy = 4});
}

// Small lettering in the small ramp, with outline and shadow.
void SmallText(Picture& p, const std::string& text, int cx, int y, int height, const char* font) {
    const Mask m = RenderText(text, {.font = font, .pixelHeight = height});
    DrawLettering(p, m, cx - m.width / 2, y,
                  {.rampFirst = kSmall,
                   .rampCount = kSmallN,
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
        Letter(p, m, (320 - m.width) / 2, 100 - m.height / 2 - 4);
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
        Letter(p, m, (320 - m.width) / 2, 52);
        SmallText(p, "Harbour of mirage", 160, 52 + m.height + 14, 20, kSerifBoldItalic);
        SmallText(p, "v1.0", 292, 186, 9, kSansBold);
        WriteTac(ctx, "Title.TAC", p);
    }
}

} // namespace content::menu
