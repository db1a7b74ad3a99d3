// The renderer. It draws the frame that the beam has just finished, scan line by scan line:
// the palette starts as the DAC stood when the frame began and takes each DAC change from the
// line on which it was made; memory and registers are read as they stand at the retrace.
#include "platform/render.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/font.h"
#include "platform/machine_state.h"

namespace pc {

namespace {

struct LinePalette {
    uint32_t rgb[256];
    size_t nextEvent = 0;

    void Start(const std::array<DacColour, 256>& dac) {
        for (int i = 0; i < 256; ++i)
            rgb[i] = Rgb(dac[i]);
        nextEvent = 0;
    }
    // Applies every DAC change made before or on scan line y.
    void AdvanceTo(int y) {
        const Machine& m = M();
        while (nextEvent < m.dacEvents.size() && m.dacEvents[nextEvent].line <= y) {
            const DacEvent& e = m.dacEvents[nextEvent++];
            rgb[e.index] = Rgb(e.colour);
        }
        if (m.dacEventsOverflow && nextEvent == m.dacEvents.size())
            for (int i = 0; i < 256; ++i)
                rgb[i] = Rgb(m.vga.dac[i]);
    }
    // True when no DAC change shows from line y: the line shows this palette too.
    bool UnchangedOn(int y) const {
        const Machine& m = M();
        return !m.dacEventsOverflow &&
               (nextEvent == m.dacEvents.size() || m.dacEvents[nextEvent].line > y);
    }
    static uint32_t Rgb(const DacColour& c) {
        return 0xFF000000u | uint32_t{Dac6To8(c.r)} << 16 | uint32_t{Dac6To8(c.g)} << 8 |
               Dac6To8(c.b);
    }
};

// The eight dots of a glyph row, left to right from bit 7, as all-ones or zero words.
struct DotMasks {
    uint32_t dots[256][8];
};

constexpr DotMasks MakeDotMasks() {
    DotMasks m{};
    for (int bits = 0; bits < 256; ++bits)
        for (int b = 0; b < 8; ++b)
            m.dots[bits][b] = (bits & (0x80 >> b)) ? 0xFFFFFFFFu : 0u;
    return m;
}

constexpr DotMasks kDotMasks = MakeDotMasks();

// Eight dots of one cell line: fg where the glyph row has a bit, bg elsewhere.
void PutDots(uint32_t* px, uint8_t bits, uint32_t fg, uint32_t bg) {
    const uint32_t* mask = kDotMasks.dots[bits];
#if defined(__SSE2__)
    const __m128i f = _mm_set1_epi32(static_cast<int32_t>(fg));
    const __m128i b = _mm_set1_epi32(static_cast<int32_t>(bg));
    for (int half = 0; half < 2; ++half) {
        const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + 4 * half));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px + 4 * half),
                         _mm_or_si128(_mm_and_si128(m, f), _mm_andnot_si128(m, b)));
    }
#else
    for (int d = 0; d < 8; ++d)
        px[d] = (fg & mask[d]) | (bg & ~mask[d]);
#endif
}

// Scan lines per character row (maximum scan line + 1).
int CellHeight() { return (M().vga.crtc[0x09] & 0x1F) + 1; }

void RenderText(FrameImage& out, LinePalette& pal) {
    const Machine& m = M();
    const VgaState& v = m.vga;
    out.width = 720;
    out.height = 400;
    const int cellHeight = CellHeight();
    const uint16_t start = CrtcStartAddress();
    const bool charBlinkOn = (m.frame & 32) == 0;
    const bool cursorBlinkOn = (m.frame & 16) == 0;
    const bool cursorEnabled = (v.crtc[0x0A] & 0x20) == 0;
    const int cursorStart = v.crtc[0x0A] & 0x1F, cursorEnd = v.crtc[0x0B] & 0x1F;
    const uint16_t cursorAt = static_cast<uint16_t>(v.crtc[0x0E] << 8 | v.crtc[0x0F]);
    // A row of cells as its lines need it: the character, the DAC entries of its two colours,
    // whether the cursor is in it. Taken again at each row.
    struct Cell {
        uint8_t ch, fg, bg;
        bool cursor;
    };
    Cell cells[80];
    int cellsRow = -1;
    for (int y = 0; y < 400; ++y) {
        pal.AdvanceTo(y);
        const int row = y / cellHeight, line = y % cellHeight;
        if (row != cellsRow) {
            for (int col = 0; col < 80; ++col) {
                const uint16_t address = static_cast<uint16_t>(start + row * 80 + col);
                const size_t at = (address & 0x3FFF) * 2u;
                const uint8_t attr = v.text[at + 1];
                Cell& c = cells[col];
                c.ch = v.text[at];
                c.bg = v.attrPalette[(attr >> 4) & 7];
                c.fg = (attr & 0x80) && !charBlinkOn ? c.bg : v.attrPalette[attr & 15];
                c.cursor = cursorEnabled && cursorBlinkOn && address == cursorAt;
            }
            cellsRow = row;
        }
        const bool cursorLine = line >= cursorStart && line <= cursorEnd;
        uint32_t* px = out.pixels + y * 720;
        for (const Cell& c : cells) {
            const uint32_t bg = pal.rgb[c.bg], fg = pal.rgb[c.fg];
            uint8_t bits = line < 16 ? kFont8x16[c.ch][line] : 0;
            if (c.cursor && cursorLine)
                bits = 0xFF;
            PutDots(px, bits, fg, bg);
            // The ninth dot repeats the eighth for the line-drawing characters, so that
            // horizontal strokes join up across cells.
            px[8] = (c.ch >= 0xC0 && c.ch <= 0xDF && (bits & 1)) ? fg : bg;
            px += 9;
        }
    }
}

