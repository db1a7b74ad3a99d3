// The copy of the ROM's 8 x 8 font that the message scroller and the 8 x 8 text writer read:
// 256 glyphs of 8 bytes, byte 0 the top row, bit 7 the leftmost pixel.
#pragma once

#include <cstdint>

extern uint8_t RomFont[2048];

void LoadRomFont(); // "Getting font..." then "Finished."
