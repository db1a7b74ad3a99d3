// The bobs: the sprite bank SPRTBNK2.TAC (eleven silhouettes used as masks), the three
// overlap palettes and the fourteen closed paths EX-*.MOS.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/parts/parts.h"
#include "content/parts/parts_util.h"
#include "content/parts/paths.h"

namespace content::parts {

namespace {

struct Cell {
    int x, y, w, h;
};
constexpr Cell kCells[11] = {{1, 1, 59, 69},    {61, 1, 59, 69},   {121, 1, 59, 69},
                             {181, 1, 59, 69},  {241, 1, 59, 69},  {1, 71, 59, 69},
                             {61, 71, 59, 69},  {121, 71, 59, 69}, {181, 71, 59, 69},
                             {241, 71, 59, 69}, {1, 141, 16, 16}};

// Shape tests in cell coordinates centred on the cell: u, v in -1..1 (v down).
using Shape = std::function<bool(double u, double v)>;

bool InEllipse(double u, double v, double cx, double cy, double rx, double ry) {
    const double a = (u - cx) / rx;
    const double b = (v - cy) / ry;
    return a * a + b * b <= 1.0;
}

bool InPolygon(double u, double v, const std::vector<Point>& poly) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point& a = poly[i];
        const Point& b = poly[j];
        if ((a.y > v) != (b.y > v) && u < (b.x - a.x) * (v - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

std::vector<Point> StarPolygon(int points, double outer, double inner, double turn) {
    std::vector<Point> poly;
    for (int i = 0; i < 2 * points; ++i) {
        const double a = turn + kPi * i / points;
        const double r = (i % 2 == 0) ? outer : inner;
        poly.push_back({r * std::sin(a), -r * std::cos(a)});
    }
    return poly;
}

std::vector<Shape> BankShapes() {
    std::vector<Shape> shapes;
    // 1: ball.
    shapes.push_back([](double u, double v) { return InEllipse(u, v, 0, 0, 0.98, 0.98); });
    // 2: head: a face with eye and mouth holes, ears and a tuft of hair.
    shapes.push_back([](double u, double v) {
        const bool head =
            InEllipse(u, v, 0, 0.05, 0.78, 0.88) || InEllipse(u, v, -0.8, 0.05, 0.16, 0.24) ||
            InEllipse(u, v, 0.8, 0.05, 0.16, 0.24) || InEllipse(u, v, 0, -0.82, 0.35, 0.16);
        const bool eyes =
            InEllipse(u, v, -0.32, -0.15, 0.14, 0.13) || InEllipse(u, v, 0.32, -0.15, 0.14, 0.13);
        const bool mouth = InEllipse(u, v, 0, 0.42, 0.42, 0.2) && v > 0.4;
        return head && !eyes && !mouth;
    });
    // 3: car seen from the side, with windows and wheels.
    shapes.push_back([](double u, double v) {
        const bool body =
            (u > -0.95 && u < 0.95 && v > 0.0 && v < 0.45) ||
            InPolygon(u, v, {{-0.55, 0.02}, {-0.3, -0.45}, {0.35, -0.45}, {0.62, 0.02}});
        const bool window =
            InPolygon(u, v, {{-0.42, -0.03}, {-0.24, -0.36}, {0.0, -0.36}, {0.0, -0.03}}) ||
            InPolygon(u, v, {{0.08, -0.03}, {0.08, -0.36}, {0.3, -0.36}, {0.48, -0.03}});
        const bool wheel =
            InEllipse(u, v, -0.55, 0.48, 0.26, 0.22) || InEllipse(u, v, 0.58, 0.48, 0.26, 0.22);
        const bool hub =
            InEllipse(u, v, -0.55, 0.48, 0.08, 0.07) || InEllipse(u, v, 0.58, 0.48, 0.08, 0.07);
        return ((body && !window) || wheel) && !hub;
    });
    // 4: five-pointed star.
    shapes.push_back(
        [](double u, double v) { return InPolygon(u, v, StarPolygon(5, 1.0, 0.42, 0.0)); });
    // 5: ring.
    shapes.push_back([](double u, double v) {
        return InEllipse(u, v, 0, 0, 0.97, 0.97) && !InEllipse(u, v, 0, 0, 0.5, 0.5);
    });
    // 6: heart.
    shapes.push_back([](double u, double v) {
        const double x = u * 1.2;
        const double y = -v * 1.2 + 0.25;
        const double a = x * x + y * y - 1;
        return a * a * a - x * x * y * y * y <= 0;
    });
    // 7: diamond with a diamond hole.
    shapes.push_back([](double u, double v) {
        const double d = std::fabs(u) + std::fabs(v);
        return d <= 0.98 && d >= 0.45;
    });
    // 8: cross.
    shapes.push_back([](double u, double v) {
        return (std::fabs(u) < 0.3 && std::fabs(v) < 0.95) ||
               (std::fabs(v) < 0.3 && std::fabs(u) < 0.95);
    });
    // 9: crescent moon.
    shapes.push_back([](double u, double v) {
        return InEllipse(u, v, 0, 0, 0.95, 0.95) && !InEllipse(u, v, 0.4, -0.2, 0.75, 0.75);
    });
    // 10: triangle with a triangular hole.
    shapes.push_back([](double u, double v) {
        return InPolygon(u, v, {{0, -0.97}, {0.97, 0.9}, {-0.97, 0.9}}) &&
               !InPolygon(u, v, {{0, -0.2}, {0.42, 0.58}, {-0.42, 0.58}});
    });
    // 11: the small round bob (also the fire plasma's bob): a solid disc touching its cell's
    // edges, so that a trail of it is a ribbon as wide as the cell, its middle crossed by more
    // copies than its edges. (Its pixel count sets how long a fire plasma frame takes.)
    shapes.push_back([](double u, double v) { return InEllipse(u, v, 0, 0, 1.0, 1.0); });
    return shapes;
}

void MakeSpriteBank(const Context& ctx) {
    Picture pic;
    // Steel-blue shading ramp for the review; the demo uses the pixels only as masks.
    Palette& pal = pic.palette;
    FillRamp(pal, 1, 63, {{0, 4, 6, 14}, {0.6, 20, 32, 54}, {1, 60, 62, 63}}, false);
    const auto shapes = BankShapes();
    for (size_t s = 0; s < shapes.size(); ++s) {
        const Cell& c = kCells[s];
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const double u = (x + 0.5) / c.w * 2 - 1;
                const double v = (y + 0.5) / c.h * 2 - 1;
                if (!shapes[s](u, v))
                    continue;
                // Light from the upper left, as on a rounded relief.
                const double light = 0.55 - 0.35 * u - 0.35 * v;
                const int shade = std::clamp(static_cast<int>(1 + light * 62), 1, 63);
                pic.At(c.x + x, c.y + y) = static_cast<uint8_t>(shade);
            }
    }
    WriteTac(ctx, "SPRTBNK2.TAC", pic);
}

// Overlap palettes: 0 black; the first overlaps already a bright colour, white from the third,
// the light of the small bob's ribbon (one or two copies cover each of its pixels, more where
// it crosses itself); then, where the big bobs stack their copies, a dip and a rise out of the
// dark, and slow bands between a deep and a bright tone, so that their trails read as glowing
// ribbons with contour lines.
Palette OverlapPalette(double r, double g, double b) {
    constexpr std::array<double, 5> kFirst = {0, 0.72, 0.92, 1.0, 1.0};
    Palette pal{};
    for (int i = 1; i < 256; ++i) {
        double level;
        if (i < 32) {
            const double rise = 0.15 + 0.85 * i / 32.0; // a single big copy glows faintly
            const double light =
                i < 5 ? kFirst[static_cast<size_t>(i)] : std::max(0.0, 1 - (i - 4) / 8.0);
            level = std::max(rise, light);
        } else {
            const double phase = std::fmod((i - 32) / 48.0, 1.0);
            const double tri = phase < 0.5 ? 1 - 2 * phase : 2 * phase - 1; // 1 -> 0 -> 1
            level = 0.55 + 0.45 * tri;
        }
        // Towards white at the top of each band.
        const double white = std::max(0.0, level - 0.75) / 0.25;
        SetEntry(pal, i, (r * level) * (1 - white) + 63 * white,
                 (g * level) * (1 - white) + 63 * white, (b * level) * (1 - white) + 63 * white);
    }
    return pal;
}

Point Polar(double r, double angle) { return {r * std::cos(angle), r * std::sin(angle)}; }

std::vector<Point> TacWriting(int n) {
    // One pen stroke writing "TAC!", returning along the bottom and up the left edge into
    // the T's bar to close the loop.
    const std::vector<Point> corners = {{6, 190},   {6, 30},    {108, 30}, {65, 30},  {65, 160},
                                        {100, 160}, {130, 30},  {145, 95}, {108, 95}, {154, 95},
                                        {168, 160}, {200, 182}, {268, 178}};
    std::vector<Point> poly = corners;
    // The C: reached from below, an arc open to the right from its bottom tip round the
    // left side to its top tip (angles grow clockwise on screen, y pointing down).
    for (int i = 0; i <= 24; ++i) {
        const double a = kPi * (0.28 + 1.44 * i / 24.0); // bottom right, round the left, top
        poly.push_back({235 + 45 * std::cos(a), 95 + 65 * std::sin(a)});
    }
    // The exclamation mark: stroke down, then a small loop for the dot.
    for (const Point p : std::vector<Point>{{295, 30}, {295, 130}, {295, 150}})
        poly.push_back(p);
    for (int i = 0; i <= 12; ++i) {
        const double a = -kPi / 2 + 2 * kPi * i / 12.0;
        poly.push_back({295 + 7 * std::cos(a), 164 + 7 * std::sin(a)});
    }
    poly.push_back({300, 190});
    return SmoothPolygon(poly, 3, n, 4.0);
}

// A triangle wave of period 1 between -1 and 1: a bounce between two walls.
double Bounce(double t) {
    const double f = t - std::floor(t);
    return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
}

// How far a path's bob moves a frame in the design space. The part scales positions by
// (320 - width) / 320 and (200 - height) / 200 for the cell, so a design step of 2.8 is about
// 2.1 screen pixels for the big cells and 9 about 8.5 for the small one: the big bobs glide,
// each copy a line further on, and the small one sweeps the screen, its 180 copies, each half
// over the last, a ribbon of light some 1500 pixels long.
constexpr double kBigStep = 2.8, kSmallStep = 9.0;

// Every path file keeps the number of positions it has always had, so that the part reads it in
// the same time and every sequence starts on its frame: a figure that takes fewer steps goes
// round more than once within the file. The figure (fitted into the design space) is sampled
// evenly at count / k points and repeated k times, k the divisor of `count` that brings the
// step nearest `step` while leaving more than 180 points (so the trail is removed again).
std::vector<Point> Stepped(const Curve& curve, int count, double step, bool keepAspect) {
    const std::vector<Point> dense = Fit(EvenAlong(curve, 4096), 6, 5, 313, 194, keepAspect);
    double length = 0;
    for (size_t i = 0; i < dense.size(); ++i) {
        const Point& a = dense[i];
        const Point& b = dense[(i + 1) % dense.size()];
        length += std::hypot(b.x - a.x, b.y - a.y);
    }
    int points = count;
    for (int k = 1; count / k > 180; ++k)
        if (count % k == 0 &&
            std::abs(length / (count / k) - step) < std::abs(length / points - step))
            points = count / k;
    const std::vector<Point> once = Fit(EvenAlong(curve, points), 6, 5, 313, 194, keepAspect);
    std::vector<Point> out;
    for (int k = 0; k < count / points; ++k)
        out.insert(out.end(), once.begin(), once.end());
    return out;
}

void MakePaths(const Context& ctx) {
    struct PathDef {
        const char* name;
        int count;   // positions in the file
        double step; // 0: the figure once, evenly over the count
        bool keep_aspect;
        Curve curve;
    };
    const double tau = 2 * kPi;
    const std::vector<PathDef> defs = {
        {"EX-BALL.MOS", 900, 0, false,
         [=](double t) {
             return Point{std::sin(3 * tau * t + kPi / 2), std::sin(2 * tau * t)};
         }},
        {"EX-FUN.MOS", 1000, 0, false,
         [=](double t) { return Polar(std::cos(4 * tau * t), tau * t); }},
        {"EX-HEAD.MOS", 1000, kBigStep, false,
         [=](double t) {
             const double a = tau * t;
             return Point{5 * std::cos(a) - 2.2 * std::cos(5 * a),
                          5 * std::sin(a) - 2.2 * std::sin(5 * a)};
         }},
        // The ricochet: a ball bouncing between the screen's edges, seven times across and
        // five times up and down before it is back where it started.
        {"EX-RIX.MOS", 1024, kSmallStep, false,
         [=](double t) {
             return Point{Bounce(7 * t + 0.25), Bounce(5 * t)};
         }},
        // A moth: the butterfly curve, its wings drawn twice, the second pair smaller.
        {"EX-MOTH.MOS", 900, kSmallStep, false,
         [=](double t) {
             const double a = 2 * tau * t;
             const double r = std::exp(std::sin(a)) - 2 * std::cos(4 * a) + 1.2 * std::sin(a / 2);
             return Point{r * std::cos(a), -r * std::sin(a)};
         }},
        // A bramble: a stem round the screen that curls into thirteen loops.
        {"EX-BRAMB.MOS", 1024, kSmallStep, false,
         [=](double t) {
             const double a = tau * t;
             return Point{0.78 * std::cos(a) + 0.24 * std::cos(13 * a),
                          0.78 * std::sin(a) + 0.24 * std::sin(13 * a)};
         }},
        // A quill: three lines of looped handwriting, right, left and right again, and the
        // flourish that brings the pen back to the top.
        {"EX-QUIL.MOS", 1000, kSmallStep, false,
         [=](double t) {
             const double a = tau * t;
             const double across = std::sin(1.5 * a);   // three strokes across
             const double line = std::cos(a / 2) * 0.8; // from the top line down and up
             return Point{across + 0.18 * std::cos(12 * a), line + 0.36 * std::sin(12 * a)};
         }},
        // A voltage trace: the beam sweeps across and back, the signal swinging seven and a
        // half times each way under an envelope that swells and dies.
        {"EX-VOLT.MOS", 1000, kSmallStep, false,
         [=](double t) {
             const double a = tau * t;
             const double envelope = 0.5 + 0.5 * std::fabs(std::sin(1.5 * a));
             return Point{std::sin(a), envelope * std::sin(15 * a)};
         }},
        {"EX-CAR2.MOS", 800, kBigStep, false,
         [=](double t) {
             const double a = tau * t;
             const double c = std::cos(a);
             const double s = std::sin(a);
             const double x = std::copysign(std::pow(std::fabs(c), 0.4), c);
             const double y = std::copysign(std::pow(std::fabs(s), 0.4), s);
             return Point{x + 0.25 * std::sin(4 * a) * std::fabs(s),
                          y + 0.5 * std::sin(5 * a) * std::fabs(c)};
         }},
        {"EX-SPRT2.MOS", 700, kBigStep, false,
         [=](double t) {
             const double a = tau * t;
             const double s = std::sin(a);
             return Point{16 * s * s * s, -(13 * std::cos(a) - 5 * std::cos(2 * a) -
                                            2 * std::cos(3 * a) - std::cos(4 * a))};
         }},
        {"EX-TRY2.MOS", 700, kBigStep, false,
         [=](double t) { return Polar(0.5 + std::cos(tau * t), tau * t); }},
        {"EX-TRY1.MOS", 800, kBigStep, false,
         [=](double t) {
             const double a = tau * t;
             return Point{std::sin(a) + 2 * std::sin(2 * a), std::cos(a) - 2 * std::cos(2 * a)};
         }},
        {"EX-CAR.MOS", 1000, kBigStep, false,
         [=](double t) {
             const double a = tau * t;
             return Point{4 * std::cos(a) + std::cos(7 * a), 2.8 * std::sin(a) + std::sin(7 * a)};
         }},
    };
    for (const PathDef& d : defs) {
        const MosPath p =
            ToMos(d.step == 0 ? Fit(EvenAlong(d.curve, d.count), 6, 5, 313, 194, d.keep_aspect)
                              : Stepped(d.curve, d.count, d.step, d.keep_aspect));
        WriteMos(ctx, d.name, p.x, p.y);
    }
    // The writing, twice over in the file's 1024 positions.
    std::vector<Point> tac = Fit(TacWriting(512), 4, 4, 315, 195, false);
    tac.insert(tac.end(), tac.begin(), tac.end());
    const MosPath written = ToMos(tac);
    WriteMos(ctx, "EX-TAC!.MOS", written.x, written.y);
}

} // namespace

void GenerateBobs(const Context& ctx) {
    MakeSpriteBank(ctx);
    WritePal(ctx, "Red2.PAL", OverlapPalette(63, 14, 4));
    WritePal(ctx, "GREEN2.PAL", OverlapPalette(10, 60, 16));
    WritePal(ctx, "BLUE2.PAL", OverlapPalette(12, 24, 63));
    MakePaths(ctx);
}

} // namespace content::parts
