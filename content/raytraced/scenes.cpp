// The seven slide-show scenes and the magma loop, each built from spheres, planes, boxes,
// cylinders and a torus with procedural textures.
#include "content/raytraced/scenes.h"

#include <array>

namespace content::rt {

namespace {

// Builds complete scenes for the renderer. Each public function fills a Shot through sc, a
// reference into the Shot it returns: it adds materials, passes the indices that Add returns to
// the shapes, then sets lights and camera. Skies and textures are closures that run later, during
// rendering, so they hold copies of the locals they need; references would dangle once the
// function has returned. In Magma all motion is periodic in the frame's time, which is what lets
// the animation loop.
constexpr double kPi = 3.14159265358979;

// The height of the direction picks the colour. Clamping gives rays below the horizon the horizon
// colour and keeps pow away from negative bases. With curve 0.5 a direction at d.y = 0.25 is
// already halfway to the zenith colour.
std::function<Vec(const Vec&)> GradientSky(Vec zenith, Vec horizon, double curve = 0.5) {
    return [=](const Vec& d) { return Mix(horizon, zenith, std::pow(Clamp01(d.y), curve)); };
}

// A checkerboard of `size` units on the plane through x and z.
Material Checker(Vec c1, Vec c2, double size, double reflect) {
    Material m;
    m.specular = 0.4;
    m.shininess = 60;
    m.texture = [=](const Vec& p, const Vec& n) {
        // floor, unlike a plain cast, keeps the cells on both sides of zero separate. Odd negative
        // sums leave -1 as remainder, so the test is against 0 and not against 1.
        const long cell =
            static_cast<long>(std::floor(p.x / size)) + static_cast<long>(std::floor(p.z / size));
        return SurfacePoint{cell % 2 == 0 ? c1 : c2, {}, n, reflect};
    };
    return m;
}

// Marble: veins of `vein` in `base`, a sine bent by turbulence.
Vec MarbleColour(const Vec& p, Vec base, Vec vein, double scale) {
    const Vec q = p * scale;
    const double t = Turbulence(q, 5);
    const double s = 0.5 + 0.5 * std::sin(q.x * 1.3 + q.z * 0.7 + t * 9);
    // The sixth power makes narrow veins and the square a faint halo round them. At s = 0 the sum
    // is 1.25, clamped to pure vein; at s = 0.5 it is only about 0.08.
    const double v = std::pow(1 - s, 6) + 0.25 * std::pow(1 - s, 2);
    return Mix(base, vein, Clamp01(v)) * (0.9 + 0.2 * t);
}

// A yellow tint with a lower reflect turns this into the gold used in several scenes.
Material Chrome(Vec tint = {0.85, 0.87, 0.9}, double reflect = 0.85) {
    Material m;
    m.colour = tint;
    m.ambient = 0.02;
    m.diffuse = 0.12;
    m.specular = 0.9;
    m.shininess = 90;
    m.reflect = reflect;
    m.metal = true;
    return m;
}

Material Glossy(Vec colour, double reflect = 0.2, double shininess = 70) {
    Material m;
    m.colour = colour;
    m.specular = 0.8;
    m.shininess = shininess;
    m.reflect = reflect;
    return m;
}

Material Glass(Vec tint) {
    Material m;
    m.colour = tint;
    m.ambient = 0;
    m.diffuse = 0.05;
    m.specular = 1;
    m.shininess = 150;
    m.reflect = 0.02;
    m.transmit = 0.92;
    m.ior = 1.5;
    return m;
}

} // namespace

Shot ChromeSpheres() {
    Shot s;
    Scene& sc = s.scene;
    sc.sky = GradientSky({0.05, 0.1, 0.45}, {0.65, 0.8, 1.0});
    sc.Plane({0, 1, 0}, 0, sc.Add(Checker({0.8, 0.08, 0.05}, {0.95, 0.9, 0.75}, 1.0, 0.22)));
    const int chrome = sc.Add(Chrome());
    // In this scene each sphere's height equals its radius, so it rests on the floor at y = 0;
    // change the two together.
    sc.Sphere({0, 1.3, 1}, 1.3, chrome);
    sc.Sphere({-2.5, 0.75, 0.2}, 0.75, chrome);
    sc.Sphere({2.4, 0.75, -0.1}, 0.75, chrome);
    sc.Sphere({-1.0, 0.45, -1.5}, 0.45, sc.Add(Glossy({0.1, 0.25, 0.95}, 0.25)));
    sc.Sphere({1.2, 0.5, -1.7}, 0.5, sc.Add(Chrome({1.0, 0.72, 0.25}, 0.7)));
    sc.Sphere({-0.2, 0.3, -2.6}, 0.3, sc.Add(Glossy({0.1, 0.8, 0.2}, 0.2)));
    sc.lights = {{{-6, 9, -6}, {1.0, 0.95, 0.85}}, {{7, 5, -3}, {0.25, 0.35, 0.75}}};
    sc.fog_distance = 45;
    s.camera = {{0, 2.4, -7.5}, {0, 0.9, 0.5}, 55};
    return s;
}

Shot GlassSphere() {
    Shot s;
    Scene& sc = s.scene;
    sc.sky = GradientSky({0.12, 0.04, 0.3}, {1.0, 0.55, 0.35}, 0.6);
    sc.Plane({0, 1, 0}, 0, sc.Add(Checker({0.04, 0.04, 0.05}, {0.92, 0.92, 0.9}, 0.8, 0.15)));
    sc.Sphere({0, 1.4, 0}, 1.4, sc.Add(Glass({0.85, 0.95, 1.0})));
    // These three stand beyond the glass sphere as seen from the camera, so that it has something
    // colourful to refract.
    sc.Sphere({-1.8, 0.7, 3.4}, 0.7, sc.Add(Glossy({0.9, 0.1, 0.08})));
    sc.Sphere({1.6, 0.6, 3.9}, 0.6, sc.Add(Glossy({0.1, 0.8, 0.15})));
    sc.Sphere({0.1, 0.5, 5.2}, 0.5, sc.Add(Glossy({0.95, 0.8, 0.1})));
    sc.Sphere({2.2, 0.35, -1.2}, 0.35, sc.Add(Chrome()));
    sc.Sphere({-2.0, 0.4, -0.8}, 0.4, sc.Add(Glossy({0.15, 0.3, 0.95}, 0.3)));
    sc.lights = {{{5, 9, -5}, {1, 1, 1}}, {{-7, 4, 1}, {0.55, 0.15, 0.45}}};
    sc.fog_distance = 40;
    s.camera = {{0, 1.9, -6.2}, {0, 1.1, 1}, 52};
    return s;
}

Shot MarbleHall() {
    Shot s;
    Scene& sc = s.scene;
    sc.sky = [](const Vec&) { return Vec{0.01, 0.01, 0.03}; };
    Material floor;
    floor.specular = 0.6;
    floor.shininess = 80;
    floor.texture = [](const Vec& p, const Vec& n) {
        // The half-tile shift in x puts the middle of a tile, not a joint, under the camera's line
        // at x = 0. The same shift has to appear in fx, or the joints would no longer follow the
        // colour change.
        const long cell = static_cast<long>(std::floor(p.x / 1.5 + 0.5)) +
                          static_cast<long>(std::floor(p.z / 1.5));
        const double fx = p.x / 1.5 + 0.5 - std::floor(p.x / 1.5 + 0.5);
        const double fz = p.z / 1.5 - std::floor(p.z / 1.5);
        // fx and fz run from 0 to 1 across a tile. A strip of 0.02 on either side of an edge makes
        // a joint 0.04 of a tile wide, 0.06 units.
        const bool grout = fx < 0.02 || fx > 0.98 || fz < 0.02 || fz > 0.98;
        const Vec c = cell % 2 == 0 ? MarbleColour(p, {0.92, 0.9, 0.84}, {0.35, 0.33, 0.35}, 1.2)
                                    : MarbleColour(p + Vec{9, 0, 4}, {0.04, 0.2, 0.12},
                                                   {0.5, 0.75, 0.6}, 1.2);
        return SurfacePoint{grout ? Vec{0.1, 0.09, 0.08} : c, {}, n, grout ? 0.0 : 0.3};
    };
    sc.Plane({0, 1, 0}, 0, sc.Add(floor));
    Material column;
    column.specular = 0.5;
    column.shininess = 50;
    column.texture = [](const Vec& p, const Vec& n) {
        return SurfacePoint{
            MarbleColour(p * 1.5, {0.88, 0.76, 0.66}, {0.55, 0.2, 0.15}, 1), {}, n, 0.05};
    };
    const int col = sc.Add(column);
    const int stone = sc.Add(Glossy({0.75, 0.7, 0.62}, 0.05, 20));
    for (int i = 0; i < 6; ++i)
        for (const double x : {-3.2, 3.2}) {
            const double z = i * 4.0;
            // The shaft runs from the top of the base at 0.4 to the underside of the capital at
            // 5.0. The capital ends at 5.4, the height of the ceiling, so these numbers move
            // together.
            sc.Cylinder({x, 0.4, z}, {x, 5.0, z}, 0.38, col);
            sc.Box({x - 0.55, 0, z - 0.55}, {x + 0.55, 0.4, z + 0.55}, stone);
            sc.Box({x - 0.55, 5.0, z - 0.55}, {x + 0.55, 5.4, z + 0.55}, stone);
        }
    // A plane holds the points whose dot product with the normal equals the second argument: -y =
    // -5.4 is the ceiling at y = 5.4. The walls work alike, at x = 7.5, x = -7.5 and z = 23, with
    // their normals facing into the hall.
    sc.Plane({0, -1, 0}, -5.4, sc.Add(Checker({0.22, 0.1, 0.06}, {0.3, 0.16, 0.09}, 2.0, 0)));
    Material wall;
    wall.specular = 0.2;
    wall.texture = [](const Vec& p, const Vec& n) {
        return SurfacePoint{
            MarbleColour(p * 0.7, {0.1, 0.12, 0.32}, {0.5, 0.45, 0.7}, 1), {}, n, 0};
    };
    const int wall_m = sc.Add(wall);
    sc.Plane({-1, 0, 0}, -7.5, wall_m);
    sc.Plane({1, 0, 0}, -7.5, wall_m);
    sc.Plane({0, 0, -1}, -23, wall_m);
    sc.Box({-0.6, 0, 7.4}, {0.6, 1.0, 8.6}, stone);
    sc.Sphere({0, 1.8, 8}, 0.8, sc.Add(Chrome({1.0, 0.75, 0.3}, 0.75)));
    sc.Sphere({-1.6, 0.35, 4.5}, 0.35, sc.Add(Glass({0.8, 1.0, 0.9})));
    sc.lights = {{{0, 5.0, 2.5}, {1.4, 1.2, 0.9}, 0.01}, {{1.5, 4.6, 14}, {0.7, 0.8, 1.4}, 0.012}};
    s.camera = {{0, 2.0, -5}, {0, 1.9, 8}, 62};
    return s;
}

Shot SpherePile() {
    Shot s;
    Scene& sc = s.scene;
    sc.sky = GradientSky({0.02, 0.15, 0.4}, {0.55, 0.85, 0.95});
    sc.Plane({0, 1, 0}, 0, sc.Add(Checker({0.1, 0.2, 0.6}, {0.9, 0.9, 0.95}, 1.2, 0.25)));
    const std::array<int, 6> mats = {
        sc.Add(Glossy({0.9, 0.1, 0.1})),  sc.Add(Glossy({0.95, 0.8, 0.1})),
        sc.Add(Glossy({0.1, 0.3, 0.95})), sc.Add(Glossy({0.1, 0.75, 0.2})),
        sc.Add(Glossy({0.8, 0.2, 0.8})),  sc.Add(Chrome())};
    // A tetrahedral pile: each layer a triangle one sphere smaller, centred over the one
    // below, its spheres resting in the hollows.
    const double r = 0.6;
    const double angle = 0.5;
    int k = 0;
    for (int layer = 0; layer < 4; ++layer) {
        // Layers have 4, 3, 2 and 1 spheres to a side, so 10 + 6 + 3 + 1 = 20 in all.
        const int n = 4 - layer;
        // The centroid of the layer's triangle. Subtracting it puts every layer's centre on the y
        // axis, which lines up the hollows and lets the whole pile turn about that axis.
        const double cx = (n - 1) * r, cz = (n - 1) * r / std::sqrt(3.0);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i + j < n; ++i) {
                // Neighbours in a row are 2r apart; the next row starts r further along and
                // sqrt(3) r deeper, which again leaves centres 2r apart.
                const double x = (2 * i + j) * r - cx, z = j * std::sqrt(3.0) * r - cz;
                const double rx = x * std::cos(angle) - z * std::sin(angle);
                const double rz = x * std::sin(angle) + z * std::cos(angle);
                // The single sphere on top is chrome; the others take the five glossy colours in
                // turn, with k running on across layers.
                const int m = layer == 3 ? mats[5] : mats[static_cast<size_t>(k++ % 5)];
                // Touching spheres stacked this way rise by 2r sqrt(2/3) per layer, about 0.98
                // here, so the centres stand at 0.6, 1.58, 2.56 and 3.54.
                sc.Sphere({rx, r + layer * 2 * r * std::sqrt(2.0 / 3.0), rz}, r, m);
            }
    }
    sc.Sphere({2.8, 0.4, -1.4}, 0.4, sc.Add(Glass({1.0, 0.9, 0.8})));
    sc.lights = {{{8, 10, -6}, {1.0, 0.75, 0.45}}, {{-8, 7, -4}, {0.35, 0.6, 0.85}}};
    sc.fog_distance = 50;
    s.camera = {{2.0, 3.8, -7.8}, {0, 1.3, 0}, 55};
    return s;
}

