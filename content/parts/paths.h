// Closed curves for the .MOS path files: sampled evenly along their length and fitted into
// the 320 x 200 design space.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace content::parts {

struct Point {
    double x, y;
};

using Curve = std::function<Point(double)>; // t in [0, 1), closed: Curve(1) == Curve(0)

// n points of the curve, equally spaced along its length.
std::vector<Point> EvenAlong(const Curve& curve, int n);
// n points of a closed polygon after corner-cutting smoothing, equally spaced. With
// max_segment > 0 the sides are first split into pieces no longer than that, so that only
// the corners are rounded and straight strokes stay straight.
std::vector<Point> SmoothPolygon(const std::vector<Point>& corners, int rounds, int n,
                                 double max_segment = 0);
// Maps the points' bounding box onto [left, right] x [top, bottom]; with keep_aspect the
// scale is the same both ways and the figure is centred.
std::vector<Point> Fit(const std::vector<Point>& points, double left, double top, double right,
                       double bottom, bool keep_aspect);

struct MosPath {
    std::vector<uint16_t> x;
    std::vector<uint8_t> y;
};
// Rounds to pixels, clamped to 0..319 x 0..199.
MosPath ToMos(const std::vector<Point>& points);

} // namespace content::parts
