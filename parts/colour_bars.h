// The seven colour bars: bands of twelve palette entries that slide up and down the DAC
// between entries 10 and 200. Moving a bar means painting its brightness ramp one entry
// further on; whatever pixels carry those indices light up. Used by the plasma bars and the
// logo part.
#pragma once

#include <cstdint>

struct ColourBar {
    uint8_t Position; // the bar's first entry, 10 to 189
    uint8_t MovingUp; // 1: the position increases
};

extern ColourBar ColourBars[7]; // red, green, blue, yellow, cyan, magenta, white

void InitColourBars();                // start positions, one retrace, DAC entries 0..199 black
void ColourBarsStep();                // every bar moves one entry and is painted, later bars on top
void ReadDacToTarget(uint16_t count); // DAC entries 0..count-1 into TargetPalette
