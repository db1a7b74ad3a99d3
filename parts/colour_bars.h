// The seven colour bars: bands of twelve palette entries that slide up and down the DAC
// between entries 10 and 200. Moving a bar means painting its brightness ramp one entry
// further on; whatever pixels carry those indices light up. Used by the plasma bars and the
// logo part.
#pragma once

#include <cstdint>

// One bar: where it stands in the DAC and which way it moves.
struct ColourBar {
    uint8_t Position; // the bar's first entry, 10 to 189
    uint8_t MovingUp; // 1: the position increases
};

extern ColourBar ColourBars[7]; // red, green, blue, yellow, cyan, magenta, white

// Every bar to its start position (10, 35, ... 160), moving up; one WaitRetrace; DAC entries
// 0..199 black.
void InitColourBars();
// Every bar moves one entry (turning at 10 and 189) and its ramp is painted into the DAC at
// once: entries p and p + 11 black, a brightness rising to p + 5 and falling to p + 10, in the
// bar's colour; later bars paint over earlier ones. No wait.
void ColourBarsStep();
// DAC entries 0..count-1 into TargetPalette.
void ReadDacToTarget(uint16_t count);
