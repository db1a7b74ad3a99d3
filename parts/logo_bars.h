// The logo with colour bars: "HEREWER3.TAC" with the colour bars in its indices 10..200 and
// its indices 201..255 cycling; the FAST variant also ripples the picture sideways.
#pragma once

#include <cstdint>

extern uint8_t WaveShift[200]; // FAST: each screen row's shift to the right, 0..3

// Copies Screen1 to video memory row by row, each row shifted right by its WaveShift, then
// rotates WaveShift one place towards row 0.
void WaveDraw();
