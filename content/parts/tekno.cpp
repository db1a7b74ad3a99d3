// Tekno: the water picture and six tunnels and spirals, all drawn as indices into cyclic
// ramps so that rotating the ramp makes the motion.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "content/parts/parts.h"
#include "content/parts/parts_util.h"

namespace content::parts {

namespace {

// The phase's rate of change at (x, y), in ramp turns per pixel. The forward and the backward
// difference are each unwrapped to the nearest whole turn (an angle term jumps by whole turns
// where atan2 wraps), and the smaller of the two is taken on each axis, so that a deliberate
// edge of the pattern (a checker step) does not count as a fast change.
double PhaseRate(const std::function<double(double x, double y)>& phase, double x, double y) {
    constexpr double h = 1.0 / 16;
    const double p = phase(x, y);
    if (std::isnan(p) || std::isnan(phase(x - h, y)) || std::isnan(phase(x + h, y)) ||
        std::isnan(phase(x, y - h)) || std::isnan(phase(x, y + h)))
        return HUGE_VAL; // next to the undrawn far end
    auto slope = [&](double dx, double dy) {
        auto turns = [](double d) { return std::fabs(d - std::round(d)); };
        return std::min(turns(phase(x + dx, y + dy) - p), turns(p - phase(x - dx, y - dy))) / h;
    };
    return std::hypot(slope(h, 0), slope(0, h));
}

// Draws phase(x, y) (in ramp turns; only the fraction counts) as indices first..first+count-1;
// a phase of NaN leaves colour 0. `waves` is the number of colour waves the ramp holds. Where
// the colour would change by more than 0.3 of a wave from one pixel to the next (near the
// centre of a spiral or far down a tunnel), a pixel cannot show it: there the picture fades to
// colour 0 through an ordered dither instead of breaking into moire.
void DrawPhase(Picture& pic, int first, int count, int waves,
               const std::function<double(double x, double y)>& phase) {
    constexpr double kClear = 0.3, kLost = 0.6; // colour waves per pixel
    static constexpr int kBayer[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const double p = phase(x + 0.5, y + 0.5);
            if (std::isnan(p)) { // the dark far end of a tunnel, outside the cycling range
                pic.At(x, y) = 0;
                continue;
            }
            const double rate = waves * PhaseRate(phase, x + 0.5, y + 0.5);
            const double dark = std::clamp((rate - kClear) / (kLost - kClear), 0.0, 1.0);
            if (dark * 16 > kBayer[y & 3][x & 3] + 0.5) {
                pic.At(x, y) = 0;
                continue;
            }
            const double f = p - std::floor(p);
            const int i = std::min(count - 1, static_cast<int>(f * count));
            pic.At(x, y) = static_cast<uint8_t>(first + i);
        }
}

// Screen position to polar coordinates round (cx, cy), radius in square-pixel units.
struct Polar2 {
    double angle; // turns, 0..1
    double radius;
};
Polar2 ToPolar(double x, double y, double cx, double cy) {
    const double dx = x - cx;
    const double dy = (y - cy) * 1.2;
    return {std::atan2(dy, dx) / (2 * kPi) + 0.5, std::hypot(dx, dy)};
}

// Water seen in perspective: wave fronts roll in from the horizon towards the viewer, bent by
// two cross swells. One band of deep blue through cyan to foam spans the whole range 1..255.
// The part rotates the palette while it fades the picture in (64 steps), and a fade step only
// raises a colour towards the target of the entry it stands on: every travelling colour keeps
// the brightest target it met. A band of 255 entries lets a colour pass at most a quarter of
// it, so the troughs stay dark on screen; a shorter band would let every colour reach the foam.
void MakeWater(const Context& ctx) {
    constexpr double kBandsPerDepth = 2.6;
    Picture pic;
    DrawPhase(pic, 1, 255, 1, [](double x, double y) {
        // Distance to the row, from about 6.5 at the horizon to 2.5 at the bottom: bands about
        // 5 pixels apart at the top and 36 at the bottom. The index falls with the distance, so
        // rotating the range up carries the bands towards the viewer.
        const double z = 1000.0 / (y + 200.0 - 46.0);
        const double across = (x - 160) * z / 160.0;
        const double bent = z + 0.06 * std::sin(across * 3 + z * 2) +
                            0.03 * std::sin(across * 7 - z * 5) +
                            0.04 * std::sin(across * 1.3 - z * 0.7 + 1.0);
        return -kBandsPerDepth * bent;
    });
    // Along the travel (rising index): the trough, the long back of the wave, the crest, then a
    // quick fall; on screen the fade stretches the crest into a foam band ahead of it.
    const std::vector<Stop> band = {{0, 0, 3, 14},      {0.30, 1, 8, 28},   {0.52, 3, 18, 44},
                                    {0.64, 10, 34, 56}, {0.70, 34, 54, 62}, {0.72, 54, 62, 63},
                                    {0.75, 26, 46, 60}, {0.82, 4, 16, 40},  {0.90, 0, 6, 22},
                                    {1, 0, 3, 14}};
    FillRamp(pic.palette, 1, 255, band, true);
    WriteTac(ctx, "WATER2.TAC", pic);
}

// count cycles of a cyclic ramp spread over entries first..first+n-1.
void RepeatRamp(Palette& pal, int first, int n, int cycles, const std::vector<Stop>& stops) {
    for (int i = 0; i < n; ++i) {
        const auto c = RampAt(stops, std::fmod(static_cast<double>(i) * cycles / n, 1.0));
        SetEntry(pal, first + i, c[0], c[1], c[2]);
    }
}

void MakeTekno(const Context& ctx) {
    {
        // Four-armed spiral: index = 4 angle + radius / 40.
        Picture pic;
        DrawPhase(pic, 1, 254, 1, [](double x, double y) {
            const Polar2 p = ToPolar(x, y, 160, 100);
            return 4 * p.angle + p.radius / 40.0;
        });
        FillRamp(pic.palette, 1, 254,
                 {{0, 63, 0, 20},
                  {0.17, 63, 40, 0},
                  {0.33, 40, 63, 0},
                  {0.5, 0, 63, 40},
                  {0.67, 0, 30, 63},
                  {0.83, 40, 0, 63},
                  {1, 63, 0, 20}},
                 true);
        WriteTac(ctx, "TEKNO00.TAC", pic);
    }
    {
        // Tunnel: depth 1/r runs along it, the angle twists it.
        Picture pic;
        DrawPhase(pic, 1, 254, 2, [](double x, double y) {
            const Polar2 p = ToPolar(x, y, 160, 100);
            if (p.radius < 14)
                return std::nan("");
            return 2 * p.angle + 140.0 / p.radius;
        });
        RepeatRamp(
            pic.palette, 1, 254, 2,
            {{0, 0, 6, 0}, {0.4, 0, 40, 10}, {0.5, 40, 63, 40}, {0.6, 0, 40, 10}, {1, 0, 6, 0}});
        pic.SetColour(0, 0, 0, 0);
        WriteTac(ctx, "TEKNO01.TAC", pic);
    }
    {
        // Two whirls round two centres, turning the same way.
        Picture pic;
        DrawPhase(pic, 1, 254, 3, [](double x, double y) {
            const Polar2 a = ToPolar(x, y, 100, 100);
            const Polar2 b = ToPolar(x, y, 220, 100);
            return 3 * (a.angle + b.angle) + (a.radius + b.radius) / 60.0;
        });
        RepeatRamp(pic.palette, 1, 254, 3,
                   {{0, 10, 0, 20},
                    {0.3, 40, 0, 50},
                    {0.5, 63, 30, 10},
                    {0.65, 63, 56, 20},
                    {0.8, 40, 0, 50},
                    {1, 10, 0, 20}});
        WriteTac(ctx, "TEKNO02.TAC", pic);
    }
    {
        // Logarithmic spiral: index = 6 angle + 2.5 ln r, the arms widen outwards.
        Picture pic;
        DrawPhase(pic, 1, 254, 2, [](double x, double y) {
            const Polar2 p = ToPolar(x, y, 160, 100);
            return 6 * p.angle + 2.5 * std::log(p.radius + 1.0);
        });
        RepeatRamp(pic.palette, 1, 254, 2,
                   {{0, 12, 0, 0},
                    {0.35, 50, 8, 0},
                    {0.5, 63, 44, 8},
                    {0.58, 63, 63, 40},
                    {0.7, 50, 20, 0},
                    {1, 12, 0, 0}});
        WriteTac(ctx, "TEKNO03.TAC", pic);
    }
    {
        // Entries 82..159 under TEKNOFUN.PAL: a checkered tunnel cycled up, then back down.
        Palette fun{};
        RepeatRamp(fun, 82, 78, 3,
                   {{0, 4, 0, 16},
                    {0.3, 40, 0, 50},
                    {0.5, 63, 40, 63},
                    {0.6, 63, 63, 20},
                    {0.75, 40, 0, 50},
                    {1, 4, 0, 16}});
        Picture pic;
        DrawPhase(pic, 82, 78, 3, [](double x, double y) {
            const Polar2 p = ToPolar(x, y, 160, 100);
            if (p.radius < 16)
                return std::nan("");
            const double depth = 92.0 / p.radius;
            // Eight angular sectors, odd ones shifted half a ramp: a checkerboard tunnel.
            const int sector = static_cast<int>(p.angle * 8);
            return depth + p.angle + (sector % 2) * 0.5;
        });
        pic.palette = fun;
        WriteTac(ctx, "TEKNO04.TAC", pic);
        WritePal(ctx, "TEKNOFUN.PAL", fun);
    }
    {
        // Entries 1..128: a two-armed hypnotic spiral, index = 2 angle + r / 25.
        Picture pic;
        DrawPhase(pic, 1, 128, 1, [](double x, double y) {
            const Polar2 p = ToPolar(x, y, 160, 100);
            return 2 * p.angle + p.radius / 25.0;
        });
        FillRamp(
            pic.palette, 1, 128,
            {{0, 0, 0, 0}, {0.25, 10, 10, 40}, {0.5, 63, 63, 63}, {0.75, 10, 10, 40}, {1, 0, 0, 0}},
            true);
        WriteTac(ctx, "TEKNO05.TAC", pic);
    }
}

} // namespace

void GenerateTekno(const Context& ctx) {
    MakeWater(ctx);
    MakeTekno(ctx);
}

} // namespace content::parts
