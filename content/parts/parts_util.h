// Small shared tools of the effect parts' generators: palette ramps, smooth noise, text masks from
// a Debian font, and index-picture helpers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "content/common/content.h"
#include "content/common/rng.h"

namespace content::parts {

using Palette = std::array<uint8_t, 768>;

// One stop of a colour ramp: its position (0..1, or any rising scale) and a 6-bit colour.
struct Stop {
    double at;
    double r, g, b;
};

// The colour of a ramp at t (0..1); stops must be sorted by position.
std::array<double, 3> RampAt(const std::vector<Stop>& stops, double t);
// Fills entries first .. first + count - 1 with the ramp. A cyclic ramp is sampled at
// i / count, so its last entry flows back into its first (put equal colours at 0 and 1);
// an open ramp is sampled at i / (count - 1) and reaches both ends.
void FillRamp(Palette& pal, int first, int count, const std::vector<Stop>& stops, bool cyclic);
void SetEntry(Palette& pal, int index, double r, double g, double b);

// Smooth value noise on a seeded lattice, period 256 in both directions.
class Noise {
public:
    explicit Noise(uint64_t seed);
    double At(double x, double y) const; // 0..1
    // Summed octaves of |2n - 1|, the classic turbulence, roughly 0..1.
    double Turbulence(double x, double y, int octaves) const;

private:
    std::array<uint8_t, 512> perm_{};
};

// A grey coverage mask (0..1), for example lettering.
struct Mask {
    int width = 0;
    int height = 0;
    int baseline = 0; // the mask row on which the text stands
    std::vector<float> cover;
    float At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0.0f;
        return cover[static_cast<size_t>(y) * width + x];
    }
};

// Sets text (code points) in a DejaVu face at the given pixel size, rendered at four times
// the size and box-filtered down; the mask is cropped to the inked area plus `margin`.
Mask RenderText(const std::u32string& text, const std::string& face_file, int pixel_size,
                int margin = 0);
std::string FontPath(const std::string& file_name); // the Debian DejaVu folder

constexpr double kPi = 3.14159265358979323846;

} // namespace content::parts
