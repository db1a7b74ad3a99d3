// The logo lettering's ink, distance field and surface light.
#include "content/menu/logo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace content::menu {

// Lettering is gathered as on/off samples in an Ink, ToField measures the finished ink as signed
// distances, and Bevel, Light and Cover turn those into normals, brightness and edge weights. The
// stamping functions take picture pixels, multiply by kFine and write through Set, which drops
// samples off the grid and widens the inked bounds. ToField trusts these bounds, so ink written
// around Set could be missed. Stamp everything before calling ToField, since a Field does not
// follow later ink.
void Ink::Set(int x, int y) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
        return;
    on[y * kWidth + x] = 1;
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
}

// Tracking is scaled along with the height so the spacing keeps its proportion: height 80 with
// tracking 1 renders at 320 with 4.
Mask FineText(const std::string& text, TextStyle style) {
    style.pixelHeight *= kFine;
    style.tracking *= kFine;
    return RenderText(text, style);
}

int FitSize(const std::string& text, int maxWidth, int maxHeight, const TextStyle& style) {
    // The ink grows in proportion to the size: measure once, then step to the exact fit.
    TextStyle s = style;
    s.pixelHeight = 64;
    const Mask probe = RenderText(text, s);
    // A zero width would divide by zero below and leave the growing loop without a limit.
    if (probe.width == 0)
        return 4;
    auto fits = [&](int size) {
        s.pixelHeight = size;
        const Mask m = RenderText(text, s);
        return m.width <= maxWidth && m.height <= maxHeight;
    };
    // A 200 x 50 probe for a 100 x 40 box gives 64 * min(0.5, 0.8) = 32. Size 4 is the floor,
    // returned even if the text does not fit.
    int size = std::max(4, static_cast<int>(64.0 * std::min(double(maxWidth) / probe.width,
                                                            double(maxHeight) / probe.height)));
    while (size > 4 && !fits(size))
        --size;
    // If the loop above took a step down, size + 1 has already failed and this one stops at once.
    while (fits(size + 1))
        ++size;
    return size;
}

// Stamps only add ink, so overlapping letters merge. A turned or scaled mask is read backwards,
// from each ink sample into the mask, which leaves no holes when it is enlarged; scale must be
// above zero.
void Stamp(Ink& ink, const Mask& fine, double cx, double cy, double angle, double scale) {
    if (fine.width == 0)
        return;
    if (angle == 0.0 && scale == 1.0) { // upright: the mask's samples are the ink's
        const int left = static_cast<int>(std::lround(cx * kFine - fine.width / 2.0));
        const int top = static_cast<int>(std::lround(cy * kFine - fine.height / 2.0));
        for (int y = 0; y < fine.height; ++y)
            for (int x = 0; x < fine.width; ++x)
                if (fine.Ink(x, y))
                    ink.Set(left + x, top + y);
        return;
    }
    const double cs = std::cos(angle), sn = std::sin(angle);
    const double hw = fine.width / 2.0, hh = fine.height / 2.0;
    const double fx = cx * kFine, fy = cy * kFine;
    // The turned, scaled mask's reach around its middle.
    const double reach = std::hypot(hw, hh) * scale + 2;
    const int xa = static_cast<int>(std::floor(fx - reach)), xb = static_cast<int>(fx + reach);
    const int ya = static_cast<int>(std::floor(fy - reach)), yb = static_cast<int>(fy + reach);
    auto cover = [&](double u, double v) { // bilinear between mask pixel middles
        const double a = u - 0.5, b = v - 0.5;
        // Floor keeps the weights in 0..1 left of the first middle: u = 0.2 gives i = -1 and s =
        // 0.7, where a plain cast would give 0 and -0.3.
        const int i = static_cast<int>(std::floor(a)), j = static_cast<int>(std::floor(b));
        const double s = a - i, t = b - j;
        return (fine.At(i, j) * (1 - s) + fine.At(i + 1, j) * s) * (1 - t) +
               (fine.At(i, j + 1) * (1 - s) + fine.At(i + 1, j + 1) * s) * t;
    };
    for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) {
            const double dx = x + 0.5 - fx, dy = y + 0.5 - fy;
            // The inverse turn and scale, then a shift from the mask's middle to its corner. At a
            // quarter turn and scale 1, the sample 10 below the centre reads the mask 10 right of
            // its middle.
            const double u = (cs * dx + sn * dy) / scale + hw;
            const double v = (-sn * dx + cs * dy) / scale + hh;
            if (cover(u, v) >= 128)
                ink.Set(x, y);
        }
}

