// Logo lettering for the title pictures. Letters are laid out as ink on a grid four times finer
// than the picture (FreeType text, turned and scaled letter by letter, or cells drawn by hand),
// then measured as a signed distance field on the picture's grid. From the field each title
// paints its letters its own way: faces, bevels lit from a direction, outlines of any width,
// glows and soft shadows, with the edge pixels taking in-between entries of hand-placed ramps.
//
// Typical use:
//     Ink ink;
//     Stamp(ink, FineText("MARBLE", {.font = kSerifBold, .pixelHeight = 80}), 160, 90);
//     const Field f = ToField(ink);
//     for each pixel: f.At(x, y) > 0 inside; Cover(f.At(x, y)) its coverage;
//                     Bevel(f, x, y, 4) the normal of a rounded bevel 4 pixels wide.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/common/content.h"
#include "content/common/lettering.h"

namespace content::menu {

inline constexpr int kFine = 4; // ink samples per picture pixel, each way
inline constexpr float kFar = 64.0f;

// Ink on the fine grid over the whole picture (1280 x 800 samples), with its inked bounds.
struct Ink {
    static constexpr int kWidth = 320 * kFine, kHeight = 200 * kFine;
    std::vector<uint8_t> on = std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight, 0);
    int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < kWidth && y < kHeight && on[y * kWidth + x] != 0;
    }
    void Set(int x, int y);
    bool Empty() const { return x1 < 0; }
};

// Text rendered for the fine grid: `style.pixelHeight` is the size in picture pixels.
Mask FineText(const std::string& text, TextStyle style);
// The largest size (in picture pixels) at which the text fits maxWidth x maxHeight pixels.
int FitSize(const std::string& text, int maxWidth, int maxHeight, const TextStyle& style);

// Inks a fine mask with its middle at picture point (cx, cy), turned by `angle` (radians,
// clockwise on the screen) and scaled by `scale`.
void Stamp(Ink& ink, const Mask& fine, double cx, double cy, double angle = 0.0,
           double scale = 1.0);
// Inks a picture-grid rectangle (inclusive fractional corners).
void StampRect(Ink& ink, double x0, double y0, double x1, double y1);
// Inks a disc of radius r (picture pixels).
void StampDisc(Ink& ink, double cx, double cy, double r);

// Signed distance in picture pixels from each pixel's middle to the ink's edge: positive inside,
// negative outside, -kFar where no ink lies within `reach` pixels.
struct Field {
    std::vector<float> d = std::vector<float>(64000, -kFar);
    float At(int x, int y) const {
        return x < 0 || y < 0 || x >= 320 || y >= 200 ? -kFar : d[y * 320 + x];
    }
    // Bilinear between pixel middles.
    double Sample(double x, double y) const;
};
Field ToField(const Ink& ink, int reach = 20);

// Coverage of a pixel by the shape grown by `grow` pixels: 0 outside, 1 inside, between on the
// edge pixel.
double Cover(double d, double grow = 0.0);

struct Vec3 {
    double x, y, z;
};
Vec3 Normalised(Vec3 v);
double Dot(Vec3 a, Vec3 b);

// Normal of the letters' surface when it rises from the edge to `width` pixels inwards: round
// (a quarter circle, like a pillow) or sharp (a straight chamfer, like a chisel cut).
Vec3 Bevel(const Field& f, int x, int y, double width, bool round = true);

// Diffuse and specular light on a surface normal from a light direction (towards the light;
// the viewer looks along -z): 0..1 each.
struct Lit {
    double diffuse;
    double specular;
};
Lit Light(Vec3 normal, Vec3 towardsLight, double shininess);

} // namespace content::menu
