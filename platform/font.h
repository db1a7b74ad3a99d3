// CP437 bitmap fonts of the virtual VGA BIOS. One byte per glyph row, byte 0 is the top row and
// bit 7 the leftmost pixel, which is the layout the VGA character generator reads from plane 2.
// The definitions are generated at build time from Debian console fonts (tools/fontgen).
#pragma once

#include <cstdint>

namespace pc {

// 8x8 font; the BIOS places it in ROM at F000h:FA6Eh for 8-pixel-high graphics-mode text.
extern const uint8_t kFont8x8[256][8];

// 8x16 font used by 80x25 text mode, drawn in 9x16 character cells.
extern const uint8_t kFont8x16[256][16];

} // namespace pc
