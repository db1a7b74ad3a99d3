// Code page 437, the character set of the IBM PC text mode and of its VGA ROM fonts.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// Unicode code point of the glyph that the PC ROM font draws for each CP437 byte. Bytes 01h..1Fh
// and 7Fh map to their graphic glyphs (smileys, card suits, arrows, house) because the video
// hardware draws a glyph for every byte, control codes included. Byte 00h maps to U+0000; its ROM
// glyph is blank.
extern const char32_t kCp437ToUnicode[256];

// Appends the UTF-8 encoding of code point c to out.
void AppendUtf8(std::string& out, char32_t c);

// Converts CP437 bytes (e.g. a text-mode screen dump) to UTF-8. Byte 00h becomes a space, which is
// how the hardware shows it.
std::string Cp437ToUtf8(std::string_view cp437);

} // namespace pc
