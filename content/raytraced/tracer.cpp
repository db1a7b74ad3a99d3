// The ray tracer: intersections, shading with shadows, reflection and refraction, rendering.
#include "content/raytraced/tracer.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "content/common/parallel.h"
#include "content/common/rng.h"

namespace content::rt {

namespace {

// Turns a scene into an image of linear colours by following rays back from the camera. Render
// builds one Tracer, samples the pixel corners over threads, then refines the pixels whose corners
// disagree. Each sample enters Tracer::Trace, which finds the nearest surface through MayHit and
// Intersect and hands it to Shade; Shade sends shadow rays through Transmittance and calls Trace
// again for mirrored and refracted light, until depth or weight runs out. The threads share the
// scene and the tracer read-only. Noise and Turbulence stand apart from this path and give
// procedural patterns for a position.
constexpr double kEpsilon = 1e-4;
constexpr double kFar = 1e30;

// `dir` has unit length in the rays built here, so a hit's `t` is a distance. MayHit and the torus
// case leave out the division by Dot(dir, dir) and depend on that.
struct Ray {
    Vec origin, dir;
};

// Starts as a miss: `shape` is -1, and `t` at kFar serves as the limit for the first shape tested.
struct Hit {
    double t = kFar;
    Vec normal; // outward geometric normal
    int shape = -1;
};

// Solves a*t^2 + 2*half_b*t + c = 0, hence no factors 4 and 2. With a > 0 the roots come out as t0
// <= t1. A ray aimed at a unit sphere 5 away gives a = 1, half_b = -5, c = 24, so disc = 1 and the
// roots are 4 and 6.
bool SolveQuadratic(double a, double half_b, double c, double& t0, double& t1) {
    const double disc = half_b * half_b - a * c;
    if (disc < 0)
        return false;
    const double s = std::sqrt(disc);
    t0 = (-half_b - s) / a;
    t1 = (-half_b + s) / a;
    return true;
}

// The nearest hit of `ray` with `shape` beyond kEpsilon and before `limit`.
bool Intersect(const Shape& s, const Ray& ray, double limit, double& t, Vec& n) {
    switch (s.kind) {
    case ShapeKind::Sphere: {
        const Vec oc = ray.origin - s.a;
        double t0, t1;
        if (!SolveQuadratic(Dot(ray.dir, ray.dir), Dot(oc, ray.dir), Dot(oc, oc) - s.r * s.r, t0,
                            t1))
            return false;
        // When the near root lies behind the origin, the ray starts inside the sphere and the far
        // root is where it leaves; refracted rays need this to get out of glass.
        t = t0 > kEpsilon ? t0 : t1;
        if (t <= kEpsilon || t >= limit)
            return false;
        n = (ray.origin + ray.dir * t - s.a) * (1 / s.r);
        return true;
    }
    case ShapeKind::Plane: {
        const double dn = Dot(s.a, ray.dir);
        if (std::abs(dn) < 1e-12)
            return false;
        // From dot(n, origin + t * dir) = r. Rays almost parallel to the plane were turned away
        // above, as `dn` would be close to zero here.
        t = (s.r - Dot(s.a, ray.origin)) / dn;
        if (t <= kEpsilon || t >= limit)
            return false;
        n = s.a;
        return true;
    }
    case ShapeKind::Box: {
        // Each axis narrows the stretch [tmin, tmax] in which the ray is between that pair of
        // faces, and the axis that set each end is kept for the normal. For the box 0..1, a ray
        // from (-1, 0.5, 0.5) along +x gets [1, 2] from x, while y and z only check the origin; t
        // = 1 and the normal is (-1, 0, 0).
        double tmin = -kFar, tmax = kFar;
        int axis_min = 0, axis_max = 0;
        const double o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
        const double d[3] = {ray.dir.x, ray.dir.y, ray.dir.z};
        const double lo[3] = {s.a.x, s.a.y, s.a.z};
        const double hi[3] = {s.b.x, s.b.y, s.b.z};
        for (int k = 0; k < 3; ++k) {
            if (std::abs(d[k]) < 1e-12) {
                if (o[k] < lo[k] || o[k] > hi[k])
                    return false;
                continue;
            }
            double t0 = (lo[k] - o[k]) / d[k], t1 = (hi[k] - o[k]) / d[k];
            if (t0 > t1)
                std::swap(t0, t1);
            if (t0 > tmin) {
                tmin = t0;
                axis_min = k;
            }
            if (t1 < tmax) {
                tmax = t1;
                axis_max = k;
            }
        }
        if (tmin > tmax)
            return false;
        int axis = axis_min;
        t = tmin;
        // The entry point is behind the origin, so the ray starts inside the box and the exit face
        // counts.
        if (t <= kEpsilon) {
            t = tmax;
            axis = axis_max;
        }
        if (t <= kEpsilon || t >= limit)
            return false;
        const Vec p = ray.origin + ray.dir * t;
        const double pk[3] = {p.x, p.y, p.z};
        const double sign = std::abs(pk[axis] - lo[axis]) < std::abs(pk[axis] - hi[axis]) ? -1 : 1;
        n = {axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0};
        return true;
    }
    case ShapeKind::Cylinder: {
        const Vec axis_v = s.b - s.a;
        const double h = Length(axis_v);
        const Vec u = axis_v * (1 / h);
        const Vec oc = ray.origin - s.a;
        // `dp` and `op` are direction and origin with their part along the axis removed. This
        // reduces the side wall to a circle test, while `tc` remains the parameter of the full
        // ray.
        const Vec dp = ray.dir - u * Dot(ray.dir, u);
        const Vec op = oc - u * Dot(oc, u);
        // Shrinks with each accepted candidate, so the nearest of the two wall hits and two cap
        // hits wins. If it still equals `limit` at the end, nothing was hit.
        double best = limit;
        Vec best_n;
        double t0, t1;
        if (SolveQuadratic(Dot(dp, dp), Dot(op, dp), Dot(op, op) - s.r * s.r, t0, t1)) {
            for (const double tc : {t0, t1}) {
                if (tc <= kEpsilon || tc >= best)
                    continue;
                const double along = Dot(oc + ray.dir * tc, u);
                if (along < 0 || along > h)
                    continue;
                best = tc;
                best_n = (op + dp * tc) * (1 / s.r);
            }
        }
        const double du = Dot(ray.dir, u);
        if (std::abs(du) > 1e-12) {
            for (const double cap : {0.0, h}) {
                const double tc = (cap - Dot(oc, u)) / du;
                if (tc <= kEpsilon || tc >= best)
                    continue;
                const Vec q = oc + ray.dir * tc - u * cap;
                if (Dot(q, q) > s.r * s.r)
                    continue;
                best = tc;
                // The exact comparison works because `cap` is either the literal 0.0 or `h`. Both
                // normals point out of the cylinder.
                best_n = cap == 0 ? -u : u;
            }
        }
        if (best >= limit)
            return false;
        t = best;
        n = best_n;
        return true;
    }
    case ShapeKind::Torus: {
        // Sphere tracing of the torus' distance field inside its bounding sphere.
        const Vec oc = ray.origin - s.a;
        const double bound = s.r + s.r2 + 1e-3;
        double t0, t1;
        if (!SolveQuadratic(1, Dot(oc, ray.dir), Dot(oc, oc) - bound * bound, t0, t1) ||
            t1 <= kEpsilon)
            return false;
        const Vec ax = s.b;
        // Signed distance from `p`, relative to the centre, to the tube's surface: first the
        // distance to the ring circle, then less the tube radius. With ring 1 and tube 0.2 the
        // centre gives sqrt(1) - 0.2 = 0.8. The axis must have unit length, which Scene::Torus
        // ensures.
        auto distance = [&](const Vec& p) {
            const double along = Dot(p, ax);
            const Vec radial = p - ax * along;
            const double q = Length(radial) - s.r;
            return std::sqrt(q * q + along * along) - s.r2;
        };
        double tt = std::max(t0, 1e-3);
        const double end = std::min(t1, limit);
        // No surface is nearer than `d`, so a step of that length cannot jump over one. The step
        // count bounds the cost for grazing rays, whose steps become tiny; a ray that uses them
        // all up counts as a miss.
        for (int step = 0; step < 160 && tt < end; ++step) {
            const Vec p = oc + ray.dir * tt;
            const double d = distance(p);
            if (d < 2e-5) {
                t = tt;
                const double along = Dot(p, ax);
                const Vec radial = p - ax * along;
                // The point of the ring circle closest to `p`; the normal runs from there to `p`.
                const Vec ring = Normalise(radial) * s.r;
                n = Normalise(p - ring);
                return true;
            }
            tt += d;
        }
        return false;
    }
    }
    return false;
}

Vec Reflect(const Vec& d, const Vec& n) { return d - n * (2 * Dot(d, n)); }

// A sphere around a box or cylinder: a ray that misses it, or meets it only beyond the
// nearest hit so far, cannot hit the shape.
struct Bound {
    Vec centre;
    double radius2 = -1; // < 0: no bound, always test the shape
};

// The sphere sits at the middle and reaches the farthest corner or rim: a cylinder of half height
// 3 and radius 4 gets radius2 = 9 + 16 = 25. Planes have no finite bound, and spheres and tori
// already begin with a sphere test of their own.
Bound BoundOf(const Shape& s) {
    switch (s.kind) {
    case ShapeKind::Box: {
        const Vec half = (s.b - s.a) * 0.5;
        return {s.a + half, Dot(half, half)};
    }
    case ShapeKind::Cylinder: {
        const Vec half = (s.b - s.a) * 0.5;
        return {s.a + half, Dot(half, half) + s.r * s.r};
    }
    default: return {};
    }
}

inline bool MayHit(const Bound& b, const Ray& ray, double limit) {
    if (b.radius2 < 0)
        return true;
    const Vec oc = ray.origin - b.centre;
    const double half_b = Dot(oc, ray.dir);
    const double c = Dot(oc, oc) - b.radius2;
    const double disc = half_b * half_b - c;
    if (disc < 0)
        return false;
    const double s = std::sqrt(disc);
    return -half_b + s > 0 && -half_b - s < limit;
}

// Keeps a reference to the scene, which must outlive the tracer. Shapes must not be added or moved
// meanwhile, since the bounds are computed once in the constructor. Render calls one tracer from
// several threads, so sky and texture functions must allow concurrent calls.
class Tracer {
public:
    explicit Tracer(const Scene& scene) : scene_(scene) {
        for (const Shape& s : scene.shapes)
            bounds_.push_back(BoundOf(s));
    }

