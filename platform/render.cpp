// The renderer. It draws the frame that the beam has just finished, scan line by scan line:
// the palette starts as the DAC stood when the frame began and takes each DAC change from the
// line on which it was made; registers are those latched at the start of the frame; memory is
// read as it stands at the retrace.
#include "platform/render.h"

#include <algorithm>
#include <cstring>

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
    static uint32_t Rgb(const DacColour& c) {
        return 0xFF000000u | uint32_t{Dac6To8(c.r)} << 16 | uint32_t{Dac6To8(c.g)} << 8 |
               Dac6To8(c.b);
    }
};

void RenderText(FrameImage& out, LinePalette& pal) {
    const Machine& m = M();
    const VgaState& v = m.vga;
    out.width = 720;
    out.height = 400;
    const int cellHeight = (m.frameMaxScan & 0x1F) + 1;
    const bool charBlinkOn = (m.frame & 32) == 0;
    const bool cursorBlinkOn = (m.frame & 16) == 0;
    const bool cursorEnabled = (v.crtc[0x0A] & 0x20) == 0;
    const int cursorStart = v.crtc[0x0A] & 0x1F, cursorEnd = v.crtc[0x0B] & 0x1F;
    const uint16_t cursorAt = static_cast<uint16_t>(v.crtc[0x0E] << 8 | v.crtc[0x0F]);
    for (int y = 0; y < 400; ++y) {
        pal.AdvanceTo(y);
        const int row = y / cellHeight, line = y % cellHeight;
        uint32_t* px = out.pixels + y * 720;
        for (int col = 0; col < 80; ++col) {
            const uint16_t address = static_cast<uint16_t>(m.frameStart + row * 80 + col);
            const size_t cell = (address & 0x3FFF) * 2u;
            const uint8_t ch = v.text[cell], attr = v.text[cell + 1];
            const uint32_t bg = pal.rgb[v.attrPalette[(attr >> 4) & 7]];
            uint32_t fg = pal.rgb[v.attrPalette[attr & 15]];
            if ((attr & 0x80) && !charBlinkOn)
                fg = bg;
            uint8_t bits = line < 16 ? kFont8x16[ch][line] : 0;
            if (cursorEnabled && cursorBlinkOn && address == cursorAt && line >= cursorStart &&
                line <= cursorEnd)
                bits = 0xFF;
            for (int b = 0; b < 8; ++b)
                px[b] = (bits & (0x80 >> b)) ? fg : bg;
            // The ninth dot repeats the eighth for the line-drawing characters, so that
            // horizontal strokes join up across cells.
            px[8] = (ch >= 0xC0 && ch <= 0xDF && (bits & 1)) ? fg : bg;
            px += 9;
        }
    }
}

void RenderLinear(FrameImage& out, LinePalette& pal) {
    const Machine& m = M();
    out.width = 640;
    out.height = 400;
    const uint32_t base = static_cast<uint32_t>(m.frameStart) * 4u; // doubleword addressing
    for (int y = 0; y < 400; ++y) {
        const size_t eventsBefore = pal.nextEvent;
        pal.AdvanceTo(y);
        uint32_t* px = out.pixels + y * 640;
        if ((y & 1) && pal.nextEvent == eventsBefore && !M().dacEventsOverflow) {
            // The second scan of a pixel row, with the palette unchanged: the same pixels.
            std::memcpy(px, px - 640, 640 * sizeof(uint32_t));
            continue;
        }
        const uint32_t rowStart = base + static_cast<uint32_t>(y / 2) * 320u;
        for (int x = 0; x < 320; ++x) {
            const uint32_t c = pal.rgb[m.vga.linear[(rowStart + x) & 0xFFFF]];
            px[2 * x] = c;
            px[2 * x + 1] = c;
        }
    }
}

void RenderPlanar(FrameImage& out, LinePalette& pal, int pixelsPerLine) {
    const Machine& m = M();
    const VgaState& v = m.vga;
    out.width = 640;
    out.height = 400;
    const int bytesPerLine = pixelsPerLine / 8;
    const int repeat = 640 / pixelsPerLine;
    for (int y = 0; y < 400; ++y) {
        pal.AdvanceTo(y);
        const uint32_t rowStart = m.frameStart + static_cast<uint32_t>(y / 2 * bytesPerLine);
        uint32_t* px = out.pixels + y * 640;
        for (int x = 0; x < pixelsPerLine; ++x) {
            const uint16_t address = static_cast<uint16_t>(rowStart + x / 8);
            const int bit = 7 - (x & 7);
            int colour = 0;
            for (int p = 0; p < 4; ++p)
                colour |= ((v.planes[p][address] >> bit) & 1) << p;
            const uint32_t c = pal.rgb[v.attrPalette[colour]];
            for (int r = 0; r < repeat; ++r)
                *px++ = c;
        }
    }
}

} // namespace

void RenderTextColours(uint32_t out[25][16]) {
    static LinePalette pal;
    const Machine& m = M();
    pal.Start(m.frameDac);
    const int cellHeight = (m.frameMaxScan & 0x1F) + 1;
    for (int row = 0; row < 25; ++row) {
        pal.AdvanceTo(std::min(row * cellHeight + cellHeight / 2, 399));
        for (int i = 0; i < 16; ++i)
            out[row][i] = pal.rgb[m.vga.attrPalette[i]] & 0xFFFFFF;
    }
}

void RenderFrame(FrameImage& out) {
    static LinePalette pal;
    const Machine& m = M();
    pal.Start(m.frameDac);
    switch (m.frameMode) {
    case VideoMode::Text80: RenderText(out, pal); break;
    case VideoMode::Linear320: RenderLinear(out, pal); break;
    case VideoMode::Planar320: RenderPlanar(out, pal, 320); break;
    case VideoMode::Planar640: RenderPlanar(out, pal, 640); break;
    }
}

} // namespace pc
