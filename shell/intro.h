// The intro screen, and the colour gradient ("raster") that lights its white letters line by
// line; the exit screen uses the gradient too.
#pragma once

#include <cstdint>

// A framed two-line announcement slides down into view, stays for 501 raster passes or until a
// click, and slides up out of view. Returns in text mode with the blank second page shown, the
// cursor hidden and the palette black.
void ShowIntro();

// Entries 0..120 of TargetPalette become a yellow-blue-yellow gradient: red = green =
// 2 * |63 i / 120 - 31.5| rounded (halves up), blue = 63 - red.
void BuildGradientTable();

// Sets DAC entry index to the colour: red and green at once, blue (which completes the entry)
// only in the third horizontal blanking from now, so that each colour starts at a line
// boundary and holds for three scan lines.
void SetDacOnBlank(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);

// From the next visible line: one pass of the gradient down DAC entry 63 (text colour 15),
// then black, then the gradient moves one entry on so that the bands travel down the screen
// from one pass to the next.
void RasterFrame();
