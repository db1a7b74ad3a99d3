// The copy of the ROM's 8 x 8 font that the message scroller and the 8 x 8 text writer read:
// 256 glyphs of 8 bytes, byte 0 the top row, bit 7 the leftmost pixel.
#pragma once

#include <cstdint>

extern uint8_t RomFont[2048]; // glyph c at bytes 8c .. 8c + 7

// Writes "Getting font..." to the console, copies the 2048 bytes from F000h:FA6Eh into RomFont
// and writes "Finished." with a line end. The ROM holds the glyphs of codes 0..127; the rest
// of the copy is what the ROM segment holds after them (its offsets wrap), which no message
// uses.
void LoadRomFont();