    // `weight` is the share this ray has in the final pixel. It only decides when to stop; the
    // caller scales the returned colour itself.
    Vec Trace(const Ray& ray, int depth, double weight) const {
        Hit hit;
        for (size_t i = 0; i < scene_.shapes.size(); ++i) {
            double t;
            Vec n;
            // Passing `hit.t` as the limit makes later shapes compete with the nearest so far.
            // Intersect may write `t` even when it returns false, so the results go to locals and
            // are copied only on success.
            if (MayHit(bounds_[i], ray, hit.t) && Intersect(scene_.shapes[i], ray, hit.t, t, n)) {
                hit.t = t;
                hit.normal = n;
                hit.shape = static_cast<int>(i);
            }
        }
        const Vec sky = scene_.sky(ray.dir);
        if (hit.shape < 0)
            return sky;
        Vec c = Shade(ray, hit, depth, weight);
        if (scene_.fog_distance > 0)
            c = Mix(sky, c, std::exp(-hit.t / scene_.fog_distance));
        return c;
    }

private:
    // How much light passes from `p` towards a light `dist` away: 0 behind an opaque
    // object, tinted and dimmed behind glass.
    Vec Transmittance(const Vec& p, const Vec& dir, double dist) const {
        // Each glass shape on the way multiplies this once, whatever number of its faces the ray
        // crosses, so shape order does not matter. Colour (1, 0.5, 0) with transmit 0.9 lets (0.9,
        // 0.675, 0.45) through.
        Vec pass{1, 1, 1};
        const Ray ray{p, dir};
        for (size_t i = 0; i < scene_.shapes.size(); ++i) {
            const Shape& s = scene_.shapes[i];
            double t;
            Vec n;
            if (!MayHit(bounds_[i], ray, dist) || !Intersect(s, ray, dist, t, n))
                continue;
            const Material& m = scene_.materials[static_cast<size_t>(s.material)];
            if (m.transmit <= 0)
                return {0, 0, 0};
            pass = pass * Mix(Vec{1, 1, 1}, m.colour, 0.5) * m.transmit;
        }
        return pass;
    }

