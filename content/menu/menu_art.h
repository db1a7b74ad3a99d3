// Tools shared by the menu group's generators: smooth noise, ordered dithering, an index canvas of
// any size, the 5-pixel-high sign font, and the generators of the group's files.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/common/content.h"
#include "content/common/rng.h"

namespace content::menu {

// Value noise on an integer lattice, smoothly interpolated, repeating every `period` cells.
class Noise {
public:
    Noise(uint32_t seed, int period) : seed_(seed), period_(period) {}
    double At(double x, double y) const; // 0 .. 1
    // Sum of octaves, each at twice the frequency and `gain` times the weight; 0 .. 1.
    double Fbm(double x, double y, int octaves, double gain = 0.5) const;

private:
    double Lattice(int x, int y) const;
    uint32_t seed_;
    int period_;
};

// 4x4 Bayer threshold in 0 .. 15.
int Bayer4(int x, int y);

// Entry of a ramp first .. first + count - 1 for t in 0 .. 1, ordered-dithered between
// neighbouring entries so that a gradient shows no hard bands.
int DitherRamp(double t, int first, int count, int x, int y);

// Sets every pixel of the picture to the ramp entry first..first + count - 1 for t(x, y) in 0..1,
// ordered-dithered.
void Fill(Picture& picture, const std::function<double(int x, int y)>& t, int first, int count);

// A rectangle of palette indices.
struct Canvas {
    Canvas(int w, int h, uint8_t fill = 0) : width(w), height(h), px(w * h, fill) {}
    int width;
    int height;
    std::vector<uint8_t> px;
    bool In(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t Get(int x, int y) const { return In(x, y) ? px[y * width + x] : 0; }
    void Set(int x, int y, int c) {
        if (In(x, y))
            px[y * width + x] = static_cast<uint8_t>(c);
    }
    // Fills x0 <= x <= x1, y0 <= y <= y1 (inclusive corners).
    void Rect(int x0, int y0, int x1, int y1, int c);
    // Places a character map: each character of `rows` looked up in `legend` as
    // (character, colour) pairs; characters not in the legend are left transparent.
    void Map(int x, int y, const std::vector<std::string>& rows,
             const std::vector<std::pair<char, int>>& legend);
};

// The sign font: capitals, digits and a few marks, 5 pixels high, 1 to 5 pixels wide.
// Each font pixel becomes an sx x sy block; letters are sx pixels apart.
int TinyTextWidth(const std::string& text, int sx = 1);
void DrawTinyText(Canvas& canvas, int x, int y, const std::string& text, int colour, int sx = 1,
                  int sy = 1);
// Centred on column cx (the text's middle), top row y.
void DrawTinyTextCentred(Canvas& canvas, int cx, int y, const std::string& text, int colour,
                         int sx = 1, int sy = 1);

// The shared palette of the landscape pictures and the UFO sheet.
std::array<uint8_t, 768> MenuPalette();

void GenerateLandscape(const Context& ctx);
void GenerateUfoSheet(const Context& ctx);
void GenerateClouds(const Context& ctx);
void GenerateTitles(const Context& ctx);
void GenerateTitleSequence(const Context& ctx);

} // namespace content::menu
