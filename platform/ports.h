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

} // namespace pc