    Vec Shade(const Ray& ray, const Hit& hit, int depth, double weight) const {
        const Material& m = scene_.materials[static_cast<size_t>(
            scene_.shapes[static_cast<size_t>(hit.shape)].material)];
        const Vec p = ray.origin + ray.dir * hit.t;
        const bool inside = Dot(ray.dir, hit.normal) > 0;
        // Turned to face the incoming ray. It stays separate from the bumped normal, because
        // offsets and the light-side test need the true surface.
        const Vec geometric = inside ? -hit.normal : hit.normal;
        SurfacePoint sp{m.colour, {0, 0, 0}, geometric, m.reflect};
        if (m.texture) {
            sp = m.texture(p, hit.normal);
            if (inside)
                sp.normal = -sp.normal;
        }
        Vec n = sp.normal;
        // The factor 1.01 overshoots a little: a dot product of 0.2 becomes -0.002 before
        // normalising, just facing the viewer.
        if (Dot(n, ray.dir) > 0) // a bump must not turn the surface away from the viewer
            n = Normalise(n - ray.dir * (Dot(n, ray.dir) * 1.01));

        // Moves the start off the surface by ten times kEpsilon, so that shadow and mirror rays do
        // not hit the surface they leave.
        const Vec lift = p + geometric * (kEpsilon * 10);
        Vec c = sp.emission + sp.colour * m.ambient;
        for (const Light& light : scene_.lights) {
            const Vec to = light.position - p;
            const double dist = Length(to);
            const Vec l = to * (1 / dist);
            const double ndl = Dot(n, l);
            // Both normals must face the light; a bumped normal alone could light a point whose
            // real surface is turned away.
            if (ndl <= 0 || Dot(geometric, l) <= 0)
                continue;
            const Vec pass = Transmittance(lift, l, dist);
            if (pass.x + pass.y + pass.z <= 0)
                continue;
            const Vec lc = light.colour * pass * (1 / (1 + light.falloff * dist * dist));
            c += sp.colour * lc * (m.diffuse * ndl);
            const double rl = Dot(Reflect(-l, n), -ray.dir);
            if (rl > 0 && m.specular > 0)
                c += lc * (m.specular * std::pow(rl, m.shininess));
        }
        // At the depth limit the direct light is kept and only the further rays are dropped.
        if (depth >= scene_.max_depth)
            return c;

        double kr = sp.reflect;
        // With reflect 0.5 and fresnel 0.2 the mirror part is 0.1 head-on and rises to 0.5 at a
        // grazing angle.
        if (m.fresnel < 1)
            kr *= m.fresnel + (1 - m.fresnel) * std::pow(1 - std::max(0.0, -Dot(ray.dir, n)), 5);
        double kt = m.transmit;
        Vec refracted_dir;
        if (kt > 0) {
            const double eta = inside ? m.ior : 1 / m.ior;
            const double cosi = -Dot(ray.dir, n);
            // Squared cosine of the refracted angle by Snell's law. Leaving glass of ior 1.5 with
            // cosi = 0.5 gives 1 - 2.25 * 0.75 = -0.6875: no refracted ray exists, and the glass
            // part joins the mirror part.
            const double k = 1 - eta * eta * (1 - cosi * cosi);
            if (k < 0) { // total internal reflection
                kr += kt;
                kt = 0;
            } else {
                refracted_dir = Normalise(ray.dir * eta + n * (eta * cosi - std::sqrt(k)));
                const double r0 = ((1 - m.ior) / (1 + m.ior)) * ((1 - m.ior) / (1 + m.ior));
                // Schlick's approximation takes the angle on the thinner side, which for a ray
                // leaving the glass is that of the refracted ray. For ior 1.5, r0 is 0.04, so
                // head-on 4% of the glass part moves to the mirror part.
                const double cosf = inside ? -Dot(refracted_dir, n) : cosi;
                const double fresnel = r0 + (1 - r0) * std::pow(1 - cosf, 5);
                kr += kt * fresnel;
                kt *= 1 - fresnel;
            }
        }
        if (kr > 0 && weight * kr > 0.01) {
            const Vec tint = m.metal ? sp.colour : Vec{1, 1, 1};
            const Vec rd = Normalise(Reflect(ray.dir, n));
            c += Trace({lift, rd}, depth + 1, weight * kr) * tint * kr;
        }
        if (kt > 0 && weight * kt > 0.01) {
            const Vec tint = Mix(Vec{1, 1, 1}, m.colour, 0.35);
            // Starts on the far side of the surface, opposite to `lift`, so the refracted ray does
            // not meet the same face again.
            c += Trace({p - geometric * (kEpsilon * 10), refracted_dir}, depth + 1, weight * kt) *
                 tint * kt;
        }
        return c;
    }

