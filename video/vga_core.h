// The lowest layer of the demo's graphics: display modes through the BIOS, the vertical
// retrace waits, single DAC entries, raw port access, and the two blanking operations.
#pragma once

#include <cstdint>

void SetVideoMode(uint8_t mode); // BIOS mode set: clears the screen, default palette
void WaitRetrace();              // returns at the end of the next vertical retrace
void WaitRetraceUnlessSlow();    // WaitRetrace, or nothing at all in SLOW mode
void WaitDisplayEnable();        // until the beam is in the visible part of a line
void WaitFrames(int32_t n);      // n + 1 retraces; none for n < 0
void CollapseTextScreen();       // squeezes the text rows from 16 scan lines to 1
void SetDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void PortOut(uint16_t port, uint8_t value);
uint8_t PortIn(uint16_t port);
void BlackPalette(); // every DAC entry black, no wait
void ClearVideo();   // WaitRetrace, then 64000 zero bytes at A000h:0
