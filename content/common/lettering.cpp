// FreeType rendering of text into coverage masks, and the shading of masks into pictures.
#include "content/common/lettering.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace content {

namespace {

struct LibraryCloser {
    void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

// One glyph bitmap placed on the pen line.
struct Placed {
    int left = 0; // pixels from the pen origin of the line
    int top = 0;  // pixels above the baseline
    int width = 0;
    int rows = 0;
    // Coverage bytes, top row first, `width` to a row without padding.
    std::vector<uint8_t> gray;
};

} // namespace

// Works in two passes: each glyph is rendered and placed along the baseline, then the glyphs'
// common bounding box becomes the mask and they are merged into it.
Mask RenderText(const std::string& text, const TextStyle& style) {
    // A FreeType library of its own for every call: its objects must not be shared between
    // threads, and the generator's jobs set lettering at the same time.
    FT_Library rawLib = nullptr;
    if (FT_Init_FreeType(&rawLib) != 0)
        throw std::runtime_error("FreeType does not start");
    const LibraryPtr lib(rawLib);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(lib.get(), style.font, 0, &rawFace) != 0)
        throw std::runtime_error(std::string("cannot read font ") + style.font);
    // Declared after `lib`, so it is destroyed first: closing a library also frees its faces, and
    // a face must not be closed after that.
    const FacePtr face(rawFace);
    FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(style.pixelHeight));
    // The matrix is in 16.16 fixed point, where 0x10000 is 1.0. Only x changes, by slant times the
    // height above the baseline; a slant of 0.2 becomes 13107.
    FT_Matrix shear{0x10000, static_cast<FT_Fixed>(std::lround(style.slant * 0x10000)), 0, 0x10000};
    FT_Set_Transform(face.get(), &shear, nullptr);

    std::vector<Placed> glyphs;
    long pen = 0; // 26.6 fixed point
    FT_UInt previous = 0;
    for (const char ch : text) {
        // Each byte is looked up as a character code of its own; the cast keeps bytes above 127
        // from turning negative.
        const FT_UInt index = FT_Get_Char_Index(face.get(), static_cast<unsigned char>(ch));
        // Index 0 is the font's missing glyph, and also stands for "no letter before this one", so
        // neither case is kerned.
        if (previous != 0 && index != 0 && FT_HAS_KERNING(face.get())) {
            FT_Vector kern{};
            FT_Get_Kerning(face.get(), previous, index, FT_KERNING_DEFAULT, &kern);
            pen += kern.x;
        }
        // A glyph that fails to load is left out: it adds no advance, and the next letter is
        // kerned against the one before it.
        if (FT_Load_Glyph(face.get(), index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        Placed g;
        // Only the placement drops the fraction of the pen; `pen` keeps it, so rounding errors do
        // not add up along the line.
        g.left = static_cast<int>(pen >> 6) + slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(slot->bitmap.width);
        g.rows = static_cast<int>(slot->bitmap.rows);
        g.gray.resize(static_cast<size_t>(g.width) * g.rows);
        // The slot is reused by the next load, so the bitmap is copied out. Its rows are `pitch`
        // bytes apart, which can be more than the width.
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.width; ++c)
                g.gray[r * g.width + c] = slot->bitmap.buffer[r * slot->bitmap.pitch + c];
        // A space has no bitmap; it only moves the pen.
        if (g.width > 0 && g.rows > 0)
            glyphs.push_back(std::move(g));
        pen += slot->advance.x + style.tracking * 64;
        previous = index;
    }
    // Empty text, or text of spaces alone, returns this 0 x 0 mask.
    Mask mask;
    if (glyphs.empty())
        return mask;
    int minX = glyphs[0].left, maxX = glyphs[0].left + glyphs[0].width;
    // Heights count upwards from the baseline, so a glyph's bottom is its top minus its rows, and
    // is negative for a descender.
    int maxTop = glyphs[0].top, minBottom = glyphs[0].top - glyphs[0].rows;
    for (const Placed& g : glyphs) {
        minX = std::min(minX, g.left);
        maxX = std::max(maxX, g.left + g.width);
        maxTop = std::max(maxTop, g.top);
        minBottom = std::min(minBottom, g.top - g.rows);
    }
    mask.width = maxX - minX;
    mask.height = maxTop - minBottom;
    mask.cover.assign(static_cast<size_t>(mask.width) * mask.height, 0);
    for (const Placed& g : glyphs)
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.width; ++c) {
                // Turns heights above the baseline into rows counted down from the top: with
                // maxTop 30, a glyph whose top is 20 starts at row 10.
                uint8_t& dst = mask.cover[(maxTop - g.top + r) * mask.width + g.left - minX + c];
                // Neighbouring boxes can overlap through kerning, slant or negative tracking;
                // taking the maximum keeps an empty corner of one letter from erasing another.
                dst = std::max(dst, g.gray[r * g.width + c]);
            }
    return mask;
}

