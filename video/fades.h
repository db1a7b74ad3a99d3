// Palette fades and rotations. Every step reads the current colours back from the DAC
// (index to 3C7h, red, green, blue from 3C9h) and writes the changed entry: the DAC itself is
// the state, there is no shadow copy. None of them waits for a retrace.
#pragma once

#include <cstdint>

void FadeInStep();                                 // each component below its target + 1
void FadeOutStep();                                // each component above 0 - 1
void FadeDownRange(uint8_t low, uint8_t high);     // as FadeOutStep, entries low..high
void FadeUpRange(uint8_t low, uint8_t high);       // each component below 63 + 1
void RotatePalette(uint8_t low, uint8_t high);     // entry i takes i - 1, low takes high
void RotatePaletteDown(uint8_t low, uint8_t high); // entry i takes i + 1, high takes low
void RotateTargetPalette(uint8_t low, uint8_t high);
