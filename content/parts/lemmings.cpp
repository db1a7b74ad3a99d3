// The fun part: the lemmings' world LEMBACK2.TAC, its palette LEMMINGS.PAL (the sprites are
// drawn in it) and the 39 sprite files, raw column-major blocks of (W + 1) x (H + 1) bytes.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/parts/lemming_art.h"
#include "content/parts/parts.h"
#include "content/parts/parts_util.h"

namespace content::parts {

namespace {

// Palette layout of LEMBACK2 / LEMMINGS.PAL.
constexpr int kSky = 16, kSkyCount = 48;      // dusk sky, top to horizon
constexpr int kFar = 64, kFarCount = 16;      // far violet mountains
constexpr int kRock = 80, kRockCount = 32;    // near red-brown rocks
constexpr int kGrass = 112, kGrassCount = 16; // grass, dark to light
constexpr int kEarth = 128, kEarthCount = 32; // soil under the grass
constexpr int kWood = 160, kWoodCount = 16;   // the entrance hatch
constexpr int kStone = 176, kStoneCount = 16; // the exit arch
constexpr int kFlame = 192, kFlameCount = 8;  // the torches
constexpr int kStar = 200;                    // stars
constexpr int kGroundTop = 184;               // first row of ground; feet stand on row 183

Palette LemmingPalette() {
    Palette pal{};
    const int sprite[16][3] = {{0, 0, 0},    {12, 58, 12}, {0, 34, 4},   {16, 20, 60},
                               {6, 8, 40},   {62, 54, 44}, {46, 34, 26}, {63, 63, 63},
                               {63, 60, 12}, {63, 36, 0},  {54, 8, 4},   {12, 12, 14},
                               {46, 46, 50}, {52, 34, 10}, {30, 30, 34}, {30, 2, 0}};
    for (int i = 0; i < 16; ++i)
        SetEntry(pal, i, sprite[i][0], sprite[i][1], sprite[i][2]);
    FillRamp(
        pal, kSky, kSkyCount,
        {{0, 2, 2, 12}, {0.45, 12, 6, 28}, {0.75, 36, 14, 30}, {0.9, 56, 28, 20}, {1, 62, 46, 22}},
        false);
    FillRamp(pal, kFar, kFarCount, {{0, 10, 6, 20}, {1, 26, 16, 34}}, false);
    FillRamp(pal, kRock, kRockCount, {{0, 12, 4, 2}, {0.5, 34, 14, 8}, {1, 54, 32, 18}}, false);
    FillRamp(pal, kGrass, kGrassCount, {{0, 4, 18, 2}, {0.6, 14, 40, 6}, {1, 34, 58, 16}}, false);
    FillRamp(pal, kEarth, kEarthCount, {{0, 10, 5, 2}, {0.6, 30, 18, 8}, {1, 44, 30, 16}}, false);
    FillRamp(pal, kWood, kWoodCount, {{0, 14, 8, 2}, {0.6, 38, 22, 8}, {1, 52, 36, 16}}, false);
    FillRamp(pal, kStone, kStoneCount, {{0, 8, 8, 10}, {1, 42, 40, 44}}, false);
    FillRamp(pal, kFlame, kFlameCount, {{0, 50, 8, 0}, {0.6, 63, 40, 0}, {1, 63, 63, 40}}, false);
    SetEntry(pal, kStar, 48, 48, 56);
    SetEntry(pal, kStar + 1, 63, 63, 63);
    return pal;
}

uint8_t Ramp(int first, int count, double t) {
    return static_cast<uint8_t>(first + std::clamp(static_cast<int>(t * count), 0, count - 1));
}

// A 4 x 4 ordered dither threshold (0..1) for smooth ramps with few entries.
double Bayer(int x, int y) {
    constexpr int k[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (k[y & 3][x & 3] + 0.5) / 16.0;
}

Picture MakeBackground() {
    Picture pic;
    pic.palette = LemmingPalette();
    const Noise noise(0x4C454D42ull);
    Rng rng(0x53544152ull);
    // Sky with a dithered gradient and stars in its upper half.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const double t = std::min(1.0, y / 150.0) * (kSkyCount - 1) + Bayer(x, y) - 0.5;
            pic.At(x, y) = Ramp(kSky, kSkyCount, (t + 0.5) / kSkyCount);
        }
    for (int i = 0; i < 70; ++i) {
        const int x = rng.Below(320);
        const int y = rng.Below(70);
        pic.At(x, y) = static_cast<uint8_t>(kStar + (rng.Below(4) == 0 ? 1 : 0));
    }
    for (int x = 0; x < 320; ++x) {
        // Far mountains, then near rocks with a layered, eroded face.
        const double far_top = 96 + 34 * noise.At(x / 40.0, 3.5) + 8 * noise.At(x / 9.0, 7.5);
        for (int y = static_cast<int>(far_top); y < kGroundTop; ++y) {
            const double t = 1.0 - (y - far_top) / 90.0 + 0.25 * noise.At(x / 6.0, y / 6.0);
            pic.At(x, y) = Ramp(kFar, kFarCount, t * 0.9);
        }
        const double rock_top = 136 + 26 * noise.At(x / 28.0, 11.5) + 6 * noise.At(x / 5.0, 2.5);
        for (int y = static_cast<int>(rock_top); y < kGroundTop; ++y) {
            const double strata = 0.5 + 0.5 * std::sin(y * 0.7 + 3 * noise.At(x / 14.0, y / 9.0));
            const double light = 0.25 + 0.35 * strata + 0.3 * noise.At(x / 4.0, y / 3.0) -
                                 0.25 * (y - rock_top) / 48.0;
            pic.At(x, y) = Ramp(kRock, kRockCount, light + (Bayer(x, y) - 0.5) / kRockCount);
        }
        // Ground: a grass edge with tufts, then soil with pebbles.
        for (int y = kGroundTop - 1; y < 200; ++y) {
            const int depth = y - kGroundTop;
            if (depth < 0) {
                if (noise.At(x / 2.0, 40.5) > 0.62) // tufts stand on the ground line
                    pic.At(x, y) = Ramp(kGrass, kGrassCount, 0.55);
                continue;
            }
            if (depth < 3) {
                pic.At(x, y) = Ramp(kGrass, kGrassCount, 0.95 - depth * 0.25);
            } else {
                const double n = noise.Turbulence(x / 10.0, y / 6.0, 3);
                pic.At(x, y) = Ramp(kEarth, kEarthCount, 0.7 - depth * 0.03 + 0.5 * (n - 0.4));
            }
        }
    }
    // The entrance hatch at the top, above the faller's column 224.
    for (int y = 0; y < 16; ++y)
        for (int x = 212; x < 246; ++x) {
            const bool opening = y >= 9 && x >= 220 && x < 238;
            const bool plank_edge = (y % 4 == 0) || (x - 212) % 11 == 0;
            if (opening)
                pic.At(x, y) = 0;
            else
                pic.At(x, y) = Ramp(kWood, kWoodCount, plank_edge ? 0.2 : 0.7 - y * 0.02);
        }
    // The exit at the left edge: a stone arch with a dark doorway and two torches.
    for (int y = 146; y < kGroundTop; ++y)
        for (int x = 0; x < 26; ++x) {
            const double dx = x - 10.0;
            const bool door = std::fabs(dx) < 8 && (y > 160 || std::hypot(dx, (y - 160) * 1.1) < 8);
            const bool arch =
                std::fabs(dx) < 14 && (y > 152 || std::hypot(dx, (y - 156) * 1.1) < 14);
            if (door)
                pic.At(x, y) = 0;
            else if (arch) {
                const bool joint = (y % 6 == 0) || ((x + (y / 6) * 3) % 7 == 0);
                pic.At(x, y) = Ramp(kStone, kStoneCount,
                                    joint ? 0.15 : 0.5 + 0.3 * noise.At(x / 3.0, y / 3.0));
            }
        }
    for (const int tx : {1, 21})
        for (int y = 150; y < 158; ++y)
            for (int x = tx; x < tx + 3; ++x) {
                const double t = 1.0 - (y - 150) / 8.0 - std::fabs(x - tx - 1) * 0.3;
                if (t > 0.15)
                    pic.At(x, y) = Ramp(kFlame, kFlameCount, t);
            }
    return pic;
}

std::vector<uint8_t> ColumnMajor(const LemmingSprite& s) {
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>((s.w + 1) * (s.h + 1)));
    for (int col = 0; col <= s.w; ++col)
        for (int row = 0; row <= s.h; ++row) {
            // The last column and row are loaded but never drawn; they stay transparent.
            const bool drawn = col < s.w && row < s.h;
            bytes.push_back(drawn ? static_cast<uint8_t>(LemmingLegend(s.art[row][col])) : 0);
        }
    return bytes;
}

void CheckArt(const LemmingSprite& s) {
    if (static_cast<int>(s.art.size()) != s.h)
        throw std::runtime_error(std::string(s.file) + ": art has the wrong height");
    for (const std::string& row : s.art)
        if (static_cast<int>(row.size()) != s.w)
            throw std::runtime_error(std::string(s.file) + ": art has the wrong width");
}

uint32_t ToRgb(const Palette& pal, int i) {
    auto c = [](uint8_t v) { return static_cast<uint32_t>((v * 255 + 31) / 63); };
    return c(pal[3 * i]) << 16 | c(pal[3 * i + 1]) << 8 | c(pal[3 * i + 2]);
}

void Draw(Picture& pic, const LemmingSprite& s, int x0, int y0) {
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            const int c = LemmingLegend(s.art[y][x]);
            if (c != 0 && x0 + x >= 0 && x0 + x < 320 && y0 + y >= 0 && y0 + y < 200)
                pic.At(x0 + x, y0 + y) = static_cast<uint8_t>(c);
        }
}