// Binary search over em sizes 4 to 400, starting at 202, which relies on the ink growing with the
// size. The pixelHeight passed in is overwritten. If not even the smallest size tried fits, the
// result is an empty mask.
Mask FitText(const std::string& text, int maxWidth, int maxHeight, TextStyle style) {
    int lo = 4, hi = 400;
    Mask best;
    while (lo <= hi) {
        style.pixelHeight = (lo + hi) / 2;
        Mask m = RenderText(text, style);
        if (m.width <= maxWidth && m.height <= maxHeight) {
            best = std::move(m);
            lo = style.pixelHeight + 1;
        } else {
            hi = style.pixelHeight - 1;
        }
    }
    return best;
}

void DrawLettering(Picture& picture, const Mask& mask, int x, int y, const LetterShading& s) {
    auto put = [&](int px, int py, int colour) {
        if (colour >= 0 && px >= 0 && py >= 0 && px < 320 && py < 200)
            picture.At(px, py) = static_cast<uint8_t>(colour);
    };
    // True for ink and its eight neighbours. Coordinates outside the mask are fine, as Ink is
    // false there.
    auto nearInk = [&](int mx, int my) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (mask.Ink(mx + dx, my + dy))
                    return true;
        return false;
    };
    // Shadow first, then outline, then the letters over both.
    if (s.shadow >= 0)
        for (int my = -1; my <= mask.height; ++my)
            for (int mx = -1; mx <= mask.width; ++mx)
                if (nearInk(mx, my))
                    put(x + mx + s.shadowDx, y + my + s.shadowDy, s.shadow);
    // Starts one pixel before the mask and ends one after it, because the mask is tight around the
    // ink and the outline falls outside.
    for (int my = -1; my <= mask.height; ++my)
        for (int mx = -1; mx <= mask.width; ++mx) {
            if (!mask.Ink(mx, my)) {
                if (s.outline >= 0 && nearInk(mx, my))
                    put(x + mx, y + my, s.outline);
                continue;
            }
            const int span = std::max(1, mask.height - 1);
            // Spreads the ramp over the rows, rounded to the nearest entry. With height 11,
            // rampFirst 96 and rampCount 48, row 0 gets 96, row 5 gets 96 + 240 / 10 = 120 and row
            // 10 gets 143.
            int colour = s.rampFirst + (my * (s.rampCount - 1) + span / 2) / span;
            const bool upLeftOpen = !mask.Ink(mx - 1, my) || !mask.Ink(mx, my - 1);
            const bool downRightOpen = !mask.Ink(mx + 1, my) || !mask.Ink(mx, my + 1);
            // A pixel open on both sides, as in a one-pixel stroke, takes the highlight when there
            // is one.
            if (upLeftOpen && s.highlight >= 0)
                colour = s.highlight;
            else if (downRightOpen && s.innerShade >= 0)
                colour = s.innerShade;
            put(x + mx, y + my, colour);
        }
}

void SetGradient(Picture& picture, int first, int count, const std::vector<Rgb6>& stops) {
    if (stops.empty() || count <= 0)
        return;
    for (int i = 0; i < count; ++i) {
        // A single entry takes the first stop; the general formula would divide by zero.
        const double t = count == 1 ? 0.0 : static_cast<double>(i) / (count - 1);
        const double pos = t * static_cast<double>(stops.size() - 1);
        // `k` is the stop at or before the position and `f` the way to the next one: with 3 stops
        // and 5 entries, entry 3 is at 1.5, halfway between stops 1 and 2. The last entry falls on
        // the last stop, where k2 must not run past the end.
        const size_t k = std::min(stops.size() - 1, static_cast<size_t>(pos));
        const size_t k2 = std::min(stops.size() - 1, k + 1);
        const double f = pos - static_cast<double>(k);
        auto mix = [&](int a, int b) {
            return std::clamp(static_cast<int>(std::lround(a + (b - a) * f)), 0, 63);
        };
        picture.SetColour(first + i, mix(stops[k].r, stops[k2].r), mix(stops[k].g, stops[k2].g),
                          mix(stops[k].b, stops[k2].b));
    }
}

} // namespace content
