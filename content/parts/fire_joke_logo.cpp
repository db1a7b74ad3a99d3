// The fire plasma's palette, the joke picture and the logo over the colour bars.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/parts/parts.h"
#include "content/parts/parts_util.h"

namespace content::parts {

namespace {

// Fire: three cycles of black, deep red, orange, yellow, pale yellow and back over entries
// 0..254. The fire part copies entry 0 onto 255, so the ramp's period is 255 and the wrap
// from 255 to 0 shows no seam.
Palette FirePalette() {
    Palette pal{};
    const std::vector<Stop> fire = {{0, 0, 0, 0},      {0.18, 28, 0, 0},  {0.36, 56, 12, 0},
                                    {0.5, 63, 36, 4},  {0.6, 63, 58, 24}, {0.68, 63, 63, 48},
                                    {0.78, 63, 40, 8}, {0.9, 40, 6, 0},   {1, 0, 0, 0}};
    for (int i = 0; i < 255; ++i) {
        const auto c = RampAt(fire, std::fmod(i * 3.0 / 255.0, 1.0));
        SetEntry(pal, i, c[0], c[1], c[2]);
    }
    SetEntry(pal, 255, pal[0], pal[1], pal[2]);
    return pal;
}

// Stamps a mask into the picture in one colour where its coverage reaches a half.
void Stamp(Picture& pic, const Mask& m, int left, int top, uint8_t colour) {
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            const int px = left + x;
            const int py = top + y;
            if (px >= 0 && px < 320 && py >= 0 && py < 200 && m.At(x, y) >= 0.5f)
                pic.At(px, py) = colour;
        }
}

void StampCentred(Picture& pic, const std::u32string& text, int size, int top, uint8_t colour) {
    const Mask m = RenderText(text, FontPath("DejaVuSans-Bold.ttf"), size);
    Stamp(pic, m, (320 - m.width) / 2, top, colour);
}

// The joke: only entries 252, 253 and 254 are ever lit. 254 (blue, first) promises the best
// part, 253 (red, second) takes it back, and 252, a grinning face, stays through both and
// turns from blue to red.
void MakeJoke(const Context& ctx) {
    Picture pic;
    StampCentred(pic, U"HERE COMES THE", 22, 8, 254);
    StampCentred(pic, U"BEST PART!", 30, 36, 254);
    StampCentred(pic, U"...OR NOT.", 24, 142, 253);
    StampCentred(pic, U"JUST A JOKE!", 26, 170, 253);
    const double cx = 160, cy = 103, r = 32;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const double dx = x - cx;
            const double dy = (y - cy) * 1.2; // square pixels on a 4:3 screen
            const double d = std::hypot(dx, dy);
            const bool rim = d <= r && d >= r - 4;
            const bool eye = std::hypot(std::fabs(dx) - 11, dy + 9) <= 4.5;
            const bool smile = d <= r - 10 && d >= r - 14 && dy > 4;
            if (rim || eye || smile)
                pic.At(x, y) = 252;
        }
    // Colours for the review only; the part writes entries 252..254 itself.
    pic.SetColour(252, 40, 0, 63);
    pic.SetColour(253, 63, 0, 0);
    pic.SetColour(254, 0, 0, 63);
    WriteTac(ctx, "DOVIVEDA.TAC", pic);
}

// The logo over the colour bars: every background pixel of row y has colour y, so the bars,
// sliding through entries 10..200, light whole rows behind the logo. The logo uses 200 for
// its outline and shadow and 201..255 for a chrome ramp that cycles diagonally through it.
void MakeLogo(const Context& ctx) {
    Picture pic;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            pic.At(x, y) = static_cast<uint8_t>(y);
    const Mask big = RenderText(U"TAC", FontPath("DejaVuSans-Bold.ttf"), 118, 3);
    const Mask small = RenderText(U"HERE WE ARE", FontPath("DejaVuSans-Bold.ttf"), 26, 3);
    struct Placed {
        const Mask* mask;
        int left, top;
    };
    const int top = (200 - big.height - small.height - 4) / 2;
    const Placed items[] = {{&big, (320 - big.width) / 2, top},
                            {&small, (320 - small.width) / 2, top + big.height + 4}};
    for (const Placed& it : items) {
        const Mask& m = *it.mask;
        auto inked = [&](int x, int y) { return m.At(x, y) >= 0.5f; };
        for (int y = -1; y < m.height + 4; ++y)
            for (int x = -1; x < m.width + 4; ++x) {
                const int px = it.left + x;
                const int py = it.top + y;
                if (px < 0 || px >= 320 || py < 0 || py >= 200)
                    continue;
                if (inked(x, y)) {
                    const double phase = std::fmod((px * 0.5 + py) / 36.0 + 8.0, 1.0);
                    pic.At(px, py) = static_cast<uint8_t>(201 + std::min(54, int(phase * 55)));
                } else {
                    bool near = false;
                    for (int dy = -1; dy <= 1 && !near; ++dy)
                        for (int dx = -1; dx <= 1 && !near; ++dx)
                            near = inked(x + dx, y + dy);
                    if (near || inked(x - 3, y - 3))
                        pic.At(px, py) = 200;
                }
            }
    }
    // Rows: a dark blue ground for the review (the part blacks 0..199 and paints bars).
    for (int i = 0; i < 200; ++i)
        SetEntry(pic.palette, i, 2 + i / 20.0, 2 + i / 16.0, 8 + i / 8.0);
    pic.SetColour(200, 6, 2, 12);
    FillRamp(pic.palette, 201, 55,
             {{0, 8, 10, 30},
              {0.3, 24, 40, 60},
              {0.45, 63, 63, 63},
              {0.6, 40, 54, 63},
              {0.8, 14, 20, 44},
              {1, 8, 10, 30}},
             true);
    WriteTac(ctx, "HEREWER3.TAC", pic);
}

} // namespace

void GenerateFireJokeLogo(const Context& ctx) {
    WritePal(ctx, "Plasma.Pal", FirePalette());
    MakeJoke(ctx);
    MakeLogo(ctx);
}

} // namespace content::parts
