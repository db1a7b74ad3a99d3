// Fades and rotations on the DAC.
#include "video/fades.h"

#include "platform/ports.h"
#include "video/pictures.h"
#include "video/vga_core.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// The index to 3C7h, then red, green and blue from 3C9h, in one platform call.
Rgb ReadDac(uint8_t index) {
    Rgb c{};
    pc::ReadDacEntry(index, c.r, c.g, c.b);
    return c;
}

void WriteDac(uint8_t index, Rgb c) { SetDacEntry(index, c.r, c.g, c.b); }

uint8_t Down(uint8_t c) { return c > 0 ? static_cast<uint8_t>(c - 1) : c; }
uint8_t Up(uint8_t c, uint8_t limit) { return c < limit ? static_cast<uint8_t>(c + 1) : c; }

} // namespace

void FadeInStep() {
    for (int i = 0; i < 256; ++i) {
        const uint8_t index = static_cast<uint8_t>(i);
        const Rgb c = ReadDac(index);
        WriteDac(index, {Up(c.r, TargetPalette[3 * i]), Up(c.g, TargetPalette[3 * i + 1]),
                         Up(c.b, TargetPalette[3 * i + 2])});
    }
}

void FadeOutStep() { FadeDownRange(0, 255); }

void FadeDownRange(uint8_t low, uint8_t high) {
    for (int i = low; i <= high; ++i) {
        const Rgb c = ReadDac(static_cast<uint8_t>(i));
        WriteDac(static_cast<uint8_t>(i), {Down(c.r), Down(c.g), Down(c.b)});
    }
}

void FadeUpRange(uint8_t low, uint8_t high) {
    for (int i = low; i <= high; ++i) {
        const Rgb c = ReadDac(static_cast<uint8_t>(i));
        WriteDac(static_cast<uint8_t>(i), {Up(c.r, 63), Up(c.g, 63), Up(c.b, 63)});
    }
}

void RotatePalette(uint8_t low, uint8_t high) {
    const Rgb saved = ReadDac(high);
    // For i = low the value written is overwritten below; with low = 0 the entry read there
    // is entry 255, as the 8-bit index wraps.
    for (int i = high; i >= low; --i)
        WriteDac(static_cast<uint8_t>(i), ReadDac(static_cast<uint8_t>(i - 1)));
    WriteDac(low, saved);
}

void RotatePaletteDown(uint8_t low, uint8_t high) {
    const Rgb saved = ReadDac(low);
    for (int i = low; i <= high; ++i)
        WriteDac(static_cast<uint8_t>(i), ReadDac(static_cast<uint8_t>(i + 1)));
    WriteDac(high, saved);
}

void RotateTargetPalette(uint8_t low, uint8_t high) {
    uint8_t saved[3] = {TargetPalette[3 * high], TargetPalette[3 * high + 1],
                        TargetPalette[3 * high + 2]};
    for (int i = high; i > low; --i)
        for (int c = 0; c < 3; ++c)
            TargetPalette[3 * i + c] = TargetPalette[3 * (i - 1) + c];
    for (int c = 0; c < 3; ++c)
        TargetPalette[3 * low + c] = saved[c];
}
