// Where the picture goes in the window and how it gets there.
//
// The three ways of --scaling: `sharp`, the largest 4:3 picture, every source pixel the same
// size to within one screen pixel and soft only at its edges; `integer`, each of the display
// lines the same whole number of screen rows, the width set for 4:3; `nearest`, the largest
// 4:3 picture by nearest neighbour. The frames are 640x400 (graphics) or 720x400 (text): both
// were 400 lines at 31.5 kHz on a 4:3 monitor, so both are shown at 4:3.
//
// --crt draws the picture as the period monitor did: each display line a beam with a darker
// gap below it (where the picture has two screen rows a line or more), and the beam's slight
// horizontal spread. The software scaler does all of it in its one pass over the window;
// GpuLookFor says what a renderer needs for the same picture.
#pragma once

#include "host/host_build.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace host {

enum class Scaling { Sharp, Integer, Nearest };

// "sharp", "integer", "nearest"; nullopt for anything else.
std::optional<Scaling> ParseScaling(std::string_view name);
std::string_view ScalingName(Scaling mode);

struct PictureRect {
    int x = 0, y = 0, w = 0, h = 0;

    bool operator==(const PictureRect&) const = default;
};

// The largest rectangle of 4:3 inside width x height, centred.
PictureRect FitFourByThree(int width, int height);

// `integer`: the largest whole number k of screen rows per display line (frameHeight lines)
// whose 4:3 picture (k * frameHeight rows, the width rounded) fits, centred; where not even one
// row a line fits, the `sharp` rectangle.
PictureRect FitWholeLines(int frameHeight, int width, int height);

// The picture's rectangle in a width x height window for `mode`.
PictureRect PictureRectFor(Scaling mode, int frameHeight, int width, int height);

// The brightness of each screen row of a picture `height` rows tall showing `lines` display
// lines under --crt, out of 256: the beam lights the upper half of its line fully and the gap
// below it at half, and each row takes the mean over the part of the lines it covers. Below
// two rows a line a gap cannot be drawn without beating against the screen's rows: every row
// is then 256.
std::vector<uint16_t> ScanlineGains(int lines, int height);

// --crt's horizontal spread of the beam: each dot lights each neighbour by kGlowSide / 8 of its
// own light and keeps the rest, a blur of [1 6 1] / 8 in the frame's own dots.
inline constexpr int kGlowSide = 1;

// The software path: a frame of srcW x srcH pixels (0xFFRRGGBB) scaled to dstW x dstH pixels
// of 0x00RRGGBB in one pass, row by row. Each destination pixel mixes at most two source
// pixels a direction, by weights made once per size: `sharp` and `integer` take the share of
// the pixel that each source pixel covers (the limit of a whole-number prescale followed by a
// linear step; smaller than the frame, linear between the two nearest), `nearest` the source
// pixel under the pixel's centre. Each source line is scaled across once, into one of two
// lines kept here; the rows mix those with the scan lines' gains, or copy them.
struct FrameScaler {
    struct RowMix {
        uint16_t index = 0;   // the first source line
        uint16_t first = 256; // its weight out of 256, the scan line's gain included
        uint16_t next = 0;    // the weight of the line after it
    };

    Scaling mode = Scaling::Sharp;
    bool crt = false;
    // Without --crt, the frame's top bytes (its alpha) kept through the scaling instead of 0:
    // for a frame of opaque RGBA, the picture comes out as opaque RGBA (a canvas's bytes).
    bool keepTop = false;
    int srcW = 0, srcH = 0, dstW = 0, dstH = 0;
    // One a destination column: the source pixel it shows (0..srcW-1), or srcW + i for pixel i
    // mixed with pixel i + 1 (a column across their edge).
    std::vector<uint16_t> picks;
    std::vector<uint8_t> edgeShares; // for each byte of a source line: the next pixel's share
    bool blends = false;             // some column mixes two source pixels
    int widens = 0;           // 2 or 3 when each column shows pixel x / 2 or x / 3: picked faster
    std::vector<RowMix> rows; // one a destination row
    std::vector<uint32_t> across; // a source line and its edge mixes, side by side
    std::vector<uint32_t> lines;  // two source lines scaled across, by the line's parity

    // Destination rows first..last; none when last < first.
    struct RowSpan {
        int first = 0, last = -1;
    };

    // Builds the weights; nothing when the arguments are those of the last call.
    void Prepare(Scaling scaling, bool withCrt, int sourceWidth, int sourceHeight, int destWidth,
                 int destHeight);
    // Scales src (srcW pixels a row) into dst, whose rows are dstPitch bytes apart: the rows
    // that show any of the source lines firstLine..lastLine (all of them by default), each row
    // as a whole picture would have it, and no other; returns the rows it drew. Makes no
    // allocation.
    RowSpan Scale(const uint32_t* src, uint32_t* dst, int dstPitch, int firstLine = 0,
                  int lastLine = std::numeric_limits<int>::max());
};

// What the GPU path needs for the same picture as FrameScaler's.
struct GpuLook {
    // The frame enlarged by these whole numbers into a render target first (1 x 1: drawn
    // straight into the rectangle).
    int prescaleX = 1, prescaleY = 1;
    bool linear = false; // the target drawn into the rectangle with linear filtering
    // --crt's spread: draw the frame into the target (one is needed then, even at 1 x 1) at
    // glowCentre / 255 of its light, then added (SDL_BLENDMODE_ADD) at glowSide / 255 shifted
    // one frame pixel (prescaleX target pixels) left and again right. 255 and 0: a plain copy.
    uint8_t glowCentre = 255, glowSide = 0;
    // --crt's scan lines: the brightness of each row of the rectangle (255 unchanged), as a
    // texture 1 pixel wide and rect.h tall, nearest-filtered, stretched over the picture with
    // SDL_BLENDMODE_MOD. Empty: none.
    std::vector<uint8_t> scanlines;
};

// maxTextureWidth/Height: the renderer's limits (0: none); the prescale is cut to fit them.
GpuLook GpuLookFor(Scaling mode, bool crt, int frameWidth, int frameHeight, const PictureRect& rect,
                   int maxTextureWidth, int maxTextureHeight);

} // namespace host
