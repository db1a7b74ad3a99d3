// MAINSPR2.TAC: the UFO sprite sheet. Eight 78 x 26 frames of a flying saucer piloted by a
// lemming, on colour 255 (transparent). The saucer is one hand-drawn map; the left-facing frames
// mirror it, and the climbing and sinking frames turn it about its middle, resampled: every
// frame pixel averages 4 x 4 samples of the turned map and takes the nearest colour of the
// hull's ramps, so the edges step smoothly instead of breaking into slabs. The rim lights, three
// by three pixels with a bright centre, sit on the warm range the menu rotates every frame,
// three phases apart, so they chase towards the tail.
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "content/menu/menu_art.h"
#include "content/menu/menu_palette.h"

namespace content::menu {

using namespace pal;

namespace {

constexpr int kFrameW = 78, kFrameH = 26;
constexpr int kMapX = 9, kMapY = 3; // the saucer's centre column 29 lands on frame column 38
constexpr int kCentreCol = 29;
constexpr double kTiltDegrees = 8.0;
constexpr int kSamples = 4; // per side of a frame pixel

// The saucer, lit from the upper left. K outline, w/b/a glass (light, mid, dark), p/o/n/m hull
// (light to dark), L the middle of a rim light (drawn three by three, five columns apart), u
// underside, v underglow.
const std::vector<std::string> kSaucer = {
    "........................KKKKKKKKKKK........................",
    "......................KKwwbbbbbbbbbKK......................",
    ".....................KwwbbbbbbbbbbbbbK.....................",
    "....................KwbbbbbbbbbbbbbbbbK....................",
    "....................KwbbbbbbbbbbbbbbbbK....................",
    "...................KwbbbbbbbbbbbbbbbbbaK...................",
    "...................KabbbbbbbbbbbbbbbbbaK...................",
    "...................KaabbbbbbbbbbbbbbbaaK...................",
    "..............KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK..............",
    "..........KKKKppppppppppppppoooooooooooooooooKKKK..........",
    ".......KKKoppppppppppppppppppppooooooooooooooonnnKKK.......",
    ".....KKonnooooooooooooooooooooooooooooooooooonnnnnnnKK.....",
    "...KKnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnmmKK...",
    ".KKmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmKK.",
    "KmmLLmmmLLmmmLLmmmLLmmmLLmmmLLmmmLLmmmLLmmmLLmmmLLmmmLLmmmK",
    "KKmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmKK",
    "..KKuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuKK..",
    ".....KKKuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuKKK.....",
    "........KKKKvvuuuvvuuuvvuuuvvuvvuuuvvuuuvvuuuvvKKKK........",
    "............KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK............",
};

// The pilot, facing right, seen to the waist above the hull: g/G hair, S skin, e eye,
// B body, H the hand on the stick.
const std::vector<std::string> kPilot = {
    "..gGG..", ".gGGGg.", ".gSSeS.", "..SSSSS", "..BBB..", ".BBBBH.", ".BBBB..",
};
// The same pilot waving (the unused frames 4 and 8).
const std::vector<std::string> kPilotWaving = {
    "..gGG.H", ".gGGGgB", ".gSSeSB", "..SSSSB", "..BBBB.", ".BBBB..", ".BBBB..",
};

bool IsPilot(char ch) { return std::string("gGSeBH").find(ch) != std::string::npos; }

int Colour(char ch) {
    switch (ch) {
    case 'K': return kOutline;
    case 'w': return kGlass + 7;
    case 'b': return kGlass + 2;
    case 'a': return kGlass + 1;
    case 'p': return kChrome + 14;
    case 'o': return kChrome + 11;
    case 'n': return kChrome + 7;
    case 'm':
    case 'L': return kChrome + 4; // the hull under a light
    case 'u': return kChrome + 2;
    case 'v': return kUnderGlow;
    case 'g': return kHair + 1;
    case 'G': return kHair + 2;
    case 'S': return kSkin + 2;
    case 'e': return kOutline;
    case 'B': return kBody + 2;
    case 'H': return kSkin + 1;
    default: return -1;
    }
}

// The saucer with its pilot, facing right or mirrored to face left.
std::vector<std::string> Composed(bool facingLeft, bool waving) {
    std::vector<std::string> map = kSaucer;
    const std::vector<std::string>& pilot = waving ? kPilotWaving : kPilot;
    for (size_t r = 0; r < pilot.size(); ++r)
        for (size_t c = 0; c < pilot[r].size(); ++c)
            if (pilot[r][c] != '.')
                map[1 + r][kCentreCol - 3 + c] = pilot[r][c];
    if (facingLeft)
        for (std::string& row : map)
            row = std::string(row.rbegin(), row.rend());
    return map;
}

struct Rgb {
    double r, g, b;
};

Rgb PaletteRgb(const std::array<uint8_t, 768>& pal, int i) {
    return {static_cast<double>(pal[3 * i]), static_cast<double>(pal[3 * i + 1]),
            static_cast<double>(pal[3 * i + 2])};
}

// The entries a resampled hull pixel may take: the chrome and glass ramps, the outline and the
// underglow. The pilot keeps its own colours and is sampled, not blended.
int NearestHullColour(const std::array<uint8_t, 768>& pal, Rgb c) {
    std::vector<int> candidates = {kOutline, kUnderGlow};
    for (int i = 0; i < kChromeN; ++i)
        candidates.push_back(kChrome + i);
    for (int i = 0; i < kGlassN; ++i)
        candidates.push_back(kGlass + i);
    int best = kOutline;
    double bestD = std::numeric_limits<double>::max();
    for (const int i : candidates) {
        const Rgb p = PaletteRgb(pal, i);
        // Weighted as the eye weighs the channels.
        const double d = 3 * (p.r - c.r) * (p.r - c.r) + 4 * (p.g - c.g) * (p.g - c.g) +
                         2 * (p.b - c.b) * (p.b - c.b);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

// One frame: tilt -1 climbs (the nose, on the flying side, goes up), +1 sinks, 0 level.
Canvas Frame(const std::array<uint8_t, 768>& pal, int tilt, bool facingLeft, bool waving) {
    const std::vector<std::string> map = Composed(facingLeft, waving);
    const int mapW = static_cast<int>(map[0].size());
    const int mapH = static_cast<int>(map.size());
    // Turning by +angle lifts the right end (screen y grows downwards).
    const double nose = facingLeft ? -1.0 : 1.0;
    const double angle = -tilt * nose * kTiltDegrees * std::numbers::pi / 180.0;
    const double cs = std::cos(angle), sn = std::sin(angle);
    const double px = kMapX + kCentreCol + 0.5, py = kMapY + mapH / 2.0; // the pivot
    // Frame point to map point: the frame is the map turned by `angle` about the pivot.
    auto toMap = [&](double x, double y, double& u, double& v) {
        const double dx = x - px, dy = y - py;
        u = px + dx * cs - dy * sn - kMapX;
        v = py + dx * sn + dy * cs - kMapY;
    };
    auto charAt = [&](double u, double v) {
        const int c = static_cast<int>(std::floor(u)), r = static_cast<int>(std::floor(v));
        return c < 0 || r < 0 || c >= mapW || r >= mapH ? '.' : map[r][c];
    };

    Canvas frame(kFrameW, kFrameH, kTransparent);
    for (int y = 0; y < kFrameH; ++y)
        for (int x = 0; x < kFrameW; ++x) {
            double u, v;
            toMap(x + 0.5, y + 0.5, u, v);
            const char centre = charAt(u, v);
            int opaque = 0;
            Rgb sum{0, 0, 0};
            for (int j = 0; j < kSamples; ++j)
                for (int i = 0; i < kSamples; ++i) {
                    toMap(x + (i + 0.5) / kSamples, y + (j + 0.5) / kSamples, u, v);
                    char ch = charAt(u, v);
                    if (ch == '.')
                        continue;
                    if (IsPilot(ch))
                        ch = 'b'; // behind the pilot: the glass
                    const Rgb c = PaletteRgb(pal, Colour(ch));
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                    ++opaque;
                }
            if (opaque * 2 < kSamples * kSamples)
                continue;
            if (IsPilot(centre)) {
                frame.Set(x, y, Colour(centre));
                continue;
            }
            frame.Set(x, y,
                      NearestHullColour(pal, {sum.r / opaque, sum.g / opaque, sum.b / opaque}));
        }

    // The silhouette's edge is the outline again, one pixel all round: the resampling leaves it
    // broken where the turn cuts the thin dark border. Spurs (a pixel with at most one
    // neighbour) go first. The level frames are the map itself and keep it as drawn.
    auto opaqueAt = [&](const Canvas& c, int x, int y) {
        return c.In(x, y) && c.Get(x, y) != kTransparent;
    };
    auto neighbours = [&](const Canvas& c, int x, int y) {
        return opaqueAt(c, x - 1, y) + opaqueAt(c, x + 1, y) + opaqueAt(c, x, y - 1) +
               opaqueAt(c, x, y + 1);
    };
    Canvas pruned = frame;
    for (int y = 0; y < kFrameH && tilt != 0; ++y)
        for (int x = 0; x < kFrameW; ++x)
            if (opaqueAt(frame, x, y) && neighbours(frame, x, y) <= 1)
                pruned.Set(x, y, kTransparent);
    frame = pruned;
    for (int y = 0; y < kFrameH && tilt != 0; ++y)
        for (int x = 0; x < kFrameW; ++x)
            if (opaqueAt(pruned, x, y) && neighbours(pruned, x, y) < 4)
                frame.Set(x, y, kOutline);

    // The rim lights, three by three pixels each at their turned places, over the hull's rim
    // band. Each is five entries of the warm range after the next one towards the tail:
    // rotating the range by one entry a frame moves the brightest lights one place towards the
    // tail every five frames. Within a light the ring trails the centre by one entry (the edges)
    // and two (the corners), so as a light comes on its centre is the brightest and its glow
    // spreads out from it.
    const int row = 14;
    std::vector<int> columns; // left pixel of every light's pair in the map
    for (int c = 0; c + 1 < mapW; ++c)
        if (map[row][c] == 'L' && map[row][c + 1] == 'L') {
            columns.push_back(c);
            ++c;
        }
    const int n = static_cast<int>(columns.size());
    for (int k = 0; k < n; ++k) {
        // Frame point of the light's middle: the inverse of toMap.
        const double mu = columns[k] + 1.0 + kMapX, mv = row + 0.5 + kMapY;
        const double dx = mu - px, dy = mv - py;
        const double fx = px + dx * cs + dy * sn, fy = py - dx * sn + dy * cs;
        const int lx = static_cast<int>(std::lround(fx - 0.5));
        const int ly = static_cast<int>(std::floor(fy));
        const int towardsTail = facingLeft ? k : n - 1 - k; // lights counted from the nose
        const int phase = towardsTail * 5 + (waving ? 7 : 0);
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox)
                frame.Set(lx + ox, ly + oy, kWarm + (phase + std::abs(ox) + std::abs(oy)) % kWarmN);
    }
    return frame;
}

} // namespace

void GenerateUfoSheet(const Context& ctx) {
    Picture sheet;
    sheet.palette = MenuPalette();
    sheet.pixels.fill(kTransparent);
    struct Slot {
        int x, y, tilt;
        bool left, waving;
    };
    static constexpr Slot kSlots[8] = {{1, 1, 0, false, false},   {80, 1, -1, false, false},
                                       {159, 1, 1, false, false}, {238, 1, 0, false, true},
                                       {1, 28, 0, true, false},   {80, 28, -1, true, false},
                                       {159, 28, 1, true, false}, {238, 28, 0, true, true}};
    for (const Slot& s : kSlots) {
        const Canvas f = Frame(sheet.palette, s.tilt, s.left, s.waving);
        for (int y = 0; y < kFrameH; ++y)
            for (int x = 0; x < kFrameW; ++x)
                sheet.At(s.x + x, s.y + y) = f.Get(x, y);
    }
    WriteTac(ctx, "MAINSPR2.TAC", sheet);
}

} // namespace content::menu
