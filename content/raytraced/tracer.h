// A small Whitted ray tracer of the 1993 kind: spheres, planes, boxes, cylinders and tori;
// point lights with hard shadows; mirror reflection and refraction; procedural textures;
// a gradient sky. Renders with adaptive supersampling, in parallel over rows:
// every pixel depends on the scene alone, so the result is the same whatever the scheduling.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

namespace content::rt {

struct Vec {
    double x = 0, y = 0, z = 0;
    Vec operator+(const Vec& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec operator*(double s) const { return {x * s, y * s, z * s}; }
    Vec operator*(const Vec& o) const { return {x * o.x, y * o.y, z * o.z}; }
    Vec operator-() const { return {-x, -y, -z}; }
    Vec& operator+=(const Vec& o) { return *this = *this + o; }
};

inline double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec Cross(const Vec& a, const Vec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const Vec& a) { return std::sqrt(Dot(a, a)); }
inline Vec Normalise(const Vec& a) { return a * (1.0 / Length(a)); }
inline Vec Mix(const Vec& a, const Vec& b, double t) { return a * (1 - t) + b * t; }
inline double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline double SmoothStep(double a, double b, double v) {
    const double t = Clamp01((v - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// What a texture says about one point of a surface.
struct SurfacePoint {
    Vec colour;     // diffuse colour
    Vec emission;   // light given off (glowing lava)
    Vec normal;     // shading normal, perhaps bumped
    double reflect; // mirror part
};

struct Material {
    Vec colour{0.8, 0.8, 0.8};
    double ambient = 0.08;
    double diffuse = 0.8;
    double specular = 0.5;
    double shininess = 40;
    double reflect = 0;  // mirror part
    double fresnel = 1;  // < 1: seen head-on the mirror part falls to this fraction of it
    bool metal = false;  // the reflection takes the surface's colour (gold, copper)
    double transmit = 0; // glass part
    double ior = 1.5;
    // A procedural texture; when empty the surface is plain `colour` with `reflect`.
    std::function<SurfacePoint(const Vec& point, const Vec& normal)> texture;
};

enum class ShapeKind { Sphere, Plane, Box, Cylinder, Torus };

struct Shape {
    ShapeKind kind = ShapeKind::Sphere;
    Vec a;           // sphere/torus centre, plane normal, box minimum, cylinder base centre
    Vec b;           // box maximum, cylinder top centre, torus axis
    double r = 1;    // sphere/cylinder radius, plane offset (dot(n, p) = r), torus ring radius
    double r2 = 0.2; // torus tube radius
    int material = 0;
};

struct Light {
    Vec position;
    Vec colour{1, 1, 1};
    double falloff = 0; // intensity / (1 + falloff * distance^2)
};

struct Scene {
    std::vector<Material> materials;
    std::vector<Shape> shapes;
    std::vector<Light> lights;
    std::function<Vec(const Vec& direction)> sky = [](const Vec&) { return Vec{0, 0, 0}; };
    double fog_distance = 0; // > 0: far surfaces fade into the sky by exp(-t / fog_distance)
    int max_depth = 5;

    int Add(Material m) {
        materials.push_back(std::move(m));
        return static_cast<int>(materials.size()) - 1;
    }
    void Sphere(Vec centre, double radius, int material) {
        shapes.push_back({ShapeKind::Sphere, centre, {}, radius, 0, material});
    }
    void Plane(Vec normal, double offset, int material) {
        shapes.push_back({ShapeKind::Plane, Normalise(normal), {}, offset, 0, material});
    }
    void Box(Vec lo, Vec hi, int material) {
        shapes.push_back({ShapeKind::Box, lo, hi, 0, 0, material});
    }
    void Cylinder(Vec base, Vec top, double radius, int material) {
        shapes.push_back({ShapeKind::Cylinder, base, top, radius, 0, material});
    }
    void Torus(Vec centre, Vec axis, double ring, double tube, int material) {
        shapes.push_back({ShapeKind::Torus, centre, Normalise(axis), ring, tube, material});
    }
};

struct Camera {
    Vec eye;
    Vec target;
    double fov_degrees = 50; // horizontal
    Vec up{0, 1, 0};
};

// Renders `width` x `height` linear colours, top row first. `aspect` is the displayed width
// over height of the whole image (4:3 for a 320 x 200 screen on a VGA monitor). A ray goes
// through every pixel corner; where the corners of a pixel differ by more than `threshold`
// in a component, an n x n grid of rays inside it (n = samples_per_axis) is added.
std::vector<Vec> Render(const Scene& scene, const Camera& camera, int width, int height,
                        double aspect, int samples_per_axis, double threshold);

// Smooth value noise in [0, 1] and a sum of octaves of it, for marble, cloth and lava. With
// `z_period` > 0 the noise repeats every `z_period` lattice cells along z, so that a flow moved
// by a whole period is the same picture again.
double Noise(const Vec& p, int z_period = 0);
double Turbulence(const Vec& p, int octaves);

} // namespace content::rt