Shot SunsetSea() {
    Shot s;
    Scene& sc = s.scene;
    // Both the disc drawn in the sky and the first light use this direction, so the highlights
    // agree with the visible sun.
    const Vec sun = Normalise({0.15, 0.07, 1});
    sc.sky = [sun](const Vec& d) {
        const double h = Clamp01(d.y);
        Vec c = Mix(Vec{1.0, 0.62, 0.22}, Vec{0.85, 0.25, 0.3}, SmoothStep(0, 0.18, h));
        c = Mix(c, Vec{0.12, 0.05, 0.32}, SmoothStep(0.15, 0.6, h));
        // Without the clamp the even power 60 would turn negative dot products positive and light
        // a second glow opposite the sun, where the chrome spheres could mirror it.
        const double a = std::max(0.0, Dot(d, sun));
        c += Vec{1.0, 0.7, 0.3} * (0.6 * std::pow(a, 60));
        // A cosine of 0.9993 is about 2.1 degrees from the centre. The disc replaces the glow, and
        // the clouds come afterwards so that they can pass in front of it.
        if (a > 0.9993)
            c = Vec{1.6, 1.4, 0.9};
        // Bands of cloud across the glow.
        if (d.y > 0.02) {
            // Dividing by d.y projects the ray onto a flat layer overhead, which squeezes the
            // bands together towards the horizon. The test above keeps the division away from
            // zero.
            const double band = Noise(Vec{d.x / d.y * 1.5, 0, 1 / d.y * 0.6});
            c = Mix(c, Vec{0.35, 0.1, 0.25}, SmoothStep(0.62, 0.8, band) * 0.7);
        }
        return c;
    };
    Material sea;
    sea.specular = 1.2;
    sea.shininess = 200;
    sea.diffuse = 0.3;
    sea.texture = [](const Vec& p, const Vec&) {
        // Waves: a few sines crossing, plus fine noise ripples, as a bumped normal.
        double dx = 0, dz = 0;
        // Each row holds the x and z frequencies, the amplitude and the phase of one wave.
        const std::array<std::array<double, 4>, 4> waves = {{{0.9, 0.3, 0.05, 0},
                                                             {0.4, 1.1, 0.035, 1.3},
                                                             {1.7, -0.6, 0.02, 2.1},
                                                             {-2.3, 2.9, 0.01, 0.4}}};
        for (const auto& w : waves) {
            const double ph = p.x * w[0] + p.z * w[1] + w[3];
            // The slope of a sin(ph) is a times the frequency times cos(ph): the first wave adds
            // at most 0.05 * 0.9 = 0.045 in x. Only the normal is bent; the sea itself stays a
            // flat plane.
            dx += w[2] * w[0] * std::cos(ph);
            dz += w[2] * w[1] * std::cos(ph);
        }
        const double e = 0.02;
        const Vec q{p.x * 6, 0, p.z * 3};
        const double n0 = Noise(q);
        // A step of e in the world is 6e in x and 3e in z of noise space, so dividing by e gives
        // slopes in world units. The lower z frequency stretches the ripples in depth.
        dx += (Noise(q + Vec{e * 6, 0, 0}) - n0) / e * 0.004;
        dz += (Noise(q + Vec{0, 0, e * 3}) - n0) / e * 0.004;
        return SurfacePoint{{0.02, 0.04, 0.1}, {}, Normalise({-dx, 1, -dz}), 0.9};
    };
    sea.fresnel = 0.35;
    sc.Plane({0, 1, 0}, 0, sc.Add(sea));
    sc.Sphere({0, 2.3, 6}, 1.6, sc.Add(Chrome({0.9, 0.9, 0.92}, 0.9)));
    sc.Sphere({-3.6, 1.1, 9}, 0.7, sc.Add(Chrome({1.0, 0.75, 0.3}, 0.75)));
    sc.Sphere({3.0, 1.3, 3.5}, 0.45, sc.Add(Glass({1.0, 0.85, 0.8})));
    const int rock = sc.Add(Glossy({0.12, 0.05, 0.12}, 0, 10));
    // The centres lie far below the water, so only caps 6, 4 and 5 units high show as distant
    // islands.
    sc.Sphere({-60, -30, 160}, 36, rock);
    sc.Sphere({-25, -20, 170}, 24, rock);
    sc.Sphere({70, -45, 200}, 50, rock);
    sc.lights = {{sun * 1000, {1.0, 0.7, 0.4}}, {{0, 60, -30}, {0.2, 0.15, 0.35}}};
    s.camera = {{0, 1.5, -4}, {0, 2.2, 6}, 62};
    s.samples = 2;
    return s;
}