// The second scan line of a pixel row shows the first again when no DAC change came between.
bool RepeatsLineAbove(int y, size_t eventsBefore, const LinePalette& pal) {
    return (y & 1) && pal.nextEvent == eventsBefore && !M().dacEventsOverflow;
}

// Each pixel of a 320-pixel row twice, into `line` and, when not null, into `again` too.
void PutDoubled(const uint8_t* src, const uint32_t* rgb, uint32_t* line, uint32_t* again) {
    int x = 0;
#if defined(__SSE2__)
    for (; x < 320; x += 4) {
        const int32_t c0 = static_cast<int32_t>(rgb[src[x]]),
                      c1 = static_cast<int32_t>(rgb[src[x + 1]]),
                      c2 = static_cast<int32_t>(rgb[src[x + 2]]),
                      c3 = static_cast<int32_t>(rgb[src[x + 3]]);
        const __m128i left = _mm_set_epi32(c1, c1, c0, c0), right = _mm_set_epi32(c3, c3, c2, c2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 2 * x), left);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 2 * x + 4), right);
        if (again) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(again + 2 * x), left);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(again + 2 * x + 4), right);
        }
    }
#endif
    for (; x < 320; ++x) {
        line[2 * x] = line[2 * x + 1] = rgb[src[x]];
        if (again)
            again[2 * x] = again[2 * x + 1] = rgb[src[x]];
    }
}

void RenderLinear(FrameImage& out, LinePalette& pal) {
    const Machine& m = M();
    out.width = 640;
    out.height = 400;
    const uint32_t base = static_cast<uint32_t>(CrtcStartAddress()) * 4u; // doubleword addressing
    for (int y = 0; y < 400; ++y) {
        const size_t eventsBefore = pal.nextEvent;
        pal.AdvanceTo(y);
        uint32_t* px = out.pixels + y * 640;
        if (RepeatsLineAbove(y, eventsBefore, pal)) {
            std::memcpy(px, px - 640, 640 * sizeof(uint32_t));
            continue;
        }
        const uint32_t rowStart = base + static_cast<uint32_t>(y / 2) * 320u;
        if ((rowStart & 0xFFFF) + 320u <= 65536u) {
            // A row that wraps nowhere; its second scan line too when no DAC change comes
            // before it.
            const bool twice = !(y & 1) && pal.UnchangedOn(y + 1);
            PutDoubled(m.vga.linear.data() + (rowStart & 0xFFFF), pal.rgb, px,
                       twice ? px + 640 : nullptr);
            if (twice)
                pal.AdvanceTo(++y); // nothing to apply
            continue;
        }
        for (int x = 0; x < 320; ++x) {
            const uint32_t c = pal.rgb[m.vga.linear[(rowStart + x) & 0xFFFF]];
            px[2 * x] = c;
            px[2 * x + 1] = c;
        }
    }
}

// A plane byte spread over eight bytes, pixel i (bit 7 - i) in byte i: the four planes'
// spreads, shifted by their plane numbers, give eight colour numbers at once.
struct PlaneSpread {
    uint64_t bytes[256];
};

constexpr PlaneSpread MakePlaneSpread() {
    PlaneSpread s{};
    for (int v = 0; v < 256; ++v)
        for (int i = 0; i < 8; ++i)
            s.bytes[v] |= static_cast<uint64_t>((v >> (7 - i)) & 1) << (8 * i);
    return s;
}

