// The menu landscape: a harbour at dusk, 636 x 200, split into CIRC1.TAC and CIRC2.TAC. Every
// zone of the menu is an object with its part's name on it; the cycled palette ranges light
// the water, the neon, the windows and the lighthouse.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/common/lettering.h"
#include "content/menu/menu_art.h"
#include "content/menu/menu_palette.h"

namespace content::menu {

using namespace pal;

namespace {

// The strip is cut into two 320-pixel pictures in GenerateLandscape: the right one starts at
// column 316, so 316 + 319 = 635 is its last column and columns 316 to 319 appear in both.
// Changing the width means changing that offset too.
constexpr int kWidth = 636;
// FarHills fills down to the row above this one and Sea starts on it, so the two meet without a
// gap.
constexpr int kHorizon = 100;
// House walls and the right-hand hill stop on the row above this one, and the paving of the quay
// starts here.
constexpr int kStreetTop = 141;
constexpr int kQuayTop = 172; // quay wall face 172..177, water below
constexpr int kQuayWest = 236;

// A cyclic ramp: brightness 0.5 + 0.5 cos around the ring, so the last entry flows into the
// first; colour mixes `dark` and `bright` by that brightness (with `gamma` shaping the peak).
void CyclicRamp(std::array<uint8_t, 768>& p, int first, int count, Rgb6 dark, Rgb6 bright,
                double gamma = 1.0) {
    // Entry 0 gets the pure bright colour and the entry half-way round the pure dark one. A gamma
    // above 1 narrows the highlight: a quarter of the way round the brightness is 0.5 with gamma
    // 1, but about 0.33 with 1.6.
    for (int i = 0; i < count; ++i) {
        // Dividing by count, not count - 1, leaves the last entry one step short of the first.
        // Otherwise both would hold the same colour and the cycle would pause there.
        const double b = std::pow(0.5 + 0.5 * std::cos(2.0 * std::numbers::pi * i / count), gamma);
        auto mix = [b](int a, int c) { return static_cast<uint8_t>(std::lround(a + (c - a) * b)); };
        p[3 * (first + i)] = mix(dark.r, bright.r);
        p[3 * (first + i) + 1] = mix(dark.g, bright.g);
        p[3 * (first + i) + 2] = mix(dark.b, bright.b);
    }
}

} // namespace

// Builds the palette in layers: smooth gradients, then the cyclic ramps, then single colours.
// Where two layers touch the same entry the later one wins. All components are 6-bit values from 0
// to 63, three bytes to an entry, so entry i starts at byte 3 * i.
std::array<uint8_t, 768> MenuPalette() {
    Picture p; // only its palette and SetGradient are used
    SetGradient(p, kSky, kSkyN,
                {{1, 1, 7},
                 {3, 2, 13},
                 {8, 4, 20},
                 {16, 6, 24},
                 {28, 9, 25},
                 {40, 15, 22},
                 {52, 26, 18},
                 {58, 38, 20}});
    SetGradient(p, kCloud, kCloudN, {{9, 4, 15}, {16, 7, 20}, {28, 12, 22}, {48, 26, 22}});
    SetGradient(p, kStar, kStarN, {{22, 20, 30}, {63, 63, 63}});
    SetGradient(p, kFarHill, kFarHillN, {{3, 2, 9}, {8, 4, 15}, {14, 7, 20}, {24, 11, 25}});
    SetGradient(p, kLand, kLandN,
                {{1, 2, 3}, {4, 6, 7}, {8, 11, 9}, {14, 16, 11}, {24, 22, 14}, {38, 29, 18}});
    SetGradient(p, kStone, kStoneN,
                {{3, 3, 7}, {10, 9, 14}, {20, 17, 21}, {32, 27, 29}, {45, 39, 37}, {57, 52, 46}});
    SetGradient(p, kRoof, kRoofN, {{6, 2, 4}, {20, 6, 6}, {36, 14, 8}, {50, 26, 14}});
    SetGradient(p, kWood, kWoodN, {{5, 3, 2}, {16, 9, 4}, {30, 18, 8}, {46, 32, 17}});
    SetGradient(p, kIron, kIronN, {{2, 2, 4}, {10, 10, 15}, {22, 22, 29}, {38, 38, 44}});
    SetGradient(p, kSea, kSeaN,
                {{1, 2, 8}, {3, 5, 15}, {6, 9, 23}, {12, 13, 29}, {26, 18, 31}, {44, 28, 28}});
    SetGradient(p, kSphere, kSphereN, {{2, 5, 10}, {5, 18, 28}, {18, 42, 52}, {63, 63, 63}});
    SetGradient(p, kChrome, kChromeN,
                {{4, 4, 9}, {12, 13, 21}, {26, 28, 37}, {42, 45, 52}, {56, 58, 62}, {63, 63, 63}});
    SetGradient(p, kGlass, kGlassN, {{3, 9, 16}, {10, 26, 38}, {28, 48, 58}, {56, 63, 63}});
    // Taken as a copy, so the ramps and single colours below go into the array that is returned
    // and p is left with the gradients alone.
    std::array<uint8_t, 768> pal = p.palette;
    CyclicRamp(pal, kNeon, kNeonN, {16, 2, 18}, {63, 34, 60}, 1.6);
    CyclicRamp(pal, kGlint, kGlintN, {8, 10, 27}, {46, 56, 63}, 1.8);
    CyclicRamp(pal, kWarm, kWarmN, {40, 14, 3}, {63, 58, 30});
    CyclicRamp(pal, kBeacon, kBeaconN, {30, 18, 28}, {63, 62, 46}, 1.4);
    // The array length must match the list. Too many entries fail to compile, while too few leave
    // zero-initialised pairs at the end, which the loop below would write to entry 0. Hair, body
    // and skin take three consecutive entries each, running from dark to light.
    const std::array<std::pair<int, Rgb6>, 27> fixed{{
        {0, {0, 0, 0}},
        {kBoard, {3, 3, 11}},
        {kBoardEdge, {12, 12, 24}},
        {kCream, {61, 57, 42}},
        {kGold, {63, 47, 12}},
        {kRed, {52, 9, 8}},
        {kDarkRed, {24, 3, 5}},
        {kGreen, {12, 44, 18}},
        {kWhite, {63, 63, 63}},
        {kOutline, {1, 1, 4}},
        {kHair, {4, 24, 4}},
        {kHair + 1, {10, 42, 8}},
        {kHair + 2, {28, 60, 18}},
        {kBody, {4, 8, 32}},
        {kBody + 1, {12, 20, 52}},
        {kBody + 2, {28, 38, 63}},
        {kSkin, {40, 27, 22}},
        {kSkin + 1, {54, 42, 34}},
        {kSkin + 2, {62, 55, 47}},
        {kLightRed, {63, 12, 8}},
        {kLightYellow, {63, 56, 12}},
        {kLightGreen, {14, 63, 22}},
        {kUnderGlow, {32, 10, 44}},
        {kFrame, {7, 6, 10}},
        {kMoon, {60, 60, 52}},
        {kLamp, {63, 63, 56}},
        {kTowerRed, {50, 8, 7}},
    }};
    for (const auto& [i, c] : fixed) {
        pal[3 * i] = static_cast<uint8_t>(c.r);
        pal[3 * i + 1] = static_cast<uint8_t>(c.g);
        pal[3 * i + 2] = static_cast<uint8_t>(c.b);
    }
    const std::array<std::pair<int, Rgb6>, 4> more{{{kTowerWhite, {55, 53, 50}},
                                                    {kStreetLamp, {63, 50, 24}},
                                                    {kShadow, {1, 1, 5}},
                                                    {kTransparent, {63, 0, 63}}}};
    for (const auto& [i, c] : more) {
        pal[3 * i] = static_cast<uint8_t>(c.r);
        pal[3 * i + 1] = static_cast<uint8_t>(c.g);
        pal[3 * i + 2] = static_cast<uint8_t>(c.b);
    }
    return pal;
}

namespace {

// A shaded ball: ramp entry by the light falling from the upper left.
void Ball(Canvas& c, int cx, int cy, int r, int first, int count) {
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) {
            // The extra r / 2 rounds off the outline. With r = 3 the limit is 10, so the point (3,
            // 1) is kept and (3, 2), at 13, is dropped; without it a single pixel would stick out
            // on each side.
            if (x * x + y * y > r * r + r / 2)
                continue;
            // The highlight sits 0.4 r left of and above the centre, where t is 1. The divisor 1.7
            // r keeps t just above zero on the far side: for r = 3 the point (3, 1) still gets
            // about 0.07.
            const double lx = x + r * 0.4, ly = y + r * 0.4;
            const double t = 1.0 - std::sqrt(lx * lx + ly * ly) / (1.7 * r);
            c.Set(cx + x, cy + y, DitherRamp(t, first, count, cx + x, cy + y));
        }
}

// A frame of neon tubes around x0..x1, y0..y1 whose colour index runs along the perimeter,
// so that rotating the neon range makes the lights chase each other.
void NeonBorder(Canvas& c, int x0, int y0, int x1, int y1) {
    int k = 0;
    // Two neighbouring pixels share an index, so a frame uses (x1 - x0) + (y1 - y0) index steps in
    // all. The colours close up at the starting corner without a jump only when that sum is a
    // multiple of kNeonN.
    auto step = [&](int x, int y) { c.Set(x, y, kNeon + (k++ / 2) % kNeonN); };
    // Each side stops one pixel short of its far corner, which the next side then draws. The
    // corners are therefore drawn once and k advances evenly all the way round.
    for (int x = x0; x < x1; ++x)
        step(x, y0);
    for (int y = y0; y < y1; ++y)
        step(x1, y);
    for (int x = x1; x > x0; --x)
        step(x, y1);
    for (int y = y1; y > y0; --y)
        step(x0, y);
}

void Line(Canvas& c, int x0, int y0, int x1, int y1, int colour) {
    // Steps along the longer axis, which leaves no holes, and includes both end points. When the
    // ends coincide n is 0: the loop still draws one pixel, and max(n, 1) prevents a division by
    // zero. The division truncates the offset from the first point, so swapping the ends can move
    // some pixels by one.
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= n; ++i)
        c.Set(x0 + (x1 - x0) * i / std::max(n, 1), y0 + (y1 - y0) * i / std::max(n, 1), colour);
}