// The far edges are exclusive in samples: x from 10 to 12 inks samples 40 to 47, so rectangles
// sharing an edge neither overlap nor leave a gap.
void StampRect(Ink& ink, double x0, double y0, double x1, double y1) {
    for (int y = static_cast<int>(std::ceil(y0 * kFine)); y < y1 * kFine; ++y)
        for (int x = static_cast<int>(std::ceil(x0 * kFine)); x < x1 * kFine; ++x)
            ink.Set(x, y);
}

// A sample counts when its middle lies within the radius, so r = 1 centred on a pixel corner is 8
// samples across.
void StampDisc(Ink& ink, double cx, double cy, double r) {
    const double fx = cx * kFine, fy = cy * kFine, fr = r * kFine;
    for (int y = static_cast<int>(fy - fr) - 1; y <= fy + fr + 1; ++y)
        for (int x = static_cast<int>(fx - fr) - 1; x <= fx + fr + 1; ++x)
            if (std::hypot(x + 0.5 - fx, y + 0.5 - fy) <= fr)
                ink.Set(x, y);
}

namespace {

// Large enough to lose to any real squared distance, yet finite, because subtracting two
// infinities in meet would give NaN.
constexpr float kInf = 1e20f;

// Felzenszwalb and Huttenlocher's squared distance transform of one line: d[i] becomes
// min over j of (i - j)^2 + f[j].
void Distance1d(const std::vector<float>& f, std::vector<float>& d, int n, std::vector<int>& v,
                std::vector<float>& z) {
    auto meet = [&](int q, int p) { // where the parabolas from q and from p cross
        // With f zero at p = 0 and q = 4 this is 16 / 8 = 2, the midpoint; raising f[4] to 8 moves
        // it to 3, towards the higher parabola.
        return ((f[q] + static_cast<float>(q) * q) - (f[p] + static_cast<float>(p) * p)) /
               (2.0f * static_cast<float>(q - p));
    };
    // The lower envelope is kept as a stack: parabola v[k] is lowest from z[k] to z[k + 1], so z
    // needs n + 1 entries. f is still read while d is written, so they must be separate vectors.
    int k = 0;
    v[0] = 0;
    z[0] = -kInf;
    z[1] = kInf;
    for (int q = 1; q < n; ++q) {
        float s = meet(q, v[k]);
        // A crossing at or before the top parabola's start means it is hidden everywhere, so it is
        // popped. Crossings stay above z[0] = -kInf, which keeps k from going below zero.
        while (s <= z[k]) {
            --k;
            s = meet(q, v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = kInf;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < static_cast<float>(q))
            ++k;
        const float dq = static_cast<float>(q - v[k]);
        d[q] = dq * dq + f[v[k]];
    }
}

// Squared distance from every sample of a w x h grid to the nearest sample where `feature`
// is true.
std::vector<float> SquaredDistance(int w, int h, const std::vector<uint8_t>& feature) {
    std::vector<float> grid(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < grid.size(); ++i)
        grid[i] = feature[i] ? 0.0f : kInf;
    const int n = std::max(w, h);
    std::vector<float> f(n), d(n), z(n + 1);
    std::vector<int> v(n);
    // Columns first, then rows over their results: a feature 3 down and 4 across leaves 9 here,
    // and the row pass makes it 16 + 9 = 25.
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            f[y] = grid[static_cast<size_t>(y) * w + x];
        Distance1d(f, d, h, v, z);
        for (int y = 0; y < h; ++y)
            grid[static_cast<size_t>(y) * w + x] = d[y];
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            f[x] = grid[static_cast<size_t>(y) * w + x];
        Distance1d(f, d, w, v, z);
        for (int x = 0; x < w; ++x)
            grid[static_cast<size_t>(y) * w + x] = d[x];
    }
    return grid;
}

} // namespace

