#include "parts/text8.h"

#include "platform/memory.h"
#include "screens/rom_font.h"

void DrawText8(std::string_view text, uint16_t x, uint8_t y, uint8_t base, uint8_t step,
               uint16_t segment, uint8_t opaque) {
    const int columns = 8 * static_cast<int>(text.size());
    for (int k = 0; k < columns; ++k) {
        const uint8_t code = static_cast<uint8_t>(text[static_cast<size_t>(k / 8)]);
        // Column k shows glyph column k - 1 of its own character, so a cell's column 0 shows
        // glyph column 7 and the first column shows nothing: intended, the original did so.
        const int b = (k - 1) % 8;
        const uint8_t mask = b < 0 ? 0 : static_cast<uint8_t>(0x80 >> b);
        for (int j = 1; j <= 8; ++j) {
            const uint16_t offset = static_cast<uint16_t>((y + j) * 320 + x + k);
            if (RomFont[8 * code + j - 1] & mask)
                pc::WriteByte(segment, offset, static_cast<uint8_t>(base + step * j));
            else if (opaque == 1)
                pc::WriteByte(segment, offset, 0);
        }
    }
}