// Paints gradient, stars, clouds and moon in that order, each over the last, so clouds hide stars
// and the moon stands in front of both. The noise and random seeds are fixed, which makes the
// picture the same on each run; an extra call to rng would change the stars that follow it.
void Sky(Canvas& c) {
    const Noise cloud(11, 64);
    // The gradient runs on below the horizon to row 111, where FarHills and Sea later cover it.
    // The exponent keeps the upper sky dark for longer: half-way down, at row 52, the ramp
    // position is 0.42 instead of 0.5.
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < kWidth; ++x)
            c.Set(x, y, DitherRamp(std::pow(y / 104.0, 1.25), kSky, kSkyN, x, y));
    Rng rng(1993);
    for (int i = 0; i < 300; ++i) {
        const int x = rng.Below(kWidth), y = rng.Below(78);
        // Thins the stars out towards the horizon. Down to row 8 nothing is rejected, while at row
        // 43 a star goes whenever the draw is below 35, which is half of the cases.
        if (y > 8 + rng.Below(70))
            continue;
        const int bright = rng.Below(10);
        // Draws 0 to 8 give the three dimmer shades in equal shares and only 9 gives kStar + 3, so
        // about one star in ten is brightest. Those also get four dim arms, provided there is a
        // row above for the upper one.
        c.Set(x, y, kStar + std::min(3, bright / 3));
        if (bright == 9 && y > 1) {
            c.Set(x - 1, y, kStar);
            c.Set(x + 1, y, kStar);
            c.Set(x, y - 1, kStar);
            c.Set(x, y + 1, kStar);
        }
    }
    // Thin streaks of cloud lit from below by the afterglow.
    for (int y = 34; y < 96; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // One noise unit spans 46 columns but only 7 rows, which stretches the clouds into
            // flat streaks. The threshold wanders between 0.58 and 0.70 along x, so some stretches
            // of sky are cloudier than others.
            const double n = cloud.Fbm(x / 46.0, y / 7.0, 4);
            const double threshold = 0.64 - 0.06 * std::sin(x / 70.0);
            if (n < threshold)
                continue;
            // Samples the same noise two rows further down. If that point is clear sky, this pixel
            // belongs to the underside of a streak and gets 0.6 extra light.
            const double below = cloud.Fbm(x / 46.0, (y + 2) / 7.0, 4);
            // Lower clouds are brighter as well. At row 90 the height term is 0.4, so with n 0.02
            // over the threshold the inside of a streak gets 0.5, while its underside reaches 1.1
            // and is capped at 1.
            const double t = std::min(1.0, (n - threshold) * 5.0 + (below < threshold ? 0.6 : 0.0) +
                                               (y - 34) / 140.0);
            c.Set(x, y, DitherRamp(t, kCloud, kCloudN, x, y));
        }
    // Crescent moon.
    for (int y = -8; y <= 8; ++y)
        for (int x = -8; x <= 8; ++x) {
            // The crescent is one disc with another cut out of it, whose centre lies 4 to the
            // right and 2 up. At (0, 0) d2 is 20, so the pixel is cut away; at (-4, 2) d1 is 20
            // and d2 is 80, so it is moon; at (-6, 2) d1 is 40, which gives the dimmer rim.
            const int d1 = x * x + y * y, d2 = (x - 4) * (x - 4) + (y + 2) * (y + 2);
            if (d1 <= 50 && d2 > 40)
                c.Set(226 + x, 24 + y, d1 > 36 ? kStar + 2 : kMoon);
        }
}