Field ToField(const Ink& ink, int reach) {
    Field field;
    if (ink.Empty())
        return field;
    // The inked bounds grown by the reach, in whole pixels.
    const int px0 = std::max(0, ink.x0 / kFine - reach), py0 = std::max(0, ink.y0 / kFine - reach);
    const int px1 = std::min(319, ink.x1 / kFine + reach),
              py1 = std::min(199, ink.y1 / kFine + reach);
    const int w = (px1 - px0 + 1) * kFine, h = (py1 - py0 + 1) * kFine;
    std::vector<uint8_t> in(static_cast<size_t>(w) * h), out(in.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool on = ink.At(px0 * kFine + x, py0 * kFine + y);
            in[static_cast<size_t>(y) * w + x] = on;
            out[static_cast<size_t>(y) * w + x] = !on;
        }
    const std::vector<float> toInk = SquaredDistance(w, h, in);
    const std::vector<float> toGap = SquaredDistance(w, h, out);
    for (int py = py0; py <= py1; ++py)
        for (int px = px0; px <= px1; ++px) {
            double sum = 0;
            for (int j = 0; j < kFine; ++j)
                for (int i = 0; i < kFine; ++i) {
                    const size_t at =
                        static_cast<size_t>((py - py0) * kFine + j) * w + (px - px0) * kFine + i;
                    // Distances run between sample middles, while the edge lies halfway between an
                    // ink and a gap sample. The half step makes those two neighbours +0.5 and
                    // -0.5.
                    sum += in[at] ? std::sqrt(toGap[at]) - 0.5 : 0.5 - std::sqrt(toInk[at]);
                }
            // The first division averages the samples, the second converts to picture pixels. A
            // pixel half covered by a straight upright edge averages 1.5, 0.5, -0.5 and -1.5 to 0.
            const double d = sum / (kFine * kFine) / kFine;
            // Pixels outside the window keep -kFar, so outlines and glows wider than `reach` are
            // cut off. The clamp also tames the huge root left when the window holds no gap.
            field.d[py * 320 + px] = static_cast<float>(std::clamp(d, -double{kFar}, double{kFar}));
        }
    return field;
}

double Field::Sample(double x, double y) const {
    const double a = x - 0.5, b = y - 0.5;
    const int i = static_cast<int>(std::floor(a)), j = static_cast<int>(std::floor(b));
    const double s = a - i, t = b - j;
    return (At(i, j) * (1 - s) + At(i + 1, j) * s) * (1 - t) +
           (At(i, j + 1) * (1 - s) + At(i + 1, j + 1) * s) * t;
}

// An edge through the pixel's middle gives one half; d = -2.3 grown by 2 gives 0.2.
double Cover(double d, double grow) { return std::clamp(d + grow + 0.5, 0.0, 1.0); }

Vec3 Normalised(Vec3 v) {
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0 ? Vec3{v.x / l, v.y / l, v.z / l} : Vec3{0, 0, 1};
}

double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The normal leans against the height's slope: a sharp bevel rising one pixel per pixel to the
// right gives about (-0.71, 0, 0.71). Deeper than `width` the height is constant and the normal
// faces the viewer. `width` must be above zero.
Vec3 Bevel(const Field& f, int x, int y, double width, bool round) {
    auto height = [&](double d) {
        const double t = std::clamp(d / width, 0.0, 1.0);
        return width * (round ? std::sqrt(1.0 - (1.0 - t) * (1.0 - t)) : t);
    };
    // The two samples lie half a pixel either side of the pixel's middle, so their difference is
    // already a slope per pixel.
    const double hx = (height(f.Sample(x + 1.0, y + 0.5)) - height(f.Sample(x, y + 0.5)));
    const double hy = (height(f.Sample(x + 0.5, y + 1.0)) - height(f.Sample(x + 0.5, y)));
    return Normalised({-hx, -hy, 1.0});
}

Lit Light(Vec3 normal, Vec3 towardsLight, double shininess) {
    const Vec3 l = Normalised(towardsLight);
    // Adding the viewer's direction (0, 0, 1) gives the halfway vector only because l has unit
    // length.
    const Vec3 half = Normalised({l.x, l.y, l.z + 1.0});
    // Negative dots are cut before pow, which gives NaN for a negative base and a fractional
    // exponent.
    return {std::max(0.0, Dot(normal, l)), std::pow(std::max(0.0, Dot(normal, half)), shininess)};
}

} // namespace content::menu
