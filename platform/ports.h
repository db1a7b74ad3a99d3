// The I/O ports of the virtual PC.
//
// Modelled: the VGA DAC (3C7h read index, 3C8h write index, 3C9h data, with the index
// advancing after each red/green/blue triple), Input Status 1 (3DAh, from the beam), the CRTC
// (3D4h/3D5h: maximum scan line 09h, cursor 0Ah/0Bh/0Eh/0Fh, start address 0Ch/0Dh), the
// sequencer (3C4h/3C5h: Map Mask 02h), the graphics controller (3CEh/3CFh: Read Map Select
// 04h) and the keyboard controller's data port 60h (the last make or break code).
// A port with nothing behind it reads FFh and ignores writes. Every access costs time.
#pragma once

#include <cstdint>

namespace pc {

uint8_t In(uint16_t port);
void Out(uint16_t port, uint8_t value);

// A whole DAC entry in one call, with the accesses, effects and time of
//     Out(3C8h, index); Out(3C9h, red); Out(3C9h, green); Out(3C9h, blue);
// and for ReadDacEntry of Out(3C7h, index) and three In(3C9h), a frame handed off between
// them included.
void WriteDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void ReadDacEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue);

// Reads 3DAh until (value & mask) == want and returns the last value read: the same reads,
// and so the same virtual time and frame hand-offs, as the loop
//     do value = In(0x3DA); while ((value & mask) != want);
// but in a few steps however long the wait. A pattern that never comes (retrace without
// blanking) waits frame after frame, as the loop would.
uint8_t PollStatus(uint8_t mask, uint8_t want);

} // namespace pc
