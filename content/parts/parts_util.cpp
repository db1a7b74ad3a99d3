// Ramps, noise and FreeType lettering for the effect parts' generators.
#include "content/parts/parts_util.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace content::parts {

// Turns sparse colour stops into 6-bit palette entries, a seeded permutation into repeatable
// fields of soft random values, and text into a cropped coverage mask. Filling a ramp samples the
// stops at evenly spaced positions and hands each colour to the entry writer, which alone rounds
// and clamps. Positions outside the stops take the nearest end colour, and the stop list must not
// be empty. The noise table is written only during construction, and turbulence sums repeated
// lookups in it. Lettering goes through a large byte canvas, a reduction to fractions and a crop,
// and failure to open FreeType or the font throws.
std::array<double, 3> RampAt(const std::vector<Stop>& stops, double t) {
    if (t <= stops.front().at)
        return {stops.front().r, stops.front().g, stops.front().b};
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].at) {
            const Stop& a = stops[i - 1];
            const Stop& b = stops[i];
            // The earlier tests have failed, so t lies above a.at. With stops 50 at 0.2 and 30 at
            // 0.3, t = 0.25 gives u = 0.5 and the value 40.
            const double u = b.at > a.at ? (t - a.at) / (b.at - a.at) : 1.0;
            return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u};
        }
    }
    return {stops.back().r, stops.back().g, stops.back().b};
}

// The index must be 0..255, as entry 255 ends at byte 767. Components are rounded before clamping,
// so 62.5 becomes 63 and -3 becomes 0.
void SetEntry(Palette& pal, int index, double r, double g, double b) {
    auto q = [](double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 63L)); };
    pal[3 * index] = q(r);
    pal[3 * index + 1] = q(g);
    pal[3 * index + 2] = q(b);
}

void FillRamp(Palette& pal, int first, int count, const std::vector<Stop>& stops, bool cyclic) {
    for (int i = 0; i < count; ++i) {
        // For four entries, cyclic sampling gives 0, 0.25, 0.5, 0.75 and open sampling 0, 1/3,
        // 2/3, 1. A single open entry takes t = 0, which avoids dividing by zero.
        const double t = cyclic ? static_cast<double>(i) / count
                                : (count > 1 ? static_cast<double>(i) / (count - 1) : 0.0);
        const auto c = RampAt(stops, t);
        SetEntry(pal, first + i, c[0], c[1], c[2]);
    }
}

Noise::Noise(uint64_t seed) {
    std::array<uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i)
        p[i] = static_cast<uint8_t>(i);
    Rng rng(seed);
    // Swapping keeps p a permutation, so each lattice value occurs once per 256 entries.
    for (int i = 255; i > 0; --i)
        std::swap(p[i], p[rng.Below(i + 1)]);
    // The second copy lets a table value plus a masked coordinate, at most 255 + 255 = 510, index
    // without another wrap.
    for (int i = 0; i < 512; ++i)
        perm_[i] = p[i & 255];
}

double Noise::At(double x, double y) const {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    // Masking the floor keeps negative coordinates continuous: x = -0.5 gives cell 255 with u =
    // 0.5.
    const int ix = static_cast<int>(fx) & 255;
    const int iy = static_cast<int>(fy) & 255;
    const double u = x - fx;
    const double v = y - fy;
    // The curve is flat at 0 and 1, so neighbouring cells join without a visible crease.
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    auto lattice = [&](int a, int b) { return perm_[perm_[a & 255] + (b & 255)] / 255.0; };
    const double su = smooth(u);
    const double sv = smooth(v);
    const double top = lattice(ix, iy) + (lattice(ix + 1, iy) - lattice(ix, iy)) * su;
    const double bottom =
        lattice(ix, iy + 1) + (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1)) * su;
    return top + (bottom - top) * sv;
}

double Noise::Turbulence(double x, double y, int octaves) const {
    double sum = 0;
    double weight = 0.5;
    double scale = 1;
    for (int i = 0; i < octaves; ++i) {
        // Folding around 0.5 makes sharp valleys where the noise crosses it. Three octaves can
        // reach at most 0.5 + 0.25 + 0.125 = 0.875.
        sum += weight * std::fabs(2 * At(x * scale, y * scale) - 1);
        weight *= 0.5;
        scale *= 2;
    }
    return sum;
}

std::string FontPath(const std::string& file_name) {
    return "/usr/share/fonts/truetype/dejavu/" + file_name;
}

Mask RenderText(const std::u32string& text, const std::string& face_file, int pixel_size,
                int margin) {
    constexpr int kSuper = 4;
    // A library of its own for every call: FreeType's objects must not be shared between
    // threads, and the generator's jobs set lettering at the same time.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        throw std::runtime_error("FreeType does not start");
    FT_Face face = nullptr;
    if (FT_New_Face(library, face_file.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        throw std::runtime_error("font missing: " + face_file);
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size * kSuper));
    // Canvas in super-sampled pixels, baseline at 1.5 em from the top.
    const int em = pixel_size * kSuper;
    const int canvas_h = em * 3;
    const int baseline = em * 2;
    int canvas_w = em * 2;
    for (const char32_t c : text) {
        // Advances are in 1/64 pixel, hence the shift. This pass only measures, so that the canvas
        // is wide enough before drawing.
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0)
            canvas_w += static_cast<int>(face->glyph->advance.x >> 6);
    }
    std::vector<uint8_t> canvas(static_cast<size_t>(canvas_w) * canvas_h, 0);
    int pen = em / 2;
    for (const char32_t c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot g = face->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                const int x = pen + g->bitmap_left + static_cast<int>(col);
                const int y = baseline - g->bitmap_top + static_cast<int>(row);
                if (x < 0 || y < 0 || x >= canvas_w || y >= canvas_h)
                    continue;
                const uint8_t v = g->bitmap.buffer[row * g->bitmap.pitch + col];
                uint8_t& dst = canvas[static_cast<size_t>(y) * canvas_w + x];
                // Glyph boxes may overlap; taking the maximum stops a blank corner from erasing
                // its neighbour's ink.
                dst = std::max(dst, v);
            }
        pen += static_cast<int>(g->advance.x >> 6);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    const int w = canvas_w / kSuper;
    const int h = canvas_h / kSuper;
    std::vector<float> small(static_cast<size_t>(w) * h, 0.0f);
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            for (int dy = 0; dy < kSuper; ++dy)
                for (int dx = 0; dx < kSuper; ++dx)
                    sum +=
                        canvas[static_cast<size_t>(y * kSuper + dy) * canvas_w + x * kSuper + dx];
            // Sixteen samples of 255 give 1.0, and eight of them give 0.5.
            const float v = static_cast<float>(sum) / (255.0f * kSuper * kSuper);
            small[static_cast<size_t>(y) * w + x] = v;
            if (v > 0.02f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    Mask mask;
    // Empty or inkless text leaves the box inverted and yields a mask of size zero, without any
    // margin.
    if (x1 < 0)
        return mask;
    // Both bounds are inclusive: columns 10..19 with margin 2 make a width of 14.
    mask.width = x1 - x0 + 1 + 2 * margin;
    mask.height = y1 - y0 + 1 + 2 * margin;
    mask.baseline = baseline / kSuper - y0 + margin;
    mask.cover.assign(static_cast<size_t>(mask.width) * mask.height, 0.0f);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            mask.cover[static_cast<size_t>(y - y0 + margin) * mask.width + (x - x0 + margin)] =
                small[static_cast<size_t>(y) * w + x];
    return mask;
}

} // namespace content::parts
