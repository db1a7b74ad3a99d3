// The lowest layer of the demo's graphics: display modes through the BIOS, the vertical
// retrace waits, single DAC entries, raw port access, and the two blanking operations.
//
// Every wait is a busy loop on Input Status 1 (3DAh): bit 3 is set while the vertical retrace
// is in progress, bit 0 while the beam is outside the visible part of a line. A frame lasts
// 1 / 70.086 s; the retrace starts after its 400 visible lines.
#pragma once

#include <cstdint>

// BIOS mode set (the low 7 bits of `mode`: 03h text, 0Dh and 0Eh planar, 13h 320 x 200 x 256):
// the screen memory cleared, the mode's default palette and registers loaded.
void SetVideoMode(uint8_t mode);
// Waits for the start of the next vertical retrace, then for its end: returns when the beam
// starts the next frame. Called during a retrace, it waits for the retrace after it.
void WaitRetrace();
// WaitRetrace, or nothing at all in SLOW mode (DemoSettings.SlowMode).
void WaitRetraceUnlessSlow();
// Until the beam is in the visible part of a line (3DAh bit 0 clear); at once if it is.
void WaitDisplayEnable();
// n + 1 WaitRetraces; none for n < 0.
void WaitFrames(int32_t n);
// Squeezes the text rows from 16 scan lines to 1: the CRTC's maximum scan line register goes
// from 15 down to 0, one step after each WaitRetraceUnlessSlow (16 frames, or at once in
// SLOW mode). The whole register is written, so its bits 5 to 7 become 0.
void CollapseTextScreen();
// DAC entry `index` := (red, green, blue), 6-bit components: the index to 3C8h, then the three
// components to 3C9h. No wait.
void SetDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
// One byte to or from an I/O port.
void PortOut(uint16_t port, uint8_t value);
uint8_t PortIn(uint16_t port);
// Every DAC entry black, no wait.
void BlackPalette();
// WaitRetrace, then 64000 zero bytes to A000h:0 (the whole mode 13h screen).
void ClearVideo();