Shot GoldTorus() {
    Shot s;
    Scene& sc = s.scene;
    sc.sky = GradientSky({0.0, 0.0, 0.04}, {0.35, 0.1, 0.4}, 0.4);
    sc.Plane({0, 1, 0}, 0, sc.Add(Checker({0.08, 0.02, 0.12}, {0.1, 0.55, 0.65}, 1.0, 0.45)));
    // The tilted ring clears the floor by about 0.13, and its hole of radius 1.3 - 0.36 = 0.94
    // leaves room for the red sphere of 0.62 at the same centre.
    sc.Torus({0, 1.75, 0}, {0.75, 0.25, -0.6}, 1.3, 0.36, sc.Add(Chrome({1.0, 0.72, 0.25}, 0.7)));
    sc.Sphere({0, 1.75, 0}, 0.62, sc.Add(Glossy({0.95, 0.08, 0.1}, 0.3, 90)));
    const int chrome = sc.Add(Chrome());
    for (int i = 0; i < 5; ++i) {
        // Angles from 198 to 342 degrees in steps of 36 give an arc bulging towards the camera;
        // the middle sphere lands at x = 0, z = -1.7.
        const double a = kPi * (0.1 + 0.2 * i) + kPi;
        sc.Sphere({3.2 * std::cos(a), 0.4, 3.2 * std::sin(a) + 1.5}, 0.4, chrome);
    }
    sc.lights = {{{-5, 6, -3}, {1.0, 0.45, 0.8}}, {{5, 5, -2}, {0.35, 0.9, 1.0}}};
    sc.fog_distance = 30;
    s.camera = {{0, 2.6, -6.5}, {0, 1.3, 0.5}, 58};
    return s;
}

