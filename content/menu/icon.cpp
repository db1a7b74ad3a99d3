// The program's icon: the menu's UFO with its lemming pilot over the harbour's dusk sky and
// sea, in a square with rounded corners, drawn from the UFO sheet and the menu palette just
// made. Written as RGBA PNGs at the sizes of the icon theme, beside the content pack:
// icons/hicolor/NxN/apps/orvelande.png (N = 16 ... 256).
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "content/menu/menu_art.h"
#include "content/menu/menu_palette.h"
#include "host/formats/png_writer.h"

namespace content::menu {

using namespace pal;

namespace {

constexpr int kSize = 256;
constexpr int kHorizon = 178;
constexpr int kCorner = 44;  // radius of the rounded corners
constexpr int kUfoScale = 3; // the 78 x 26 sprite becomes 234 x 78
constexpr int kUfoTop = 84;

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The colour along a ramp of the palette at t in 0..1, between its entries.
Rgb Ramp(const uint8_t* palette, int first, int count, double t) {
    const double at = std::clamp(t, 0.0, 1.0) * (count - 1);
    const int i = std::min(static_cast<int>(at), count - 2);
    auto entry = [&](int n) {
        const uint8_t* c = palette + 3 * (first + n);
        return Rgb{c[0] * 255.0 / 63, c[1] * 255.0 / 63, c[2] * 255.0 / 63};
    };
    return Mix(entry(i), entry(i + 1), at - i);
}

// How much of the pixel (x, y) lies inside the rounded square, from 4 x 4 samples.
double Coverage(int x, int y) {
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
            const double cx = std::clamp(px, double{kCorner}, double{kSize - kCorner});
            const double cy = std::clamp(py, double{kCorner}, double{kSize - kCorner});
            inside += (px - cx) * (px - cx) + (py - cy) * (py - cy) <= kCorner * kCorner;
        }
    return inside / 16.0;
}

// Premultiplied RGBA in 0..1, kSize x kSize.
struct Image {
    std::vector<double> px = std::vector<double>(kSize * kSize * 4, 0.0);
    double* At(int x, int y) { return &px[(static_cast<size_t>(y) * kSize + x) * 4]; }
};

Image Draw(const std::vector<uint8_t>& sheet) {
    const uint8_t* palette = sheet.data() + 1;
    const uint8_t* pixels = sheet.data() + 1 + 768;
    Image image;
    Rng rng(0x1C0);
    std::vector<int> stars(kSize * kHorizon, 0);
    for (int i = 0; i < 40; ++i)
        stars[rng.Below(kHorizon - 40) * kSize + rng.Below(kSize)] = 1 + rng.Below(kStarN);
    const Rgb glow = Ramp(palette, kUnderGlow, 2, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            Rgb c;
            if (y < kHorizon) {
                c = Ramp(palette, kSky, kSkyN, std::pow(static_cast<double>(y) / kHorizon, 1.3));
                if (const int star = stars[y * kSize + x])
                    c = Ramp(palette, kStar, kStarN, (star - 1) / double(kStarN - 1));
            } else {
                const double depth = static_cast<double>(y - kHorizon) / (kSize - kHorizon);
                c = Ramp(palette, kSea, kSeaN, 1 - depth);
                // The saucer's underglow on the water, broken into ripples.
                const double dx = (x - kSize / 2.0) / 70, dy = (y - kHorizon) / 60.0;
                const double light = std::exp(-dx * dx * 4) * std::max(0.0, 1 - dy) *
                                     (0.6 + 0.4 * std::sin(y * 1.7 + x * 0.05));
                c = Mix(c, glow, std::clamp(light * 0.7, 0.0, 1.0));
            }
            const double a = Coverage(x, y);
            double* p = image.At(x, y);
            p[0] = c.r / 255 * a;
            p[1] = c.g / 255 * a;
            p[2] = c.b / 255 * a;
            p[3] = a;
        }
    // The first frame of the sheet, level and facing right, at (1, 1).
    const int left = (kSize - 78 * kUfoScale) / 2;
    for (int sy = 0; sy < 26; ++sy)
        for (int sx = 0; sx < 78; ++sx) {
            const uint8_t index = pixels[(1 + sy) * 320 + 1 + sx];
            if (index == kTransparent)
                continue;
            const uint8_t* rgb = palette + 3 * index;
            for (int y = 0; y < kUfoScale; ++y)
                for (int x = 0; x < kUfoScale; ++x) {
                    const int px = left + sx * kUfoScale + x, py = kUfoTop + sy * kUfoScale + y;
                    double* p = image.At(px, py);
                    const double a = p[3];
                    p[0] = rgb[0] / 63.0 * a;
                    p[1] = rgb[1] / 63.0 * a;
                    p[2] = rgb[2] / 63.0 * a;
                }
        }
    return image;
}

// The picture at size x size: each target pixel the mean of the source area it covers.
std::vector<uint32_t> Shrink(const Image& image, int size) {
    std::vector<uint32_t> out(static_cast<size_t>(size) * size);
    const double step = static_cast<double>(kSize) / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double sum[4] = {0, 0, 0, 0}, weight = 0;
            const double x0 = x * step, x1 = x0 + step, y0 = y * step, y1 = y0 + step;
            for (int sy = static_cast<int>(y0); sy < std::ceil(y1); ++sy)
                for (int sx = static_cast<int>(x0); sx < std::ceil(x1); ++sx) {
                    const double w = (std::min(x1, sx + 1.0) - std::max(x0, double(sx))) *
                                     (std::min(y1, sy + 1.0) - std::max(y0, double(sy)));
                    const double* p = &image.px[(static_cast<size_t>(sy) * kSize + sx) * 4];
                    for (int c = 0; c < 4; ++c)
                        sum[c] += p[c] * w;
                    weight += w;
                }
            const double a = sum[3] / weight;
            auto channel = [&](double v) {
                return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
            };
            const double un = a > 0 ? 1 / (a * weight) : 0; // back from premultiplied
            out[static_cast<size_t>(y) * size + x] = channel(a) << 24 | channel(sum[0] * un) << 16 |
                                                     channel(sum[1] * un) << 8 |
                                                     channel(sum[2] * un);
        }
    return out;
}

} // namespace

void GenerateIcon(const Context& ctx) {
    std::ifstream in(ctx.data / "MAINSPR2.TAC", std::ios::binary);
    const std::vector<uint8_t> sheet((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (sheet.size() < 1 + 768 + 64000)
        throw std::runtime_error("the icon needs MAINSPR2.TAC, made first");
    const Image image = Draw(sheet);
    const std::filesystem::path theme = ctx.data.parent_path() / "icons" / "hicolor";
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string dims = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = theme / dims / "apps";
        std::filesystem::create_directories(dir);
        const std::vector<uint32_t> px = Shrink(image, size);
        std::string error;
        if (!host::WritePngArgb((dir / "orvelande.png").string(), px.data(), size, size, &error))
            throw std::runtime_error("cannot write the icon: " + error);
    }
}

} // namespace content::menu