constexpr PlaneSpread kPlaneSpread = MakePlaneSpread();

// One row of a planar mode, each of its pixels `Repeat` times, into `line` and, when not null,
// into `again` too.
template <int Repeat>
void PutPlanarRow(const VgaState& v, uint32_t rowStart, const uint32_t* colours, uint32_t* line,
                  uint32_t* again) {
    constexpr int kBytes = 80 / Repeat;
    for (int xb = 0; xb < kBytes; ++xb) {
        const uint16_t address = static_cast<uint16_t>(rowStart + xb);
        const uint64_t eight = kPlaneSpread.bytes[v.planes[0][address]] |
                               kPlaneSpread.bytes[v.planes[1][address]] << 1 |
                               kPlaneSpread.bytes[v.planes[2][address]] << 2 |
                               kPlaneSpread.bytes[v.planes[3][address]] << 3;
        uint32_t* const to = line + 8 * Repeat * xb;
        uint32_t* const to2 = again ? again + 8 * Repeat * xb : nullptr;
        for (int i = 0; i < 8; ++i) {
            const uint64_t c = colours[(eight >> (8 * i)) & 15];
            if constexpr (Repeat == 1) {
                to[i] = static_cast<uint32_t>(c);
                if (to2)
                    to2[i] = static_cast<uint32_t>(c);
            } else {
                const uint64_t two = c << 32 | c; // the pixel twice, in one store
                std::memcpy(to + 2 * i, &two, sizeof two);
                if (to2)
                    std::memcpy(to2 + 2 * i, &two, sizeof two);
            }
        }
    }
}

void RenderPlanar(FrameImage& out, LinePalette& pal, int pixelsPerLine) {
    const Machine& m = M();
    const VgaState& v = m.vga;
    out.width = 640;
    out.height = 400;
    const int bytesPerLine = pixelsPerLine / 8;
    const uint16_t start = CrtcStartAddress();
    for (int y = 0; y < 400; ++y) {
        const size_t eventsBefore = pal.nextEvent;
        pal.AdvanceTo(y);
        uint32_t* px = out.pixels + y * 640;
        if (RepeatsLineAbove(y, eventsBefore, pal)) {
            std::memcpy(px, px - 640, 640 * sizeof(uint32_t));
            continue;
        }
        uint32_t colours[16]; // attribute to picture colour, for this line's palette
        for (int c = 0; c < 16; ++c)
            colours[c] = pal.rgb[v.attrPalette[c]];
        // The second scan line of the row, drawn with it when no DAC change comes before it.
        const bool twice = !(y & 1) && pal.UnchangedOn(y + 1);
        uint32_t* const again = twice ? px + 640 : nullptr;
        const uint32_t rowStart = start + static_cast<uint32_t>(y / 2 * bytesPerLine);
        if (pixelsPerLine == 640)
            PutPlanarRow<1>(v, rowStart, colours, px, again);
        else
            PutPlanarRow<2>(v, rowStart, colours, px, again);
        if (twice)
            pal.AdvanceTo(++y); // nothing to apply
    }
}

} // namespace

void RenderTextColours(uint32_t out[25][16]) {
    static LinePalette pal;
    const Machine& m = M();
    if (ScreenOff()) {
        for (int row = 0; row < 25; ++row)
            std::fill(out[row], out[row] + 16, 0u);
        return;
    }
    pal.Start(m.frameDac);
    const int cellHeight = CellHeight();
    for (int row = 0; row < 25; ++row) {
        pal.AdvanceTo(std::min(row * cellHeight + cellHeight / 2, 399));
        for (int i = 0; i < 16; ++i)
            out[row][i] = pal.rgb[m.vga.attrPalette[i]] & 0xFFFFFF;
    }
}

void RenderFrame(FrameImage& out) {
    LinePalette pal; // on the stack: the picture's stores cannot reach it
    const Machine& m = M();
    if (ScreenOff()) {
        out.width = m.vga.mode == VideoMode::Text80 ? 720 : 640;
        out.height = 400;
        std::fill(out.pixels, out.pixels + out.width * out.height, 0xFF000000u);
        return;
    }
    pal.Start(m.frameDac);
    switch (m.vga.mode) {
    case VideoMode::Text80: RenderText(out, pal); break;
    case VideoMode::Linear320: RenderLinear(out, pal); break;
    case VideoMode::Planar320: RenderPlanar(out, pal, 320); break;
    case VideoMode::Planar640: RenderPlanar(out, pal, 640); break;
    }
}

} // namespace pc