// Review: the sprites at 4x on grey, and a scene with lemmings on the ground row.
void WriteReviews(const Context& ctx, const std::vector<LemmingSprite>& sprites,
                  const Picture& background) {
    constexpr int kScale = 4;
    constexpr int kW = 1280, kH = 520;
    std::vector<uint32_t> sheet(kW * kH, 0x303038);
    int cx = 8, cy = 8, row_h = 0;
    for (const LemmingSprite& s : sprites) {
        if (cx + s.w * kScale > kW - 8) {
            cx = 8;
            cy += row_h + 8;
            row_h = 0;
        }
        for (int y = 0; y < s.h * kScale; ++y)
            for (int x = 0; x < s.w * kScale; ++x) {
                const int c = LemmingLegend(s.art[y / kScale][x / kScale]);
                if (cy + y < kH)
                    sheet[(cy + y) * kW + cx + x] = c ? ToRgb(background.palette, c) : 0x202024;
            }
        cx += s.w * kScale + 8;
        row_h = std::max(row_h, s.h * kScale);
    }
    WriteReviewPng(ctx, "lemmings_sprites.png", sheet, kW, kH);
    Picture scene = background;
    for (int i = 0; i < 8; ++i)
        Draw(scene, sprites[i], 40 + i * 9, 172); // walk A
    for (int i = 0; i < 8; ++i)
        Draw(scene, sprites[9 + i], 130 + i * 9, 172); // walk B
    Draw(scene, sprites[8], 210, 172);                 // sliding
    Draw(scene, sprites[17], 222, 172);                // backing off
    Draw(scene, sprites[21], 236, 172);                // fidgets
    Draw(scene, sprites[22], 248, 172);
    Draw(scene, sprites[23], 262, 172); // running
    Draw(scene, sprites[24], 272, 172);
    Draw(scene, sprites[29], 283, 172); // stopped
    Draw(scene, sprites[28], 300, 169); // faller at its last row
    Draw(scene, sprites[27], 224, 60);
    std::vector<uint32_t> rgb(640 * 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            rgb[y * 640 + x] = ToRgb(scene.palette, scene.At(x / 2, y / 2));
    WriteReviewPng(ctx, "lemmings_scene.png", rgb, 640, 400);
    // The ground row at 4x, to check that every pose stands on row 183.
    constexpr int kZoom = 4, kLeft = 36, kTop = 160, kStripW = 280, kStripH = 32;
    std::vector<uint32_t> strip(kStripW * kZoom * kStripH * kZoom);
    for (int y = 0; y < kStripH * kZoom; ++y)
        for (int x = 0; x < kStripW * kZoom; ++x)
            strip[y * kStripW * kZoom + x] =
                ToRgb(scene.palette, scene.At(kLeft + x / kZoom, kTop + y / kZoom));
    WriteReviewPng(ctx, "lemmings_ground_zoom.png", strip, kStripW * kZoom, kStripH * kZoom);
}

} // namespace

void GenerateLemmings(const Context& ctx) {
    const Picture background = MakeBackground();
    WriteTac(ctx, "LEMBACK2.TAC", background);
    WritePal(ctx, "LEMMINGS.PAL", background.palette);
    const auto sprites = LemmingSprites();
    for (const LemmingSprite& s : sprites) {
        CheckArt(s);
        WriteRaw(ctx, s.file, ColumnMajor(s));
    }
    WriteReviews(ctx, sprites, background);
}

} // namespace content::parts