void FarHills(Canvas& c) {
    const Noise ridge(23, 256);
    for (int x = 0; x < kWidth; ++x) {
        // A broad swell centred on column 420: the factor is 28 there, about 16.6 at 150 columns
        // to either side, and tends to 10 further out. The ridge noise is scaled by it, so hills
        // are tallest in the middle of the swell.
        const double rise = 10 + 18 * std::exp(-std::pow((x - 420) / 150.0, 2));
        const int top = kHorizon - static_cast<int>(4 + rise * ridge.Fbm(x / 60.0, 0.5, 4) * 1.3);
        for (int y = top; y < kHorizon; ++y)
            c.Set(x, y,
                  DitherRamp(0.15 + 0.85 * (y - top) / std::max(1, kHorizon - top), kFarHill,
                             kFarHillN, x, y));
    }
    Rng rng(77); // distant houses on the hills
    for (int i = 0; i < 40; ++i) {
        const int x = 130 + rng.Below(500), y = kHorizon - 1 - rng.Below(6);
        // A light is placed only where the pixel is still hill, since the ridge is uneven and a
        // fixed height could leave a light hanging in the sky. This test needs the hills to have
        // been drawn already.
        if (c.Get(x, y) >= kFarHill && c.Get(x, y) < kFarHill + kFarHillN)
            c.Set(x, y, kWarm + rng.Below(kWarmN));
    }
}

// Must run before anything that floats, because the boats and Reflect draw over the water. The
// value d is 0 at the horizon and 0.99 on the bottom row, and drives the perspective of the waves,
// the brightness and the width of the moon's path.
void Sea(Canvas& c) {
    const Noise waves(5, 128);
    for (int y = kHorizon; y < 200; ++y) {
        const double d = (y - kHorizon) / 100.0;
        for (int x = 0; x < kWidth; ++x) {
            // Waves grow towards the viewer: one noise unit is 10 columns by 1 row at the horizon
            // and nearly 36 by 3.5 at the bottom.
            const double n = waves.Fbm(x / (10.0 + 26.0 * d), y / (1.0 + 2.5 * d), 3);
            // The sky's glow fades quickly with distance from the horizon: without noise t is 0.74
            // at d = 0 and about 0.2 at d = 0.5. The noise then shifts it up or down.
            double t = 0.62 * std::pow(1.0 - d, 3.0) + 0.12 + (n - 0.5) * 0.45;
            // The moon's path on the water.
            const double path = std::abs(x - 226) / (4.0 + 20.0 * d);
            // The wave height needed for a glint rises from 0.45 in the middle of the path to 0.70
            // at its edge, so the path frays out instead of ending in a line.
            if (path < 1.0 && n > 0.45 + 0.25 * path) {
                c.Set(x, y, kGlint + ((x / 2 + y * 3) % kGlintN));
                continue;
            }
            if (n > 0.71) {
                c.Set(x, y, kGlint + ((x / 3 + y * 5) % kGlintN));
                continue;
            }
            c.Set(x, y, DitherRamp(t, kSea, kSeaN, x, y));
        }
    }
}

// Darkened, wavering copy of the rows above `waterline` into the water below it.
void Reflect(Canvas& c, int x0, int x1, int waterline, int depth) {
    // The mirror axis is the row `waterline` itself, which is neither read nor written, so callers
    // pass the last row of the hull. Whatever is to be mirrored must be on the canvas already.
    // Only `depth` rows above the axis are read, so parts higher up leave no reflection.
    for (int y = 1; y <= depth; ++y) {
        // Shifts the source by one column on some rows: rows 1, 4, 7 and 10 read from the right,
        // rows 2 and 12 from the left. Row 7 fits both conditions and takes the first.
        const int wobble = (y % 3 == 1) ? 1 : ((y % 5 == 2) ? -1 : 0);
        for (int x = x0; x <= x1; ++x) {
            const int src = c.Get(x + wobble, waterline - y);
            // The first three rows are solid, then the copy thins out. With a depth of 12, row 6
            // skips pixels whose Bayer value is below 8 and row 9 those below 12, and the water
            // painted earlier shows through.
            if (y > 3 && Bayer4(x, y) < y * 16 / depth)
                continue;
            // Warm and neon pixels keep their index, so the reflection cycles in step with its
            // source. Sky and index 0 leave the water as it is, and the remaining colours turn
            // into two sea shades in a checkerboard.
            if (src >= kWarm && src < kWarm + kWarmN)
                c.Set(x, waterline + y, src); // lit windows shimmer in the water too
            else if (src >= kNeon && src < kNeon + kNeonN)
                c.Set(x, waterline + y, src);
            else if (src != 0 && (src < kSky || src >= kSky + kSkyN))
                c.Set(x, waterline + y, kSea + 1 + (x + y) % 2);
        }
    }
}

void Headland(Canvas& c) {
    const Noise rock(31, 128);
    // The profile joins three pieces that meet in height: a slope from row 62 to 78, a level
    // stretch from column 60 to 103 that carries the lighthouse and cottage, and a drop to the
    // water. Near column 141 the top falls to about row 107, close to the foot of the land, and
    // where it passes the foot the column stays empty.
    for (int x = 0; x < 142; ++x) {
        double top;
        if (x < 60)
            top = 62 + 16 * (1 - std::cos(x / 60.0 * std::numbers::pi)) / 2;
        else if (x < 104)
            top = 78;
        else
            top = 78 + 30 * std::pow((x - 104) / 38.0, 1.5);
        top += (rock.At(x / 4.0, 3.0) - 0.5) * 3;
        const int t0 = static_cast<int>(top);
        const int bottom = 104 + static_cast<int>(rock.At(x / 6.0, 9.0) * 6);
        for (int y = t0; y <= bottom; ++y) {
            const double n = rock.Fbm(x / 9.0, y / 5.0, 3);
            double t = 0.18 + 0.45 * (n - 0.3) - 0.2 * (y - t0) / 40.0;
            if (y - t0 < 2)
                t = 0.75 + 0.2 * n; // lit rim against the afterglow
            c.Set(x, y, DitherRamp(t, kLand, kLandN, x, y));
        }
    }
    // The keeper's cottage beside the lighthouse.
    c.Rect(92, 68, 106, 77, kStone + 12);
    c.Rect(92, 68, 93, 77, kStone + 7);
    // Five roof rows from 67 up to 63, each one pixel shorter at both ends than the row below and
    // one roof entry further on.
    for (int i = 0; i < 5; ++i)
        Line(c, 91 + i, 67 - i, 107 - i, 67 - i, kRoof + 4 + i);
    c.Rect(96, 71, 97, 73, kWarm + 3);
    c.Rect(101, 71, 102, 73, kWarm + 9);
}