Shot BilliardTable() {
    Shot s;
    Scene& sc = s.scene;
    sc.sky = [](const Vec&) { return Vec{0.01, 0.005, 0.0}; };
    // w and l are half the width and half the length of the cloth, whose top lies at y = 0; br is
    // the ball radius.
    const double w = 2.2, l = 4.4, br = 0.2;
    // Cloth, with its six pockets as dark holes.
    Material cloth;
    cloth.specular = 0.05;
    cloth.shininess = 5;
    cloth.diffuse = 0.9;
    cloth.texture = [w, l](const Vec& p, const Vec& n) {
        const double nap = 0.9 + 0.2 * Noise(Vec{p.x * 40, 0, p.z * 40});
        Vec c = Vec{0.05, 0.45, 0.12} * nap;
        // The pockets are only painted: black discs of radius 0.27 at the corners and at the
        // middle of the long sides. The cloth stays solid there.
        for (const double px : {-w, w})
            for (const double pz : {-l, 0.0, l}) {
                const double dx = p.x - px, dz = p.z - pz;
                if (dx * dx + dz * dz < 0.27 * 0.27)
                    c = {0.0, 0.0, 0.0};
            }
        return SurfacePoint{c, {}, n, 0};
    };
    sc.Box({-w, -0.3, -l}, {w, 0, l}, sc.Add(cloth));
    const int cushion = sc.Add(Glossy({0.04, 0.38, 0.1}, 0, 10));
    const double ch = 0.16, cw = 0.16;
    sc.Box({-w - cw, -0.3, -l}, {-w, ch, l}, cushion);
    sc.Box({w, -0.3, -l}, {w + cw, ch, l}, cushion);
    sc.Box({-w, -0.3, -l - cw}, {w, ch, -l}, cushion);
    sc.Box({-w, -0.3, l}, {w, ch, l + cw}, cushion);
    Material wood;
    wood.specular = 0.8;
    wood.shininess = 60;
    wood.texture = [](const Vec& p, const Vec& n) {
        const double grain = p.x * 0.6 + p.z * 0.8 + Turbulence(p * 4, 3) * 2.5;
        const double ring = 0.5 + 0.5 * std::sin(grain * 14);
        return SurfacePoint{Mix(Vec{0.35, 0.12, 0.04}, Vec{0.55, 0.25, 0.08}, ring), {}, n, 0.15};
    };
    const int wood_m = sc.Add(wood);
    const double fw = 0.32, fh = 0.2;
    // The side rails run the full length and the end rails fit between them, so the boxes meet
    // without overlapping. Their top at 0.2 stands a little above the cushions at 0.16.
    sc.Box({-w - cw - fw, -0.7, -l - cw - fw}, {-w - cw, fh, l + cw + fw}, wood_m);
    sc.Box({w + cw, -0.7, -l - cw - fw}, {w + cw + fw, fh, l + cw + fw}, wood_m);
    sc.Box({-w - cw, -0.7, -l - cw - fw}, {w + cw, fh, -l - cw}, wood_m);
    sc.Box({-w - cw, -0.7, l + cw}, {w + cw, fh, l + cw + fw}, wood_m);
    Material carpet;
    carpet.specular = 0;
    carpet.texture = [](const Vec& p, const Vec& n) {
        const double t = Turbulence(p * 3, 3);
        return SurfacePoint{Vec{0.3, 0.04, 0.06} * (0.7 + 0.5 * t), {}, n, 0};
    };
    sc.Plane({0, 1, 0}, -2.5, sc.Add(carpet));

    // The balls: a racked triangle of fifteen (solids, the black eight, stripes) and the cue
    // ball. Stripes are a band of colour about each ball's own tilted axis.
    const std::array<Vec, 8> colours = {{{0.95, 0.8, 0.05},
                                         {0.05, 0.15, 0.8},
                                         {0.85, 0.05, 0.05},
                                         {0.4, 0.05, 0.55},
                                         {0.95, 0.4, 0.02},
                                         {0.02, 0.5, 0.15},
                                         {0.5, 0.06, 0.05},
                                         {0.02, 0.02, 0.02}}};
    const std::array<int, 15> rack = {1, 9, 2, 10, 8, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15};
    int k = 0;
    for (int row = 0; row < 5; ++row)
        for (int i = 0; i <= row; ++i) {
            // The order of rack matters: row r starts at entry r(r + 1) / 2, so entry 4 is the
            // middle of the third row, where the 8 belongs.
            const int number = rack[static_cast<size_t>(k++)];
            // The factor 2.02 leaves neighbours 0.404 apart against a diameter of 0.4, so no two
            // balls touch. The row depth of sqrt(3) * 1.01 radii keeps the same gap on the
            // diagonals.
            const Vec centre{(i - row * 0.5) * 2.02 * br, br,
                             2.3 + row * std::sqrt(3.0) * 1.01 * br};
            // Balls 9 to 15 reuse the colours of 1 to 7: number 9 gives index 0 again, while 8
            // gives index 7, black.
            Material ball = Glossy(colours[static_cast<size_t>((number - 1) % 8)], 0.12, 120);
            ball.specular = 1.0;
            if (number > 8) {
                const Vec stripe = ball.colour;
                // Deriving the tilt from the number varies the stripes yet gives the same picture
                // on every run. The y part of 1.2 keeps each axis within about 50 degrees of
                // upright.
                const Vec axis = Normalise({std::sin(number * 1.7), 1.2, std::cos(number * 2.3)});
                ball.texture = [=](const Vec& p, const Vec& n) {
                    // Measured in radii, from -1 to 1 across the ball, so the stripe covers the
                    // middle half of the diameter. This needs the unit axis and the ball's own
                    // centre, hence one material per ball.
                    const double along = Dot(p - centre, axis) / br;
                    return SurfacePoint{
                        std::abs(along) < 0.5 ? stripe : Vec{0.92, 0.9, 0.82}, {}, n, 0.12};
                };
            }
            sc.Sphere(centre, br, sc.Add(ball));
        }
    Material cue_ball = Glossy({0.95, 0.94, 0.88}, 0.12, 120);
    cue_ball.specular = 1.0;
    sc.Sphere({0.35, br, -2.0}, br, sc.Add(cue_ball));
    // The cue, lined up on the cue ball from behind and above.
    Material cue = wood;
    // The copy keeps the gloss of the wood and replaces only its pattern.
    cue.texture = [](const Vec& p, const Vec& n) {
        const double t = 0.5 + 0.5 * std::sin((p.x * 3 + p.z * 11 + p.y * 5) * 4);
        return SurfacePoint{Mix(Vec{0.8, 0.6, 0.3}, Vec{0.6, 0.38, 0.15}, t), {}, n, 0.1};
    };
    // The tip stops about 0.18 short of the cue ball, and the shaft climbs steeply enough to pass
    // over the end rail, at about y = 0.64 there.
    sc.Cylinder({0.3, br + 0.02, -2.38}, {-0.9, 0.95, -6.2}, 0.045, sc.Add(cue));
    // The lamp: a long green shade over the table, lit from inside.
    Material shade = Glossy({0.05, 0.3, 0.1}, 0.15, 40);
    sc.Box({-0.7, 3.2, -2.6}, {0.7, 3.6, 2.6}, sc.Add(shade));
    Material bulb;
    // Black surface colour with a strong glow: the panel looks evenly lit whatever light falls on
    // it.
    bulb.texture = [](const Vec&, const Vec& n) {
        return SurfacePoint{{0, 0, 0}, {1.4, 1.3, 1.0}, n, 0};
    };
    sc.Box({-0.55, 3.18, -2.45}, {0.55, 3.2, 2.45}, sc.Add(bulb));
    // Both lights hang below the shade and the glowing panel, at 3.0 against 3.18, so that neither
    // box stands between them and the table.
    sc.lights = {{{0, 3.0, -1.6}, {2.2, 2.0, 1.6}, 0.12}, {{0, 3.0, 1.6}, {2.2, 2.0, 1.6}, 0.12}};
    s.camera = {{0.9, 2.3, -5.2}, {0, -0.1, 2.0}, 54};
    return s;
}

