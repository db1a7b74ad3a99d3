// The marble picture (turbulence through a sine, entries 1..254 cycling) and the ball sheet
// of the 3D balls dance.
#include <algorithm>
#include <cmath>

#include "content/parts/parts.h"
#include "content/parts/parts_util.h"

namespace content::parts {

namespace {

// Marble: index = 1 + 253 * (0.5 + 0.5 sin(x / 23 + y / 41 + 4.5 turbulence)). The palette's
// 254 cycling entries hold two periods of a dark green stone: near black, through its greens
// to a broad white vein, a gold seam beside it, and back to black, so the rotation pours light
// through the veins and every moment shows the whole range, deep darks to white.
void MakeMarble(const Context& ctx) {
    Picture pic;
    const Noise noise(0x4D415242ull);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const double t = noise.Turbulence(x / 80.0, y / 64.0, 5);
            const double s = std::sin(x / 23.0 + y / 41.0 + 4.5 * t);
            pic.At(x, y) = static_cast<uint8_t>(1 + std::lround((0.5 + 0.5 * s) * 253));
        }
    Palette& pal = pic.palette;
    const std::vector<Stop> stone = {
        {0, 3, 5, 6},       {0.08, 10, 14, 13}, {0.16, 22, 28, 25}, {0.26, 34, 40, 36},
        {0.34, 46, 50, 46}, {0.4, 58, 60, 57},  {0.43, 63, 63, 62}, {0.5, 63, 63, 62},
        {0.54, 52, 55, 51}, {0.6, 36, 42, 38},  {0.64, 52, 41, 14}, {0.68, 30, 26, 14},
        {0.76, 22, 28, 25}, {0.86, 10, 14, 13}, {0.94, 4, 6, 7},    {1, 3, 5, 6}};
    for (int i = 0; i < 254; ++i) {
        const auto c = RampAt(stone, std::fmod(i * 2.0 / 254.0, 1.0));
        SetEntry(pal, 1 + i, c[0], c[1], c[2]);
    }
    SetEntry(pal, 0, 0, 0, 0);
    SetEntry(pal, 255, 63, 63, 63);
    WriteTac(ctx, "MARBRE4.TAC", pic);
}

struct BallEntry {
    int sheet_x, erase_x, width, height;
};
constexpr BallEntry kBalls[9] = {{1, 286, 33, 28},   {37, 289, 30, 27},  {70, 290, 29, 24},
                                 {102, 292, 27, 22}, {132, 295, 24, 20}, {159, 299, 20, 17},
                                 {182, 302, 17, 15}, {202, 305, 14, 13}, {219, 308, 11, 12}};
constexpr uint8_t kKeep = 254; // erase-shape pixels of this colour are not copied

// Whether pixel (x, y) of a width x height ball image is inside the ball.
bool InBall(int x, int y, int width, int height) {
    const double u = (x + 0.5) / width * 2 - 1;
    const double v = (y + 0.5) / height * 2 - 1;
    return u * u + v * v <= 1.0;
}

// The ball sheet: nine shaded glassy-blue balls along row 1 from the left, and at the right
// edge the nine erase shapes, all ending on column 318 and so nested in one another: a pixel
// there is 0 where any of the balls that share it has a pixel, 254 elsewhere.
void MakeBalls(const Context& ctx) {
    Picture pic;
    for (const BallEntry& b : kBalls) {
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                if (!InBall(x, y, b.width, b.height))
                    continue;
                const double u = (x + 0.5) / b.width * 2 - 1;
                const double v = (y + 0.5) / b.height * 2 - 1;
                const double nz = std::sqrt(std::max(0.0, 1 - u * u - v * v));
                // Light from the upper left, a tight highlight and a rim of reflected light.
                const double lx = -0.5, ly = -0.6, lz = 0.62;
                const double diffuse = std::max(0.0, u * lx + v * ly + nz * lz);
                // The reflected light's component towards the viewer.
                const double shine = std::pow(std::max(0.0, 2 * diffuse * nz - lz), 18);
                const double rim = 0.25 * std::pow(1 - nz, 3) * std::max(0.0, v);
                const double level = std::clamp(0.08 + 0.7 * diffuse + rim + 0.6 * shine, 0.0, 1.0);
                pic.At(b.sheet_x + x, 1 + y) = static_cast<uint8_t>(1 + std::lround(level * 62));
            }
    }
    for (const BallEntry& b : kBalls)
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                pic.At(b.erase_x + x, 1 + y) = kKeep;
    for (const BallEntry& b : kBalls)
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                if (InBall(x, y, b.width, b.height))
                    pic.At(b.erase_x + x, 1 + y) = 0;
    FillRamp(
        pic.palette, 1, 63,
        {{0, 0, 2, 10}, {0.4, 4, 16, 44}, {0.75, 20, 44, 63}, {0.9, 48, 60, 63}, {1, 63, 63, 63}},
        false);
    pic.SetColour(kKeep, 20, 20, 24);
    WriteTac(ctx, "BALL0002.TAC", pic);
}

} // namespace

void GenerateMarble(const Context& ctx) { MakeMarble(ctx); }

void GenerateBalls(const Context& ctx) { MakeBalls(ctx); }

} // namespace content::parts