// The beam comes first and the tower afterwards, so the stonework and lantern cover the beam's
// origin. Sky, FarHills and Headland have to be on the canvas before this runs, because the beam
// decides by the colour underneath where it may appear.
void Lighthouse(Canvas& c) {
    const int cx = 79;
    const int lamp = 22; // the lamp's middle row
    // Beam: two dithered wedges from the lamp; the index runs with the distance, so rotating
    // the beacon range sends pulses of light outwards.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x) {
            const double dx = x - cx, dy = y - lamp;
            const double dist = std::sqrt(dx * dx + dy * dy);
            if (dist < 6 || dist > 110)
                continue;
            // Taking the absolute value of dx folds the left half onto the right, so one angle
            // above the horizontal serves both beams. The minus sign is there because rows count
            // downwards. The right beam is centred on 7 degrees, the left on 4, and both fade out
            // 4.5 degrees from the centre.
            const double angle = std::atan2(-dy, std::abs(dx)) * 180.0 / std::numbers::pi;
            const double centre = dx > 0 ? 7.0 : 4.0;
            const double off = std::abs(angle - centre) / 4.5;
            if (off >= 1.0)
                continue;
            const double intensity = (1.0 - dist / 110.0) * (1.0 - off * off);
            // Dithers the beam instead of blending it. On the axis at distance 55 the intensity is
            // 0.5, so pixels with a Bayer value below 11 are drawn; close to the lamp the product
            // exceeds 16 and the beam is solid.
            if (Bayer4(x, y) >= intensity * 22)
                continue;
            const int under = c.Get(x, y);
            // Only sky, cloud and star pixels are replaced, so the beam passes behind the hills
            // and the headland. The test relies on the order of the palette ranges: nothing else
            // the beam may meet should be given an index below the end of the sky range or between
            // the clouds and the stars.
            if (under < kSky + kSkyN || (under >= kCloud && under < kStar + kStarN))
                c.Set(x, y, kBeacon + static_cast<int>(dist / 4) % kBeaconN);
        }
    // Tower: white stone tapering from 13 to 9 pixels, with its name in red down the front:
    // THE, a gap, BOBS, each letter 5 rows and one row apart, all above the door.
    for (int y = 28; y <= 77; ++y) {
        // Integer division widens the tower in steps: 9 pixels from row 28, 11 from row 53, and 13
        // on row 77 only.
        const int hw = 4 + (y - 28) * 2 / 49;
        for (int x = cx - hw; x <= cx + hw; ++x) {
            const double u = static_cast<double>(x - (cx - hw)) / (2 * hw);
            c.Set(x, y, u > 0.75 ? kStone + 14 : (u < 0.12 ? kStone + 18 : kTowerWhite));
        }
    }
    int y = 30;
    for (const char ch : std::string("THE")) {
        DrawTinyTextCentred(c, cx, y, std::string(1, ch), kTowerRed);
        y += 6;
    }
    y += 2;
    for (const char ch : std::string("BOBS")) { // the last S ends on row 72
        DrawTinyTextCentred(c, cx, y, std::string(1, ch), kTowerRed);
        y += 6;
    }
    c.Rect(cx - 1, 74, cx + 1, 77, kWood + 2); // door
    c.Set(cx, 74, kStone + 14);                // its arch
    c.Rect(cx - 6, 26, cx + 6, 27, kIron + 3); // gallery
    for (int x = cx - 6; x <= cx + 6; x += 2)
        c.Set(x, 25, kIron + 5);
    c.Rect(cx - 3, lamp - 3, cx + 3, lamp + 3, kIron + 2); // lantern room
    // Three nested squares, 7, 5 and 3 pixels wide, each drawn over the one before. The middle one
    // uses beacon entries and pulses with the beam, while the core has the separate kLamp colour.
    c.Rect(cx - 2, lamp - 2, cx + 2, lamp + 2, kBeacon + 1);
    c.Rect(cx - 1, lamp - 1, cx + 1, lamp + 1, kLamp);
    c.Set(cx - 2, lamp - 2, kBeacon + 5);
    c.Set(cx + 2, lamp + 2, kBeacon + 6);
    c.Rect(cx - 3, lamp - 4, cx + 3, lamp - 4, kTowerRed);
    c.Rect(cx - 2, lamp - 5, cx + 2, lamp - 5, kTowerRed);
    c.Set(cx, lamp - 6, kIron + 4);
}

void BallsBoat(Canvas& c) {
    // A barge with a row of shaded balls on deck, zone (71,138)-(110,154).
    for (int y = 146; y <= 153; ++y) {
        // The hull is full width down to row 149, then loses one pixel more at both ends on each
        // row, four on row 153.
        const int in = y < 150 ? 0 : (y - 149);
        c.Rect(72 + in, y, 109 - in, y, y == 146 ? kWood + 9 : kBoard);
    }
    c.Rect(73, 147, 108, 147, kBoardEdge);
    DrawTinyTextCentred(c, 91, 148, "3D BALLS", kCream);
    const int colours[5][2] = {{kChrome, kChromeN},
                               {kSphere, kSphereN},
                               {kRoof, kRoofN},
                               {kSphere, kSphereN},
                               {kChrome, kChromeN}};
    // Balls of radius 3 are 7 pixels wide, so a spacing of 7 sets them side by side, and centred
    // on row 142 they rest on the deck at row 146.
    for (int i = 0; i < 5; ++i)
        Ball(c, 77 + 7 * i, 142, 3, colours[i][0], colours[i][1]);
    // Reads rows 152 up to 147, so the hull and its lettering are mirrored but the balls are not.
    Reflect(c, 72, 109, 153, 6);
}

void JokeShip(Canvas& c) {
    // A steamer with a grinning funnel and a string of chasing lights, zone (131,116)-(206,161).
    c.Rect(168, 118, 176, 133, kRed);
    c.Rect(168, 118, 176, 120, kOutline);
    c.Rect(168, 121, 169, 133, kDarkRed);
    for (int y = -3; y <= 3; ++y) // the smile on the funnel
        for (int x = -3; x <= 3; ++x)
            if (x * x + y * y <= 10)
                c.Set(172 + x, 127 + y, kLightYellow);
    c.Set(171, 126, kOutline);
    c.Set(173, 126, kOutline);
    c.Set(170, 128, kOutline);
    c.Set(174, 128, kOutline);
    c.Rect(171, 129, 173, 129, kOutline);
    c.Rect(152, 134, 192, 139, kStone + 20); // upper deck
    c.Rect(140, 140, 198, 146, kTowerWhite); // lower deck
    c.Rect(140, 140, 198, 140, kStone + 14);
    c.Rect(146, 130, 156, 133, kStone + 18); // bridge
    c.Rect(147, 131, 155, 132, kGlass + 3);
    // Multiplying the column by 7 scatters the palette entries, so neighbouring windows brighten
    // at different moments when the warm range rotates.
    for (int x = 155; x < 190; x += 4)
        c.Set(x, 136, kWarm + (x * 7) % kWarmN), c.Set(x + 1, 136, kWarm + (x * 7 + 1) % kWarmN);
    for (int x = 143; x < 197; x += 4)
        c.Rect(x, 142, x + 1, 143, kWarm + (x * 5) % kWarmN);
    c.Rect(196, 116, 196, 139, kIron + 4); // mast
    c.Rect(142, 122, 142, 139, kIron + 4);
    for (int i = 0; i <= 26; ++i) { // lights from the foremast to the funnel and the mainmast
        // Runs from the foremast at (142, 122) down to the funnel at (168, 133), since 26 * 26 /
        // 60 is 11.
        c.Set(142 + i, 122 + i * i / 60, kNeon + (i * 2) % kNeonN);
        // The second string goes from the funnel at (177, 123) to the mainmast at (196, 123) and
        // is highest in the middle, on row 119. The added 7 puts its colours out of step with the
        // first string.
        c.Set(177 + i * 19 / 26, 119 + (i - 13) * (i - 13) / 40, kNeon + (i * 2 + 7) % kNeonN);
    }
    for (int y = 147; y <= 160; ++y) {
        // The bow slants faster than the stern: by row 160 the left edge has moved in 8 pixels, to
        // 141, and the right edge 4, to 200.
        const int left = 133 + (y - 147) * 2 / 3, right = 204 - (y - 147) / 3;
        const int colour = y == 147 ? kTowerWhite : (y >= 158 ? kRed : kIron + 1);
        c.Rect(left, y, right, y, colour);
    }
    DrawTinyTextCentred(c, 170, 148, "JOKE", kLightYellow, 2, 2);
    c.Set(136, 147, kTowerWhite);
    Reflect(c, 132, 205, 160, 12);
}

