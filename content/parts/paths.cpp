// Arc-length resampling, smoothing and fitting of closed curves for the path files.
#include "content/parts/paths.h"

#include <algorithm>
#include <cmath>

namespace content::parts {

namespace {

// Turns a curve function or a corner polygon into points at equal distances along a closed
// outline, then places point lists in a rectangle and rounds them to pixels. EvenAlong and
// SmoothPolygon each build a closed polyline and hand it to EvenPolyline, which spaces the result
// by arc length. Fit comes before ToMos, because ToMos presses whatever lies outside the screen
// onto its edge.
std::vector<Point> EvenPolyline(const std::vector<Point>& dense, int n) {
    // dense is closed implicitly: its last point joins its first.
    const size_t m = dense.size();
    // Running distance from the start to each vertex, with one more entry for the closing side: a
    // unit square gives 0, 1, 2, 3, 4.
    std::vector<double> along(m + 1, 0.0);
    for (size_t i = 0; i < m; ++i) {
        const Point& a = dense[i];
        const Point& b = dense[(i + 1) % m];
        along[i + 1] = along[i] + std::hypot(b.x - a.x, b.y - a.y);
    }
    const double total = along[m];
    std::vector<Point> out;
    out.reserve(static_cast<size_t>(n));
    size_t seg = 0;
    for (int k = 0; k < n; ++k) {
        // Dividing by n, not n - 1, keeps the last point one step short of the first. On that
        // square with n = 8, k = 3 wants 1.5, halfway along side 1.
        const double want = total * k / n;
        // want only grows, so seg never has to go back and one pass serves all the points.
        while (seg + 1 < m && along[seg + 1] < want)
            ++seg;
        const Point& a = dense[seg];
        const Point& b = dense[(seg + 1) % m];
        const double len = along[seg + 1] - along[seg];
        // Repeated vertices make a side of length zero; the test avoids dividing by it.
        const double u = len > 0 ? (want - along[seg]) / len : 0.0;
        out.push_back({a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u});
    }
    return out;
}

} // namespace

std::vector<Point> EvenAlong(const Curve& curve, int n) {
    constexpr int kDense = 20000;
    std::vector<Point> dense;
    dense.reserve(kDense);
    for (int i = 0; i < kDense; ++i)
        dense.push_back(curve(static_cast<double>(i) / kDense));
    return EvenPolyline(dense, n);
}

std::vector<Point> SmoothPolygon(const std::vector<Point>& corners, int rounds, int n,
                                 double max_segment) {
    std::vector<Point> poly;
    for (size_t i = 0; i < corners.size(); ++i) {
        const Point& a = corners[i];
        const Point& b = corners[(i + 1) % corners.size()];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        const int pieces = max_segment > 0 ? std::max(1, static_cast<int>(len / max_segment)) : 1;
        for (int k = 0; k < pieces; ++k)
            poly.push_back({a.x + (b.x - a.x) * k / pieces, a.y + (b.y - a.y) * k / pieces});
    }
    // Each round replaces a corner by points at 1/4 and 3/4 of its sides, doubling the count: 4
    // corners become 32 after 3 rounds.
    for (int r = 0; r < rounds; ++r) {
        std::vector<Point> next;
        next.reserve(poly.size() * 2);
        for (size_t i = 0; i < poly.size(); ++i) {
            const Point& a = poly[i];
            const Point& b = poly[(i + 1) % poly.size()];
            next.push_back({0.75 * a.x + 0.25 * b.x, 0.75 * a.y + 0.25 * b.y});
            next.push_back({0.25 * a.x + 0.75 * b.x, 0.25 * a.y + 0.75 * b.y});
        }
        poly = std::move(next);
    }
    return EvenPolyline(poly, n);
}

std::vector<Point> Fit(const std::vector<Point>& points, double left, double top, double right,
                       double bottom, bool keep_aspect) {
    // points must not be empty, since the first one seeds the box.
    double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const Point& p : points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // The floor of 1e-9 keeps a figure without width or height from dividing by zero.
    double sx = (right - left) / std::max(x1 - x0, 1e-9);
    double sy = (bottom - top) / std::max(y1 - y0, 1e-9);
    double ox = left, oy = top;
    if (keep_aspect) {
        // The smaller scale fits both ways: a 20 x 10 figure in a 100 x 100 box gets 5, is 50 high
        // and moves down 25.
        const double s = std::min(sx, sy);
        ox += ((right - left) - s * (x1 - x0)) / 2;
        oy += ((bottom - top) - s * (y1 - y0)) / 2;
        sx = sy = s;
    }
    std::vector<Point> out;
    out.reserve(points.size());
    for (const Point& p : points)
        out.push_back({ox + (p.x - x0) * sx, oy + (p.y - y0) * sy});
    return out;
}

MosPath ToMos(const std::vector<Point>& points) {
    MosPath path;
    for (const Point& p : points) {
        // Clamping after rounding also catches 319.6, which rounds to 320.
        path.x.push_back(static_cast<uint16_t>(std::clamp(std::lround(p.x), 0L, 319L)));
        path.y.push_back(static_cast<uint8_t>(std::clamp(std::lround(p.y), 0L, 199L)));
    }
    return path;
}

} // namespace content::parts
