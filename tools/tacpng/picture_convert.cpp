#include "tools/tacpng/picture_convert.h"

#include <algorithm>
#include <set>

#include "content/common/quantize.h"

namespace tacpng {
namespace {

// 640 x 400 to 320 x 200: each 2 x 2 block averaged, as a viewer scales a picture down.
std::vector<Srgb> HalveBlocks(const std::vector<Srgb>& px) {
    std::vector<Srgb> out(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const Srgb& a = px[(2 * y) * 640 + 2 * x];
            const Srgb& b = px[(2 * y) * 640 + 2 * x + 1];
            const Srgb& c = px[(2 * y + 1) * 640 + 2 * x];
            const Srgb& d = px[(2 * y + 1) * 640 + 2 * x + 1];
            out[y * 320 + x] = a == b && a == c && a == d
                                   ? a // uniform: its colour exactly, no rounding drift
                                   : Srgb{(a.r + b.r + c.r + d.r) / 4, (a.g + b.g + c.g + d.g) / 4,
                                          (a.b + b.b + c.b + d.b) / 4};
        }
    return out;
}

// sRGB units to DAC units: exactly the 6-bit value when the picture has at most 256 colours at
// 6 bits (so that a PNG written by tacpng comes back as the same picture), otherwise the full
// colour, so that the dither carries what the palette cannot hold.
std::vector<content::DacColour> ToDac(const std::vector<Srgb>& px) {
    auto six = [](float v) {
        const int v8 = std::clamp(static_cast<int>(v + 0.5f), 0, 255);
        return static_cast<float>((v8 * 63 + 127) / 255);
    };
    std::set<uint32_t> distinct;
    for (const Srgb& p : px) {
        distinct.insert(static_cast<uint32_t>(six(p.r)) << 12 |
                        static_cast<uint32_t>(six(p.g)) << 6 | static_cast<uint32_t>(six(p.b)));
        if (distinct.size() > 256)
            break;
    }
    const bool exact = distinct.size() <= 256;
    std::vector<content::DacColour> colours(px.size());
    for (size_t i = 0; i < px.size(); ++i) {
        const Srgb& p = px[i];
        colours[i] = exact ? content::DacColour{six(p.r), six(p.g), six(p.b)}
                           : content::DacColour{p.r * 63 / 255, p.g * 63 / 255, p.b * 63 / 255};
    }
    return colours;
}

} // namespace

std::vector<Srgb> ComposeRgba(const uint8_t* rgba, size_t pixels, Srgb background) {
    std::vector<Srgb> out(pixels);
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = &rgba[4 * i];
        const float a = p[3] / 255.0f;
        out[i] = {p[0] * a + background.r * (1 - a), p[1] * a + background.g * (1 - a),
                  p[2] * a + background.b * (1 - a)};
    }
    return out;
}

std::vector<uint8_t> PictureFromPixels(std::vector<Srgb> pixels, int width, int height,
                                       std::string* error) {
    const bool doubled = width == 640 && height == 400;
    if (!doubled && (width != 320 || height != 200)) {
        *error = "is " + std::to_string(width) + "x" + std::to_string(height) +
                 "; a picture is 320x200 (or 640x400)";
        return {};
    }
    if (doubled)
        pixels = HalveBlocks(pixels);
    const content::Quantised q =
        content::Quantise(ToDac(pixels), 320, 200, content::Dither::FloydSteinberg);
    std::vector<uint8_t> bytes(1 + q.palette.size() + q.indices.size(), 0); // no header
    std::copy(q.palette.begin(), q.palette.end(), bytes.begin() + 1);
    std::copy(q.indices.begin(), q.indices.end(), bytes.begin() + 1 + 768);
    return bytes;
}

} // namespace tacpng