void Balloon(Canvas& c) {
    // A hot-air balloon called MAGMA, glowing from its burner, zone (161,10)-(187,50).
    const int cx = 174;
    for (int y = 11; y <= 38; ++y)
        for (int x = 162; x <= 186; ++x) {
            const double ex = (x - cx) / 12.4;
            const double ey = (y - 24) / 13.5;
            // Below row 28 the ellipse is squeezed by 5.5 percent a row, leaving 0.725 of its
            // width at row 33, which gives the envelope its pointed lower end.
            const double taper = y > 28 ? 1.0 - (y - 28) * 0.055 : 1.0;
            if (ex * ex / (taper * taper) + ey * ey > 1.0)
                continue;
            // Treats the envelope as a round body: the arcsine turns the position across it into
            // an angle, so panels of equal angle look narrower towards the sides. At the widest
            // row they are roughly 4.7, 4.0, 2.7 and 0.9 pixels wide from the middle outwards. The
            // clamp keeps rounding from pushing the argument outside the arcsine's domain.
            const double across = std::asin(std::clamp(ex / taper, -1.0, 1.0));
            const int gore = static_cast<int>(std::floor(across * 8 / std::numbers::pi + 8));
            const double lx = x - (cx - 4), ly = y - 17;
            const double t = 1.0 - std::sqrt(lx * lx + ly * ly) / 20.0;
            // Odd panels are red and even ones pale. The pale ramp skips the four darkest stone
            // entries and is shortened by the same four, so it still ends on the last stone entry.
            c.Set(x, y,
                  gore % 2 ? DitherRamp(t, kRoof, kRoofN, x, y)
                           : DitherRamp(t * 0.9, kStone + 4, kStoneN - 4, x, y));
        }
    c.Rect(163, 21, 185, 27, kDarkRed);
    DrawTinyTextCentred(c, cx, 22, "MAGMA", kGold);
    Line(c, 168, 38, 171, 43, kIron + 4);
    Line(c, 180, 38, 177, 43, kIron + 4);
    for (int x = 172; x <= 176; ++x)
        c.Set(x, 39 + (x % 2), kWarm + (x * 4) % kWarmN);
    c.Set(174, 41, kWarm);
    c.Rect(170, 43, 178, 48, kWood + 5);
    c.Rect(170, 43, 178, 43, kWood + 9);
    c.Rect(170, 46, 178, 46, kWood + 3);
}

void Quay(Canvas& c) {
    const Noise grit(41, 64);
    for (int y = kStreetTop; y < kQuayTop; ++y)
        for (int x = kQuayWest; x < kWidth; ++x) {
            // A course is three rows high, the third being mortar. The upright joints come every 7
            // columns and move 3 columns with each course, so they do not line up from one to the
            // next.
            const int row = (y - kStreetTop) / 3;
            const bool mortar = (y - kStreetTop) % 3 == 2 || (x + row * 3) % 7 == 0;
            // Paving gets lighter towards the water, by 0.006 a row, or about 0.18 over the whole
            // depth of the quay.
            double t = 0.22 + 0.18 * grit.At(x / 3.0, y / 2.0) + (y - kStreetTop) * 0.006;
            if (mortar)
                t -= 0.14;
            c.Set(x, y, DitherRamp(t, kStone, kStoneN, x, y));
        }
    c.Rect(kQuayWest, kQuayTop - 1, kWidth - 1, kQuayTop - 1, kStone + 17); // kerb
    for (int y = kQuayTop; y <= 177; ++y)
        for (int x = kQuayWest; x < kWidth; ++x) {
            // One level joint on row 175 splits the wall into two courses, and the lower one has
            // its upright joints moved by 6, half a block.
            const bool joint = y == 175 || (x + (y > 175 ? 6 : 0)) % 12 == 0;
            c.Set(x, y, joint ? kStone + 2 : kStone + 6 + (grit.At(x / 2.0, y) > 0.6 ? 1 : 0));
        }
    c.Rect(kQuayWest, kStreetTop, kQuayWest + 2, 177, kStone + 4);
    for (int x = kQuayWest + 10; x < kWidth; x += 37) { // bollards
        c.Rect(x, 168, x + 2, 170, kIron + 2);
        c.Set(x + 1, 167, kIron + 5);
    }
}

// The post reaches two rows into the paving, so Quay has to be painted first or it would cut the
// foot off. The pixels beside the lamp use warm entries and flicker with the cycle, while the lamp
// itself keeps a fixed colour.
void StreetLamp(Canvas& c, int x, int top) {
    c.Rect(x, top + 2, x, kStreetTop + 2, kIron + 3);
    c.Rect(x - 1, top, x + 1, top + 1, kStreetLamp);
    c.Set(x, top - 1, kIron + 5);
    c.Set(x - 2, top + 1, kWarm + 4);
    c.Set(x + 2, top + 1, kWarm + 10);
    c.Set(x, top + 3, kWarm + 7);
}

