// CLOUDS.TAC: the picture seen through the scroller's giant letters. Turbulent clouds drawn
// as contour bands of colours 1..63, whose palette is one seamless ring, so that rotating it
// every frame makes the bands drift through the clouds.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/menu/menu_art.h"

namespace content::menu {

void GenerateClouds(const Context& ctx) {
    Picture pic;
    // The ring: deep blue through lilac to white and back, with a second, slower swing of hue.
    for (int i = 1; i <= 63; ++i) {
        const double a = 2.0 * std::numbers::pi * (i - 1) / 63.0;
        const double b = 0.5 - 0.5 * std::cos(a);
        const double hue = 0.5 - 0.5 * std::cos(a + 1.2);
        auto level = [](double v) {
            return static_cast<int>(std::lround(std::clamp(v, 0.0, 63.0)));
        };
        pic.SetColour(i, level(8 + 44 * b + 8 * hue), level(10 + 48 * b), level(30 + 33 * b));
    }
    const Noise warp(3, 256), body(8, 256);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const double wx = warp.Fbm(x / 70.0, y / 50.0, 3) * 4.0;
            const double wy = warp.Fbm(x / 70.0 + 17.3, y / 50.0 + 5.1, 3) * 4.0;
            const double v = body.Fbm(x / 55.0 + wx, y / 38.0 + wy, 5, 0.55);
            const int band = static_cast<int>(std::floor(v * 63.0 * 3.0));
            pic.At(x, y) = static_cast<uint8_t>(1 + band % 63);
        }
    WriteTac(ctx, "CLOUDS.TAC", pic);
}

} // namespace content::menu
