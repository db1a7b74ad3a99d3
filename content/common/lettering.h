// Large lettering for pictures: text rendered with a TrueType face of the Debian font packages
// into a coverage mask, then painted into a 256-colour picture as shaded letters (a gradient
// ramp from top to bottom, a one-pixel highlight edge, a dark outline and a drop shadow).
//
// Typical use:
//     Mask m = FitText("MARBLE", 300, 80, {kSansBold});
//     SetGradient(pic, 96, 48, {{10, 20, 40}, {63, 63, 63}, {20, 10, 0}, {60, 50, 30}});
//     DrawLettering(pic, m, (320 - m.width) / 2, 60, {.rampFirst = 96, .rampCount = 48, ...});
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/common/content.h"

namespace content {

inline constexpr const char* kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr const char* kSerifBold = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
inline constexpr const char* kSerifBoldItalic =
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-BoldItalic.ttf";
inline constexpr const char* kSansCondensedBold =
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";
inline constexpr const char* kSansMonoBold =
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";

// Coverage of a rendered text, 0 (empty) to 255 (full ink), tight around the ink.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> cover;
    // Coverage at (x, y); 0 outside the mask.
    uint8_t At(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : cover[y * width + x];
    }
    // A pixel counts as ink when at least half covered.
    bool Ink(int x, int y) const { return At(x, y) >= 128; }
};

struct TextStyle {
    const char* font = kSansBold; // path of a TrueType file
    int pixelHeight = 48;         // em size in pixels
    double slant = 0.0;           // horizontal shear (0.2 leans the letters right)
    int tracking = 0;             // extra pixels between letters (may be negative)
};

// Renders one line of text. Throws std::runtime_error if the font cannot be read.
Mask RenderText(const std::string& text, const TextStyle& style);

// Renders the text at the largest em size (up to 400) whose ink fits maxWidth x maxHeight.
Mask FitText(const std::string& text, int maxWidth, int maxHeight, TextStyle style);

// How DrawLettering paints a mask. A colour of -1 leaves that element out.
struct LetterShading {
    int rampFirst = 0;   // palette entry at the top of the letters
    int rampCount = 1;   // entries of the ramp, top to bottom
    int highlight = -1;  // one-pixel edge on the upper-left side of every stroke
    int innerShade = -1; // one-pixel edge on the lower-right side of every stroke
    int outline = -1;    // one pixel around the letters
    int shadow = -1;     // drop shadow of the letters (with their outline)
    int shadowDx = 3;
    int shadowDy = 3;
};

// Paints the mask with its top-left corner at (x, y); pixels outside the picture are clipped.
void DrawLettering(Picture& picture, const Mask& mask, int x, int y, const LetterShading& shading);

// A 6-bit colour.
struct Rgb6 {
    int r = 0;
    int g = 0;
    int b = 0;
};

// Palette entries first .. first + count - 1 run through the stops, evenly spaced, linearly
// interpolated and rounded to the nearest 6-bit level.
void SetGradient(Picture& picture, int first, int count, const std::vector<Rgb6>& stops);

} // namespace content