void Tower(Canvas& c) {
    // A broadcast mast carrying two screens: TEKNO above (zone 3) and the colour-bar logo
    // below (zone 1).
    for (int y = 0; y <= 140; ++y) {
        c.Set(274, y, kIron + 4);
        c.Set(279, y, kIron + 3);
        // Two diagonals cross between the uprights and repeat every 10 rows, moving one column
        // sideways for each two rows.
        const int k = y % 10;
        c.Set(274 + k / 2, y, kIron + 2);
        c.Set(279 - k / 2, y, kIron + 2);
    }
    c.Rect(276, 0, 277, 1, kLightRed);
    // Upper screen: a little tunnel in the beacon colours, which cycle.
    c.Rect(265, 3, 288, 37, kFrame);
    for (int y = 5; y <= 35; ++y)
        for (int x = 267; x <= 286; ++x) {
            const double dx = x - 276.5, dy = y - 15.0;
            // The added 0.5 limits how large 30 / r can become at the middle of the tunnel. The
            // centre lies between columns 276 and 277, so the smallest r is 1.
            const double r = std::sqrt(dx * dx + dy * dy) + 0.5;
            const double a = std::atan2(dy, dx) / (2 * std::numbers::pi) + 0.5;
            // Mixes the angle, nine steps to a full turn, with a depth term that grows as 1 / r.
            // Rings therefore crowd together towards the centre, and rotating the beacon range
            // makes the spiral move.
            const int v = static_cast<int>(std::floor(a * 9 + 30.0 / r));
            c.Set(x, y, kBeacon + ((v % kBeaconN) + kBeaconN) % kBeaconN);
        }
    c.Rect(266, 28, 287, 35, kBoard);
    DrawTinyTextCentred(c, 277, 30, "TEKNO", kCream);
    c.Rect(265, 3, 288, 3, kIron + 6);
    c.Rect(265, 37, 288, 37, kIron + 1);
    // Lower screen: flowing colour bars behind the makers' logo.
    c.Rect(265, 48, 288, 82, kFrame);
    // The index depends on the row, so rotating the warm range makes the bars flow up or down. The
    // right half is one entry ahead, which puts a small step in the middle of each bar.
    for (int y = 50; y <= 80; ++y)
        for (int x = 267; x <= 286; ++x)
            c.Set(x, y, kWarm + (y + (x > 276 ? 1 : 0)) % kWarmN);
    // The logo is first drawn on a scratch canvas holding just 0 and 1. On the coloured bars its
    // pixels could not be told apart from the background, and the outline needs to know which
    // neighbours are ink.
    Canvas logo(24, 12, 0);
    DrawTinyText(logo, 1, 1, "TAC", 1, 2, 2);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 24; ++x) {
            const bool ink = logo.Get(x, y) == 1;
            bool near = false;
            for (int d = -1; d <= 1; ++d)
                near = near || logo.Get(x + d, y) == 1 || logo.Get(x, y + d) == 1;
            // Ink has to be tested first, because `near` is true for ink pixels as well. The
            // chrome index falls by one with each row down, so the letters are brightest at the
            // top.
            if (ink)
                c.Set(265 + x, 59 + y, kChrome + 15 - y);
            else if (near)
                c.Set(265 + x, 59 + y, kOutline);
        }
    c.Rect(265, 48, 288, 48, kIron + 6);
    // Station at the foot of the mast.
    c.Rect(258, 124, 296, 140, kStone + 8);
    c.Rect(256, 122, 298, 123, kRoof + 3);
    c.Rect(273, 131, 280, 140, kWood + 2);
    c.Rect(262, 128, 266, 132, kWarm + 2);
    c.Rect(287, 128, 291, 132, kWarm + 11);
}

// A house of the quay with gabled or flat roof and lit windows above its shop sign.
void House(Canvas& c, Rng& rng, int x0, int x1, int top, bool gable, int tone) {
    const Noise wall(static_cast<uint32_t>(x0), 64);
    for (int y = top; y < kStreetTop; ++y)
        for (int x = x0; x <= x1; ++x) {
            double t = tone / 24.0 + 0.1 * wall.At(x / 3.0, y / 3.0) - (x == x0 ? 0.12 : 0) +
                       (x == x1 ? 0.08 : 0);
            c.Set(x, y, DitherRamp(t, kStone, kStoneN, x, y));
        }
    if (gable) {
        // Each gable row is two pixels shorter at both ends. For columns 298 to 323 h is 6: the
        // eaves span 297 to 324 and the ridge 309 to 312, with the shade going from entry 10 at
        // the eaves to 2 at the ridge, capped to the roof range.
        const int h = (x1 - x0) / 4;
        for (int i = 0; i <= h; ++i)
            for (int x = x0 - 1 + 2 * i; x <= x1 + 1 - 2 * i; ++x)
                c.Set(x, top - 1 - i, kRoof + std::min(kRoofN - 1, 2 + (h - i) * 8 / h));
    } else {
        c.Rect(x0 - 1, top - 2, x1 + 1, top - 1, kStone + 6);
    }
    // The limit of 113 keeps windows and their sills above the sign boards, which begin around row
    // 116. A house with its top at row 84 gets floors at rows 88, 96 and 104; one at row 112 would
    // reach too low.
    for (int y = top + 4; y + 3 < 113; y += 8)
        for (int x = x0 + 3; x + 2 <= x1 - 2; x += 6) {
            // About one window in four stays dark. A dark one uses a single random number and a
            // lit one two, so changing the size of a house changes the windows of those drawn
            // after it.
            const bool lit = rng.Below(4) != 0;
            c.Rect(x, y, x + 2, y + 3, lit ? kWarm + rng.Below(kWarmN) : kFrame);
            c.Rect(x, y + 4, x + 2, y + 4, kStone + 3);
        }
    // Ground floor: a door and a shop window under the sign.
    const int mid = (x0 + x1) / 2;
    c.Rect(mid - 2, 133, mid + 2, 140, kWood + 3);
    c.Rect(mid - 2, 132, mid + 2, 132, kStone + 3);
    c.Rect(x0 + 3, 134, mid - 6, 138, kWarm + rng.Below(kWarmN));
    c.Rect(mid + 6, 134, x1 - 3, 138, kWarm + rng.Below(kWarmN));
}

// Light top and left edges with dark bottom and right ones make the board look raised. The edges
// are drawn over one another, so the right edge, coming last, owns both of its corners.
void SignBoard(Canvas& c, int x0, int y0, int x1, int y1, int fill, int edge) {
    c.Rect(x0, y0, x1, y1, fill);
    c.Rect(x0, y0, x1, y0, edge);
    c.Rect(x0, y1, x1, y1, kOutline);
    c.Rect(x0, y0, x0, y1, edge);
    c.Rect(x1, y0, x1, y1, kOutline);
}

void Town(Canvas& c) {
    // One generator serves all the houses, so adding, removing or reordering a House call alters
    // the windows of the later ones.
    Rng rng(64);
    // Warehouse between the mast and the shops.
    House(c, rng, 298, 323, 100, true, 6);
    House(c, rng, 325, 372, 84, false, 9);  // under the shade-lines billboard
    House(c, rng, 374, 423, 92, true, 12);  // credits
    House(c, rng, 427, 474, 96, true, 8);   // marble
    House(c, rng, 476, 502, 102, true, 14); // a house without a shop
    House(c, rng, 504, 546, 94, false, 11); // help
    // FIRE PLASMA (zone 6): neon-framed board.
    SignBoard(c, 329, 116, 366, 130, kBoard, kBoardEdge);
    NeonBorder(c, 330, 117, 365, 129);
    DrawTinyTextCentred(c, 348, 118, "FIRE", kGold);
    DrawTinyTextCentred(c, 348, 124, "PLASMA", kWarm + 2);
    // CREDITS (zone 13): a wooden board.
    SignBoard(c, 380, 116, 417, 130, kWood + 4, kWood + 8);
    DrawTinyTextCentred(c, 399, 121, "CREDITS", kCream);
    c.Set(384, 123, kGold);
    c.Set(413, 123, kGold);
    // MARBLE (zone 7): a board of veined stone.
    const Noise vein(9, 32);
    for (int y = 117; y <= 130; ++y)
        for (int x = 433; x <= 469; ++x) {
            // Sloping sine bands are bent by the noise, which moves the phase by up to 6 radians
            // for each unit of noise. The ramp position stays between 0.32 and 0.92, so the
            // darkest stone shades are left for the lettering to stand out against.
            const double v = std::sin(x * 0.35 + y * 0.2 + 6 * vein.Fbm(x / 8.0, y / 8.0, 3));
            c.Set(x, y, DitherRamp(0.62 + 0.3 * v, kStone, kStoneN, x, y));
        }
    SignBoard(c, 432, 116, 470, 116, kStone + 20, kStone + 20);
    c.Rect(432, 131, 470, 131, kOutline);
    DrawTinyTextCentred(c, 451, 121, "MARBLE", kOutline);
    // HELP (zone 12): a red first-aid board.
    SignBoard(c, 506, 116, 543, 130, kRed, kTowerRed);
    DrawTinyTextCentred(c, 522, 118, "HELP", kWhite, 2, 2);
    // SHADE LINES (zone 14): a rooftop billboard showing a fan of shaded lines.
    c.Rect(352, 76, 352, 83, kIron + 3);
    c.Rect(367, 76, 367, 83, kIron + 3);
    SignBoard(c, 347, 47, 372, 76, kBoard, kBoardEdge);
    // Both ends move as i grows: the first line goes from (349, 56) to (370, 67), the last from
    // (358, 65) to (366, 58), so they cross in a fan while the roof entry climbs by one for each
    // line.
    for (int i = 0; i < 10; ++i)
        Line(c, 349 + i, 56 + i, 370 - i / 2, 67 - i, kRoof + 2 + i);
    DrawTinyTextCentred(c, 360, 49, "SHADE", kCream);
    DrawTinyTextCentred(c, 360, 70, "LINES", kCream);
    // QuayReflections repeats this list of columns for the light in the water, so a lamp that is
    // moved has to be moved there as well.
    for (const int x : {300, 374, 425, 489, 560})
        StreetLamp(c, x, 124);
}

