// The bobs: the sprite bank SPRTBNK2.TAC (eleven silhouettes used as masks), the three
// overlap palettes and the fourteen closed paths EX-*.MOS.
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
    // 11: the small round bob (also the fire plasma's bob).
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

// Overlap palettes: 0 black, then a rise out of black, then slow bands between a deep and a
// bright tone, so that stacked copies read as a glowing ribbon with contour lines.
Palette OverlapPalette(double r, double g, double b) {
    Palette pal{};
    for (int i = 1; i < 256; ++i) {
        double level;
        if (i < 32) {
            level = 0.15 + 0.85 * i / 32.0; // a single copy already glows faintly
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

void MakePaths(const Context& ctx) {
    struct PathDef {
        const char* name;
        int count;
        bool keep_aspect;
        Curve curve;
    };
    const double tau = 2 * kPi;
    const std::vector<PathDef> defs = {
        {"EX-BALL.MOS", 900, false,
         [=](double t) {
             return Point{std::sin(3 * tau * t + kPi / 2), std::sin(2 * tau * t)};
         }},
        {"EX-FUN.MOS", 1000, false,
         [=](double t) { return Polar(std::cos(4 * tau * t), tau * t); }},
        {"EX-HEAD.MOS", 1000, false,
         [=](double t) {
             const double a = tau * t;
             return Point{5 * std::cos(a) - 2.2 * std::cos(5 * a),
                          5 * std::sin(a) - 2.2 * std::sin(5 * a)};
         }},
        {"EX-RIX.MOS", 1024, false,
         [=](double t) {
             const double a = 3 * tau * t;
             return Polar(std::cos(5.0 / 3.0 * a), a);
         }},
        {"EX-MOTH.MOS", 900, true,
         [=](double t) {
             const double a = tau * t;
             const double r = std::exp(std::sin(a)) - 2 * std::cos(4 * a);
             return Point{r * std::cos(a), -r * std::sin(a)};
         }},
        {"EX-BRAMB.MOS", 1024, false,
         [=](double t) {
             const double a = 3 * tau * t; // R = 5, r = 3: closes after three turns
             return Point{2 * std::cos(a) + 5 * std::cos(2.0 / 3.0 * a),
                          2 * std::sin(a) - 5 * std::sin(2.0 / 3.0 * a)};
         }},
        {"EX-QUIL.MOS", 1000, false,
         [=](double t) {
             const double a = tau * t;
             return Point{std::sin(a) + 0.15 * std::sin(9 * a),
                          0.5 * std::sin(2 * a) + 0.15 * std::cos(9 * a)};
         }},
        {"EX-CAR2.MOS", 800, false,
         [=](double t) {
             const double a = tau * t;
             const double c = std::cos(a);
             const double s = std::sin(a);
             const double x = std::copysign(std::pow(std::fabs(c), 0.4), c);
             const double y = std::copysign(std::pow(std::fabs(s), 0.4), s);
             return Point{x, y + 0.25 * std::sin(3 * a) * std::fabs(c)};
         }},
        {"EX-SPRT2.MOS", 700, true,
         [=](double t) {
             const double a = tau * t;
             const double s = std::sin(a);
             return Point{16 * s * s * s, -(13 * std::cos(a) - 5 * std::cos(2 * a) -
                                            2 * std::cos(3 * a) - std::cos(4 * a))};
         }},
        {"EX-TRY2.MOS", 700, false,
         [=](double t) { return Polar(0.5 + std::cos(tau * t), tau * t); }},
        {"EX-TRY1.MOS", 800, false,
         [=](double t) {
             const double a = tau * t;
             return Point{std::sin(a) + 2 * std::sin(2 * a), std::cos(a) - 2 * std::cos(2 * a)};
         }},
        {"EX-CAR.MOS", 1000, false,
         [=](double t) {
             const double a = tau * t;
             return Point{4 * std::cos(a) + std::cos(7 * a), 2.8 * std::sin(a) + std::sin(7 * a)};
         }},
    };
    for (const PathDef& d : defs) {
        const MosPath p = ToMos(Fit(EvenAlong(d.curve, d.count), 6, 5, 313, 194, d.keep_aspect));
        WriteMos(ctx, d.name, p.x, p.y);
    }
    // A seven-pointed star polygon {7/3}, corners rounded: the "volt" zigzag.
    std::vector<Point> star;
    for (int i = 0; i < 7; ++i) {
        const double a = -kPi / 2 + 2 * kPi * 3 * i / 7.0;
        star.push_back({std::cos(a), std::sin(a)});
    }
    const MosPath volt = ToMos(Fit(SmoothPolygon(star, 2, 1000), 6, 5, 313, 194, false));
    WriteMos(ctx, "EX-VOLT.MOS", volt.x, volt.y);
    const MosPath tac = ToMos(Fit(TacWriting(1024), 4, 4, 315, 195, false));
    WriteMos(ctx, "EX-TAC!.MOS", tac.x, tac.y);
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