    const Scene& scene_;
    // Entry i belongs to scene_.shapes[i].
    std::vector<Bound> bounds_;
};

// The noise value at lattice point (x, y, z), in [0, 1).
double Lattice(int x, int y, int z) {
    const uint32_t h = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                            static_cast<uint32_t>(z), kSolidNoiseKeys);
    // Keeps the upper 24 bits and divides by 2^24, so the result stays below 1.
    return (h >> 8) * (1.0 / 16777216.0);
}

// Runs from 0 to 1 with zero slope at both ends, so noise has no visible creases at cell borders.
double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

} // namespace

double Noise(const Vec& p, int z_period) {
    // Floor rather than a cast, so negative positions work: -0.3 lies in cell -1 with fraction
    // 0.7.
    const double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
    const double u = Fade(p.x - fx), v = Fade(p.y - fy), w = Fade(p.z - fz);
    auto wrap = [z_period](int z) {
        // The second modulo handles negative cells, as % keeps the sign: with period 4, z = -1
        // gives 3, and z = 4 gives 0.
        return z_period > 0 ? ((z % z_period) + z_period) % z_period : z;
    };
    const int z0 = wrap(iz), z1 = wrap(iz + 1);
    auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    const double x00 = lerp(Lattice(ix, iy, z0), Lattice(ix + 1, iy, z0), u);
    const double x10 = lerp(Lattice(ix, iy + 1, z0), Lattice(ix + 1, iy + 1, z0), u);
    const double x01 = lerp(Lattice(ix, iy, z1), Lattice(ix + 1, iy, z1), u);
    const double x11 = lerp(Lattice(ix, iy + 1, z1), Lattice(ix + 1, iy + 1, z1), u);
    return lerp(lerp(x00, x10, v), lerp(x01, x11, v), w);
}

