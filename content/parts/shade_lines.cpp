// Shade lines: three pairs of end-point paths (E, F, G) and the red glow palette.
#include <cmath>
#include <string>

#include "content/parts/parts.h"
#include "content/parts/parts_util.h"
#include "content/parts/paths.h"

namespace content::parts {

namespace {

constexpr int kPairs = 720; // positions per path; both paths of a shape share the count

// Samples the two end-point curves of a shape at the same parameter, so point k of the
// first list pairs with point k of the second.
void WritePair(const Context& ctx, const std::string& shape, const Curve& first,
               const Curve& second) {
    std::vector<Point> a, b;
    for (int k = 0; k < kPairs; ++k) {
        const double t = static_cast<double>(k) / kPairs;
        a.push_back(first(t));
        b.push_back(second(t));
    }
    const MosPath pa = ToMos(a);
    const MosPath pb = ToMos(b);
    WriteMos(ctx, shape + "1.MOS", pa.x, pa.y);
    WriteMos(ctx, shape + "2.MOS", pb.x, pb.y);
}

// Every line adds 2 to the index of its pixels, so most lit pixels sit at 2 (one line), 4 or 6;
// the glow must be bright from the first line on: red at 2, full red by 4, through orange to
// yellow by 10 and white by 16, where the cores of the fans meet. Higher counts stay white;
// the odd entries fall between their neighbours.
Palette RedLight() {
    const std::vector<Stop> glow = {{0, 0, 0, 0},     {2, 42, 0, 0},    {4, 63, 5, 0},
                                    {7, 63, 32, 0},   {10, 63, 60, 6},  {13, 63, 63, 38},
                                    {16, 63, 63, 63}, {255, 63, 63, 63}};
    Palette pal{};
    for (int i = 1; i < 256; ++i) {
        const auto c = RampAt(glow, i);
        SetEntry(pal, i, c[0], c[1], c[2]);
    }
    return pal;
}

} // namespace

void GenerateShadeLines(const Context& ctx) {
    const double tau = 2 * kPi;
    // E: two Lissajous figures with swapped frequencies.
    WritePair(
        ctx, "E",
        [=](double t) {
            return Point{160 + 150 * std::sin(3 * tau * t), 100 + 92 * std::sin(4 * tau * t + 0.5)};
        },
        [=](double t) {
            return Point{160 + 150 * std::sin(4 * tau * t + 1.2), 100 + 92 * std::sin(3 * tau * t)};
        });
    // F: a bar spinning five times round a centre that wanders on a figure eight.
    auto f_centre = [=](double t) {
        return Point{160 + 70 * std::cos(tau * t), 100 + 40 * std::sin(2 * tau * t)};
    };
    auto f_arm = [=](double t, double sign) {
        const Point c = f_centre(t);
        const double a = 5 * tau * t;
        const double len = 60 + 25 * std::sin(3 * tau * t);
        return Point{c.x + sign * len * std::cos(a), c.y + sign * len * 0.8 * std::sin(a)};
    };
    WritePair(
        ctx, "F", [=](double t) { return f_arm(t, 1); }, [=](double t) { return f_arm(t, -1); });
    // G: one end on a wide ellipse, the other on a faster inner loop.
    WritePair(
        ctx, "G",
        [=](double t) {
            return Point{160 + 155 * std::cos(2 * tau * t), 100 + 95 * std::sin(3 * tau * t)};
        },
        [=](double t) {
            return Point{160 + 90 * std::cos(5 * tau * t + 1), 100 + 70 * std::sin(4 * tau * t)};
        });
    WritePal(ctx, "RedLight.Pal", RedLight());
}

} // namespace content::parts
