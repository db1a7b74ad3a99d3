// Palette fades and rotations. Every step reads the current colours back from the DAC
// (index to 3C7h, red, green, blue from 3C9h) and writes the changed entry: the DAC itself is
// the state, there is no shadow copy. None of them waits for a retrace; 64 steps take any
// colour to its end point.
#pragma once

#include <cstdint>

// Every component of every entry one step towards TargetPalette from below: one up where it is
// below its target, unchanged otherwise (a component above its target stays above it).
void FadeInStep();
// Every component of every entry one down, stopping at 0.
void FadeOutStep();
// As FadeOutStep, for entries low..high only.
void FadeDownRange(uint8_t low, uint8_t high);
// Every component of entries low..high one up, stopping at 63 (towards white).
void FadeUpRange(uint8_t low, uint8_t high);
// Entries low..high move one place up: entry i takes the colour of i - 1, entry low the colour
// entry high had.
void RotatePalette(uint8_t low, uint8_t high);
// Entries low..high move one place down: entry i takes the colour of i + 1, entry high the
// colour entry low had.
void RotatePaletteDown(uint8_t low, uint8_t high);
// As RotatePalette, on TargetPalette instead of the DAC.
void RotateTargetPalette(uint8_t low, uint8_t high);
