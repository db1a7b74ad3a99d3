// Colour quantisation to a 256-colour VGA palette, as the ray tracers of 1993 did it: a
// median-cut palette over the 6-bit colour histogram (refined by a few k-means passes), then
// the image mapped to it with Floyd-Steinberg error diffusion or an 8 x 8 ordered dither.
//
// Colours are in VGA DAC units: each component 0..63, with fractions kept so that dithering
// can carry them. Every function is deterministic: the same input gives the same bytes.
//
// Typical use, a whole picture to its own palette:
//     Quantised q = Quantise(pixels, 320, 200, Dither::FloydSteinberg);
// Several frames sharing one palette (build it over all of them, then map each):
//     Palette pal = BuildPalette(all_frames_pixels);
//     std::vector<uint8_t> idx = MapToPalette(frame, 320, 108, pal, Dither::Ordered);
// A picture that keeps some entries for other uses (colour cycling, text) builds its palette
// into a sub-range with `first` and `count`, and maps with the same range.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace content {

struct DacColour {
    float r = 0, g = 0, b = 0; // 0..63
};

using Palette = std::array<uint8_t, 768>; // 256 x (red, green, blue), 0..63

enum class Dither { None, FloydSteinberg, Ordered };

// A palette of at most `count` colours for `pixels`, written into entries first .. first +
// count - 1 sorted from dark to light (so entry `first` is the darkest); the other entries
// are black. When the pixels hold at most `count` distinct 6-bit colours, each one of them is
// an entry exactly.
Palette BuildPalette(std::span<const DacColour> pixels, int first = 0, int count = 256);

// Maps a width x height image to the nearest entries first .. first + count - 1 of `palette`.
// `ordered_amplitude` is the peak-to-peak size (in DAC units) of the ordered dither's
// threshold offsets; match it to the spacing of the palette's colours.
std::vector<uint8_t> MapToPalette(std::span<const DacColour> pixels, int width, int height,
                                  const Palette& palette, Dither dither, int first = 0,
                                  int count = 256, float ordered_amplitude = 3.0f);

struct Quantised {
    Palette palette{};
    std::vector<uint8_t> indices;
};

// BuildPalette over the whole image, then MapToPalette with all 256 entries.
Quantised Quantise(std::span<const DacColour> pixels, int width, int height, Dither dither);

} // namespace content