namespace {

// Where each octave's sample point stands on its small circle in the (x, y) plane of noise
// space at `phase` (radians): as the phase goes round, the pattern boils and comes back.
using Boil = std::array<Vec, 4>;
// Adding i to the phase starts each octave elsewhere on its circle, and 7.3 * i moves it to
// another part of the noise, so the octaves do not pulse together. Phases 0 and 2 pi give the same
// points, which closes the loop.
Boil BoilAt(double phase) {
    Boil b;
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = {0.45 * std::cos(phase + i), 7.3 * i + 0.45 * std::sin(phase + i), 0};
    return b;
}

// Octaves of periodic noise; octave k has twice the frequency and twice the period in cells,
// so the sum repeats with the base period.
double PeriodicFbm(Vec p, int period, const Boil& boil, int octaves) {
    double sum = 0, amp = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        // boil has four entries, so octaves must not exceed 4.
        sum += Noise(p + boil[static_cast<size_t>(i)], period) * amp;
        total += amp;
        amp *= 0.5;
        p = p * 2;
        period *= 2;
    }
    // Dividing by the summed weights, 1.75 for three octaves, keeps the result in the range of a
    // single Noise call whatever the octave count.
    return sum / total;
}

Vec LavaRamp(double heat) {
    const std::array<Vec, 6> stops = {{{0.01, 0.0, 0.0},
                                       {0.3, 0.01, 0.0},
                                       {0.85, 0.1, 0.0},
                                       {1.2, 0.45, 0.02},
                                       {1.4, 0.95, 0.25},
                                       {1.6, 1.4, 0.8}}};
    // Scales heat to 0..5 over the five gaps between stops: 0.5 gives 2.5, halfway between the
    // third and fourth.
    const double t = Clamp01(heat) * (stops.size() - 1);
    // At heat 1 the cast gives 5, which has no stop after it; the cap of 4 leaves a fraction of 1
    // and so the last stop exactly.
    const size_t i = std::min(static_cast<size_t>(t), stops.size() - 2);
    return Mix(stops[i], stops[i + 1], t - i);
}

} // namespace