double Turbulence(const Vec& p, int octaves) {
    double sum = 0, amp = 1, total = 0;
    Vec q = p;
    for (int i = 0; i < octaves; ++i) {
        sum += Noise(q) * amp;
        total += amp;
        amp *= 0.5;
        // The factor is not exactly 2 and the position is shifted, so the lattices of successive
        // octaves do not line up.
        q = q * 2.03 + Vec{17.1, 3.7, 11.3};
    }
    // Dividing by the summed amplitudes keeps the range of Noise; three octaves give 1.75.
    // `octaves` must be at least 1, or this is 0 / 0.
    return sum / total;
}

std::vector<Vec> Render(const Scene& scene, const Camera& camera, int width, int height,
                        double aspect, int samples_per_axis, double threshold) {
    const Vec forward = Normalise(camera.target - camera.eye);
    // The view direction must not be parallel to camera.up, or the cross product is zero and
    // cannot be normalised.
    const Vec right = Normalise(Cross(forward, camera.up));
    const Vec up = Cross(right, forward);
    const double half_w = std::tan(camera.fov_degrees * 3.14159265358979 / 360);
    // Taken from the displayed aspect, not width / height, so pixels need not be square: half_w =
    // 1 at 4:3 gives 0.75 whatever the resolution.
    const double half_h = half_w / aspect;
    const Tracer tracer(scene);
    // The colour seen through point (u, v) of the image, in pixels from its top-left corner.
    auto sample = [&](double u, double v) {
        const double px = u / width * 2 - 1, py = 1 - v / height * 2;
        return tracer.Trace(
            {camera.eye, Normalise(forward + right * (px * half_w) + up * (py * half_h))}, 0, 1);
    };
    // Adaptive anti-aliasing: one ray through every pixel corner; a pixel whose four corners
    // agree is their mean, any other gets an n x n grid of rays inside it.
    const int cw = width + 1;
    std::vector<Vec> corners(static_cast<size_t>(cw) * (height + 1));
    // Rows are spread over threads; each row is written by one thread only.
    ForEachIndex(height + 1, [&](int y) {
        for (int x = 0; x <= width; ++x)
            corners[static_cast<size_t>(y) * cw + x] = sample(x, y);
    });
    std::vector<Vec> image(static_cast<size_t>(width) * height);
    const int n = samples_per_axis;
    // Pixel row y reads corner rows y and y + 1, so the corner pass has to be complete before this
    // one begins.
    ForEachIndex(height, [&](int y) {
        for (int x = 0; x < width; ++x) {
            const size_t c = static_cast<size_t>(y) * cw + x;
            const std::array<Vec, 4> k = {corners[c], corners[c + 1], corners[c + cw],
                                          corners[c + cw + 1]};
            const Vec mean = (k[0] + k[1] + k[2] + k[3]) * 0.25;
            // Largest distance of a corner from the mean in one component, not between two
            // corners: values 0, 0, 0 and 0.4 have mean 0.1 and spread 0.3.
            double spread = 0;
            for (const Vec& v : k)
                spread = std::max({spread, std::abs(v.x - mean.x), std::abs(v.y - mean.y),
                                   std::abs(v.z - mean.z)});
            Vec colour = mean;
            if (spread > threshold) {
                Vec sum;
                for (int sy = 0; sy < n; ++sy)
                    for (int sx = 0; sx < n; ++sx)
                        sum += sample(x + (sx + 0.5) / n, y + (sy + 0.5) / n);
                // The corner mean counts as one more sample; with n = 3 it has a tenth of the
                // weight.
                colour = (sum + mean) * (1.0 / (n * n + 1));
            }
            image[static_cast<size_t>(y) * width + x] = colour;
        }
    });
    return image;
}

} // namespace content::rt
