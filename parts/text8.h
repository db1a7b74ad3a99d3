// The 8 x 8 text writer of the magma and help parts: one line of ROM-font text, one colour per
// glyph row.
#pragma once

#include <cstdint>
#include <string_view>

// Draws text with its glyph rows at rows y + 1 .. y + 8, row j in colour base + step * j
// (mod 256). Opaque 1 writes 0 where a glyph bit is clear; opaque 0 leaves those pixels.
void DrawText8(std::string_view text, uint16_t x, uint8_t y, uint8_t base, uint8_t step,
               uint16_t segment, uint8_t opaque);