Shot Magma(int frame) {
    Shot s;
    Scene& sc = s.scene;
    const double time = static_cast<double>(frame) / kMagmaFrames; // 0 .. 1, 1 = frame 0
    // The crack pattern circles the opposite way to the base pattern, so the two do not boil in
    // step.
    const Boil boil = BoilAt(2 * kPi * time), counter_boil = BoilAt(-2 * kPi * time);
    sc.sky = [](const Vec& d) {
        const double h = Clamp01(d.y);
        const double smoke = Turbulence(Vec{d.x * 3, h * 24, 0.5}, 3);
        const Vec glow = Mix(Vec{1.0, 0.35, 0.06}, Vec{0.4, 0.06, 0.02}, SmoothStep(0, 0.15, h));
        return Mix(glow, Vec{0.04, 0.0, 0.01}, SmoothStep(0.05, 0.6, h)) * (0.6 + 0.8 * smoke);
    };
    // Spheres rising out of the lava and sinking back, each on its own beat of the loop:
    // x, z, radius, beat, obsidian (1) or chrome (0).
    const std::array<std::array<double, 5>, 5> balls = {{{-2.6, 4.0, 1.2, 0.0, 0},
                                                         {1.6, 2.0, 0.8, 0.35, 1},
                                                         {3.6, 7.5, 1.5, 0.6, 0},
                                                         {-0.6, 11.0, 1.3, 0.8, 1},
                                                         {-6.5, 12.5, 1.6, 0.2, 0}}};
    // Height of each centre, and the radius of the circle where the sphere meets the lava.
    std::array<double, 5> height{}, meet{};
    for (size_t i = 0; i < balls.size(); ++i) {
        const auto& b = balls[i];
        // The centre moves between -0.35 and 0.95 of the radius, so each sphere always cuts the
        // surface. The sine repeats when time grows by 1, whatever the beat.
        height[i] = b[2] * (0.3 + 0.65 * std::sin(2 * kPi * (time + b[3])));
        // By Pythagoras: the first sphere at frame 0 has height 0.36 and radius 1.2, so it meets
        // the lava in a circle of about 1.14.
        meet[i] = std::sqrt(std::max(0.0, b[2] * b[2] - height[i] * height[i]));
    }
    // The lava: a dark crust broken by glowing cracks over pools of hotter flow; the pattern
    // drifts towards the viewer by one period per loop and boils with the phase.
    constexpr int kPeriod = 3;
    constexpr double kScale = 0.55;
    auto heat_at = [boil, counter_boil, time, balls, meet](double x, double z) {
        // A whole loop shifts z by 3 noise units, exactly one period, or about 5.5 units in the
        // world. kPeriod must stay whole for the lattice to match.
        const Vec q{x * kScale, 0, z * kScale + kPeriod * time};
        // At a third of the scale the drift over a loop is 1, hence the period of 1 here; the
        // doubled coordinates of the cracks need twice the period for the same reason.
        const double warp = PeriodicFbm(q * (1.0 / kPeriod), 1, boil, 2);
        // The warp bends the pattern sideways only, and it repeats with the loop itself, so the
        // drift in z still closes.
        const Vec w = q + Vec{warp * 1.6, 0, 0};
        const double base = PeriodicFbm(w, kPeriod, boil, 3);
        // The fold peaks at 1 where the noise is 0.5, which turns that contour into thin lines.
        // The threshold of 0.86 used below lets through only noise between 0.43 and 0.57.
        const double crack =
            1 - std::abs(2 * PeriodicFbm(w * 2 + Vec{3.1, 0, 0}, kPeriod * 2, counter_boil, 3) - 1);
        // The crust melts in a ring round each sphere where it breaks the surface.
        double ring = 0;
        for (size_t i = 0; i < balls.size(); ++i) {
            const double d = std::hypot(x - balls[i][0], z - balls[i][1]);
            // The ring is strongest at the waterline and fades out 0.9 units beyond it. Taking the
            // maximum stops neighbouring rings from adding up.
            ring = std::max(ring, SmoothStep(meet[i] + 0.9, meet[i], d));
        }
        // The terms can add up to 2.15, so cracks over a hot pool saturate at 1. A ring alone
        // reaches 0.45, which is red to orange on the ramp.
        return Clamp01(SmoothStep(0.86, 0.99, crack) * 0.8 + SmoothStep(0.55, 0.85, base) * 0.9 +
                       ring * 0.45);
    };
    Material lava;
    lava.ambient = 0.1;
    lava.diffuse = 0.7;
    lava.specular = 0.7;
    lava.shininess = 25;
    lava.texture = [heat_at](const Vec& p, const Vec&) {
        const double e = 0.04;
        const double h = heat_at(p.x, p.z);
        // Two more samples give the slope by forward differences, so each shaded point evaluates
        // the whole heat field three times; additions to heat_at cost threefold.
        const double hx = heat_at(p.x + e, p.z), hz = heat_at(p.x, p.z + e);
        // Crust stands above the molten parts: the normal leans away from hot ground.
        const Vec n = Normalise({(hx - h) / e * 0.1, 1, (hz - h) / e * 0.1});
        // From heat 0.4 upwards no crust is left: surface colour and reflection both drop to zero
        // and only the glow of LavaRamp remains.
        const double crust = 1 - SmoothStep(0.05, 0.4, h);
        return SurfacePoint{Vec{0.09, 0.06, 0.06} * crust, LavaRamp(h), n, 0.15 * crust};
    };
    sc.Plane({0, 1, 0}, 0, sc.Add(lava));
    const int chrome = sc.Add(Chrome({1.0, 0.9, 0.75}, 0.9));
    const int obsidian = sc.Add(Glossy({0.05, 0.03, 0.05}, 0.55, 150));
    // The spheres use the same positions and heights as the melt rings in heat_at; moving one
    // without the other would leave a ring with no sphere in it.
    for (size_t i = 0; i < balls.size(); ++i)
        sc.Sphere({balls[i][0], height[i], balls[i][1]}, balls[i][2],
                  balls[i][4] > 0 ? obsidian : chrome);
    // Dark volcano cones on the horizon.
    const int rock = sc.Add(Glossy({0.1, 0.05, 0.04}, 0, 10));
    // Both are huge spheres sunk deep below the lava, with only the top 8 units rising above it.
    sc.Sphere({-38, -24, 85}, 32, rock);
    sc.Sphere({32, -44, 110}, 52, rock);
    sc.lights = {{{-7, 7, -3}, {1.3, 0.8, 0.45}}, {{5, 1.5, 7}, {1.0, 0.4, 0.1}, 0.04}};
    sc.fog_distance = 70;
    sc.max_depth = 3;
    s.camera = {{0, 3.0, -6}, {0, 0.3, 6}, 72};
    s.gamma = 1.35;
    s.samples = 2;
    s.threshold = 0.25;
    return s;
}

} // namespace content::rt
