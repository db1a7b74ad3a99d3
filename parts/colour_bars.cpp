// The bars live in the DAC only: a step paints each ramp with SetDacEntry at once, and no
// video memory is touched.
#include "parts/colour_bars.h"

#include "platform/ports.h"
#include "video/pictures.h"
#include "video/vga_core.h"

ColourBar ColourBars[7];

namespace {

// Which of red, green, blue carry the ramp value, and the start position, per bar.
struct BarColour {
    uint8_t Red, Green, Blue;
    uint8_t Start;
};

constexpr BarColour kBarColours[7] = {
    {1, 0, 0, 10},  {0, 1, 0, 35},  {0, 0, 1, 60},  {1, 1, 0, 85},
    {0, 1, 1, 110}, {1, 0, 1, 135}, {1, 1, 1, 160},
};

void MoveBar(ColourBar& bar) {
    if (bar.MovingUp && bar.Position < 189)
        ++bar.Position;
    if (!bar.MovingUp && bar.Position > 10)
        --bar.Position;
    if (bar.Position == 189)
        bar.MovingUp = 0;
    if (bar.Position == 10)
        bar.MovingUp = 1;
}

void PaintEntry(const BarColour& mix, int index, int v) {
    const uint8_t value = static_cast<uint8_t>(v);
    SetDacEntry(static_cast<uint8_t>(index), mix.Red ? value : 0, mix.Green ? value : 0,
                mix.Blue ? value : 0);
}

// Entries p and p + 11 black, a rising side up to p + 5 and a falling side to p + 10. The
// red bar's falling side starts at p + 5 and repaints it: its peak is 30, 30 where the others
// show 34 then 26.
void PaintBar(const BarColour& mix, bool red, uint8_t p) {
    PaintEntry(mix, p, 0);
    for (int k = 1; k <= 5; ++k)
        PaintEntry(mix, p + k, 4 * k + 14);
    for (int k = red ? 5 : 6; k <= 10; ++k)
        PaintEntry(mix, p + k, 50 - 4 * k);
    PaintEntry(mix, p + 11, 0);
}

} // namespace

void InitColourBars() {
    for (int i = 0; i < 7; ++i)
        ColourBars[i] = {kBarColours[i].Start, 1};
    WaitRetrace();
    for (int i = 0; i < 200; ++i)
        SetDacEntry(static_cast<uint8_t>(i), 0, 0, 0);
}

void ColourBarsStep() {
    for (int i = 0; i < 7; ++i) {
        MoveBar(ColourBars[i]);
        PaintBar(kBarColours[i], i == 0, ColourBars[i].Position);
    }
}

void ReadDacToTarget(uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) {
        pc::ReadDacEntry(static_cast<uint8_t>(i), TargetPalette[3 * i], TargetPalette[3 * i + 1],
                         TargetPalette[3 * i + 2]); // 3C7h, then three reads of 3C9h
    }
}