// The ground rises from row 140 to 99, runs level from column 530 to 587 for the tavern, then
// climbs to row 66 for the cinema. Town, Pub and SlideScreen stand on or in front of it and must
// come later. The cosine pieces end level, so the parts join without a kink.
void RightHill(Canvas& c) {
    const Noise rock(57, 128);
    for (int x = 505; x < kWidth; ++x) {
        double g;
        if (x < 530)
            g = 140 - 41 * (1 - std::cos((x - 505) / 25.0 * std::numbers::pi)) / 2;
        else if (x < 588)
            g = 99;
        else if (x < 598)
            g = 99 - 33 * (1 - std::cos((x - 588) / 10.0 * std::numbers::pi)) / 2;
        else
            g = 66;
        const int top = static_cast<int>(g + (rock.At(x / 3.0, 1.0) - 0.5) * 2);
        for (int y = top; y < kStreetTop; ++y) {
            const double n = rock.Fbm(x / 8.0, y / 5.0, 3);
            const double t = y - top < 2 ? 0.7 + 0.2 * n : 0.12 + 0.4 * (n - 0.3);
            c.Set(x, y, DitherRamp(t, kLand, kLandN, x, y));
        }
    }
    // A stepped path with lamps zigzagging up the slope, from the quay to the cinema.
    const std::array<std::pair<int, int>, 5> turns{
        {{556, 140}, {628, 122}, {592, 104}, {630, 86}, {606, 68}}};
    // Joins neighbouring points, so five turns give four stretches. Each is a light line with a
    // darker one beneath it, and a lamp goes at its far end, which leaves the starting point on
    // the quay without one.
    for (size_t i = 0; i + 1 < turns.size(); ++i) {
        const auto [x0, y0] = turns[i];
        const auto [x1, y1] = turns[i + 1];
        Line(c, x0, y0, x1, y1, kStone + 11);
        Line(c, x0, y0 + 1, x1, y1 + 1, kStone + 5);
        c.Set(x1, y1 - 1, kIron + 4);
        c.Set(x1, y1 - 2, kStreetLamp);
    }
}

void Pub(Canvas& c) {
    // PLASMA BARS (zone 4): a tavern on the hillside with copper bars around its name.
    c.Rect(535, 76, 583, 98, kStone + 9);
    for (int i = 0; i < 5; ++i)
        c.Rect(534 + i, 75 - i, 584 - i, 75 - i, kRoof + 3 + i);
    c.Rect(537, 77, 581, 88, kBoard);
    for (int x = 537; x <= 581; ++x) {
        // The four bars use the same cycle at offsets of 0, 3, 6 and 9 entries, and two columns
        // share an entry, so the shine travels sideways and stands at a different place in each
        // bar.
        c.Set(x, 77, kWarm + (x / 2) % kWarmN);
        c.Set(x, 78, kWarm + (x / 2 + 3) % kWarmN);
        c.Set(x, 87, kWarm + (x / 2 + 6) % kWarmN);
        c.Set(x, 88, kWarm + (x / 2 + 9) % kWarmN);
    }
    DrawTinyTextCentred(c, 559, 80, "PLASMA BARS", kWhite);
    NeonBorder(c, 536, 76, 582, 89);
    c.Rect(556, 91, 561, 98, kWood + 3);
    c.Rect(540, 91, 550, 95, kWarm + 5);
    c.Rect(567, 91, 577, 95, kWarm + 12);
    c.Rect(545, 91, 545, 95, kFrame);
    c.Rect(572, 91, 572, 95, kFrame);
}

void SlideScreen(Canvas& c) {
    // SLIDE SHOW (zone 10): an open-air cinema screen with a little raytraced scene.
    c.Rect(592, 63, 593, 67, kIron + 3);
    c.Rect(624, 63, 625, 67, kIron + 3);
    SignBoard(c, 585, 41, 632, 64, kFrame, kIron + 6);
    for (int y = 42; y <= 56; ++y)
        for (int x = 586; x <= 631; ++x) {
            if (y < 50) {
                c.Set(x, y, DitherRamp(0.15 + (y - 42) * 0.05, kSphere, kSphereN, x, y));
            } else {
                // Perspective for the chequered floor: z is 6 on row 50 and 1.5 on row 56, which
                // makes a tile 1 pixel wide at the back and 4 at the front. Starting the floor at
                // row 50 keeps the divisor at 2 or more.
                const double z = 12.0 / (y - 48.0);
                const int u = static_cast<int>(std::floor((x - 608.5) * z / 6.0 + 40));
                const int v = static_cast<int>(std::floor(z * 2));
                c.Set(x, y, (u + v) % 2 ? kWhite : kOutline);
            }
        }
    Ball(c, 603, 49, 5, kSphere, kSphereN);
    Ball(c, 617, 51, 3, kRoof, kRoofN);
    c.Rect(586, 57, 631, 63, kBoard);
    DrawTinyTextCentred(c, 609, 58, "SLIDE SHOW", kCream);
}

void ExitSign(Canvas& c) {
    // The way out: a neon sign above the cinema screen.
    c.Rect(580, 27, 580, 41, kIron + 3);
    c.Rect(623, 27, 623, 41, kIron + 3);
    SignBoard(c, 572, 1, 631, 26, kBoard, kBoardEdge);
    NeonBorder(c, 573, 2, 630, 25);
    DrawTinyTextCentred(c, 602, 4, "HAVE A", kWhite, 1, 2);
    DrawTinyTextCentred(c, 602, 15, "NICE DOS !", kWhite, 1, 2);
}

