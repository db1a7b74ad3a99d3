// A picture for the demo's data folder from the pixels of an image, as tacpng makes it from a
// PNG and as the browser's page makes it from a PNG dropped onto it (the browser decodes the
// PNG there): 320 x 200 taken pixel for pixel, 640 x 400 averaged over each 2 x 2 block (a
// uniform block keeps its colour exactly), the colours kept exactly when there are at most 256
// of them after rounding to the DAC's 6 bits, otherwise quantised with Floyd-Steinberg dither.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tacpng {

// A colour in 8-bit sRGB units, with the fraction that composing and averaging leave.
struct Srgb {
    float r = 0, g = 0, b = 0;
    bool operator==(const Srgb&) const = default;
};

// 8-bit RGBA (not premultiplied) composed over `background`, as viewers and browsers compose
// it, in sRGB values.
std::vector<Srgb> ComposeRgba(const uint8_t* rgba, size_t pixels, Srgb background);

// The picture file (a header byte of 0, the 768-byte palette, the 64000 pixels) of width x
// height pixels; empty, with a one-line reason in *error ("is WxH; a picture is 320x200 (or
// 640x400)"), for any other size.
std::vector<uint8_t> PictureFromPixels(std::vector<Srgb> pixels, int width, int height,
                                       std::string* error);

} // namespace tacpng