void FunHut(Canvas& c) {
    // FUN PART (zone 5): the lemmings' hut, a lemming walking out of its door.
    c.Rect(432, 144, 455, 170, kWood + 4);
    for (int x = 432; x <= 455; x += 3)
        c.Rect(x, 144, x, 170, kWood + 2);
    for (int i = 0; i < 5; ++i)
        c.Rect(431 + i, 143 - i, 456 - i, 143 - i, kWood + 8 - i);
    c.Rect(434, 145, 453, 157, kBoard);
    DrawTinyTextCentred(c, 443, 146, "FUN", kLightGreen);
    DrawTinyTextCentred(c, 444, 152, "PART", kLightGreen);
    c.Rect(436, 160, 442, 170, kOutline); // open door
    const std::vector<std::string> lemming = {"..gG.", ".gGG.", ".SS..", ".BBS.",
                                              ".BB..", "..B..", ".B.B.", "BB.BB"};
    const std::vector<std::pair<char, int>> legend = {
        {'g', kHair}, {'G', kHair + 2}, {'S', kSkin + 2}, {'B', kBody + 2}};
    c.Map(445, 162, lemming, legend);
    // The second figure is 5 pixels wide from column 437, so it fits inside the dark doorway at
    // columns 436 to 442, and the first stands outside to the right. The doorway has to be filled
    // before this call.
    c.Map(437, 162, lemming, legend);
}

void PlayAllBoat(Canvas& c) {
    // PLAY ALL (zone 11): the tour launch that takes the viewer through all the parts.
    for (int y = 186; y <= 192; ++y) {
        // The hull keeps its ends down to row 189 apart from one pixel at the left from row 188
        // on, then narrows on both sides; the last row, 192, runs from 481 to 509.
        const int in = std::max(0, y - 189);
        c.Rect(477 + in + (y < 188 ? 0 : 1), y, 512 - in, y, y == 186 ? kTowerWhite : kGreen);
    }
    DrawTinyTextCentred(c, 495, 187, "PARTS", kTowerWhite);
    c.Rect(481, 179, 509, 185, kRed);
    c.Rect(481, 179, 509, 179, kTowerRed);
    DrawTinyTextCentred(c, 495, 180, "PLAY ALL", kLightYellow);
    c.Rect(511, 178, 511, 185, kIron + 4);
    c.Rect(512, 178, 513, 179, kNeon);
    Reflect(c, 477, 512, 192, 6);
}

// Lamp light of the quay shimmering in the water below it.
void QuayReflections(Canvas& c) {
    // Starts at row 179, below the quay wall, and uses the same columns as the lamps in Town.
    // Since 179 leaves 2 when divided by 3, the step is 3 each time, giving rows 179, 182 and so
    // on to 197. Only row 185 moves one pixel left and row 188 one right.
    for (const int x : {300, 374, 425, 489, 560})
        for (int y = 179; y < 200; y += 1 + (y % 3))
            c.Set(x + (y % 4 == 0 ? 1 : 0) - (y % 5 == 0 ? 1 : 0), y, kWarm + (y * 2) % kWarmN);
}

} // namespace

// Paints the whole scene back to front on one canvas, cuts it into the two pictures and then
// writes an enlarged check image. The order of the calls matters: later objects cover earlier
// ones, the lighthouse beam reads the sky and hills beneath it, the boats' reflections need the
// sea, and Quay has to precede the mast, the street lamps and the hut that stand on it.
void GenerateLandscape(const Context& ctx) {
    Canvas land(kWidth, 200, 0);
    Sky(land);
    FarHills(land);
    Sea(land);
    Headland(land);
    Lighthouse(land);
    BallsBoat(land);
    JokeShip(land);
    Balloon(land);
    RightHill(land);
    Quay(land);
    Tower(land);
    Town(land);
    Pub(land);
    SlideScreen(land);
    ExitSign(land);
    FunHut(land);
    PlayAllBoat(land);
    QuayReflections(land);

    const std::array<uint8_t, 768> palette = MenuPalette();
    Picture left, right;
    // Both halves carry the same palette, so an index has the same colour on either side of the
    // seam and the cycling ranges match.
    left.palette = right.palette = palette;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            left.At(x, y) = land.Get(x, y);
            // Columns 316 to 319 go to both pictures, as the last four of the left one and the
            // first four of the right one.
            right.At(x, y) = land.Get(316 + x, y);
        }
    WriteTac(ctx, "CIRC1.TAC", left);
    WriteTac(ctx, "CIRC2.TAC", right);

    // Review: the whole strip at 2x with the zone rectangles outlined.
    struct Zone {
        int x1, y1, x2, y2;
    };
    // Corners are inclusive, in canvas pixels, and position in the table plus one is the zone
    // number used in the comments above. In this function they only serve the check image, so when
    // an object moves its rectangle has to be moved by hand.
    static constexpr std::array<Zone, 16> kZones{{{264, 47, 289, 83},
                                                  {72, 22, 87, 78},
                                                  {264, 2, 289, 38},
                                                  {533, 70, 585, 99},
                                                  {429, 138, 458, 171},
                                                  {328, 115, 367, 131},
                                                  {432, 116, 470, 131},
                                                  {131, 116, 206, 161},
                                                  {71, 138, 110, 154},
                                                  {584, 40, 633, 65},
                                                  {475, 177, 514, 193},
                                                  {505, 115, 544, 131},
                                                  {379, 115, 418, 131},
                                                  {346, 46, 373, 77},
                                                  {161, 10, 187, 50},
                                                  {570, 0, 633, 27}}};
    const int w = kWidth * 2, h = 400;
    std::vector<uint32_t> rgb(static_cast<size_t>(w) * h);
    auto colour = [&](uint8_t i) {
        // Scales 0..63 to 0..255 with rounding: 63 becomes 255, and 32, which is 129.5 exactly,
        // becomes 130.
        auto c8 = [](uint8_t v) { return static_cast<uint32_t>((v * 255 + 31) / 63); };
        return c8(palette[3 * i]) << 16 | c8(palette[3 * i + 1]) << 8 | c8(palette[3 * i + 2]);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgb[static_cast<size_t>(y) * w + x] = colour(land.Get(x / 2, y / 2));
    for (size_t z = 0; z < kZones.size(); ++z) {
        const Zone& r = kZones[z];
        // The last zone, the exit, is outlined in red and the others in green, so a new zone
        // belongs before it in the table.
        const uint32_t line = z + 1 == kZones.size() ? 0xFF4040 : 0x40FF40;
        // A canvas pixel covers two image pixels, and the + 1 takes in the second half of the last
        // one: a right edge at 289 ends at 579. The lower edge is limited to the last image row so
        // that a zone touching the bottom cannot write past the buffer.
        for (int x = 2 * r.x1; x <= 2 * r.x2 + 1; ++x) {
            rgb[static_cast<size_t>(2 * r.y1) * w + x] = line;
            rgb[static_cast<size_t>(std::min(h - 1, 2 * r.y2 + 1)) * w + x] = line;
        }
        for (int y = 2 * r.y1; y <= std::min(h - 1, 2 * r.y2 + 1); ++y) {
            rgb[static_cast<size_t>(y) * w + 2 * r.x1] = line;
            rgb[static_cast<size_t>(y) * w + std::min(w - 1, 2 * r.x2 + 1)] = line;
        }
    }
    WriteReviewPng(ctx, "CIRC-landscape-zones.png", rgb, w, h);
}

} // namespace content::menu
