// The ROM font copy. The BIOS keeps the 8 x 8 glyphs of codes 0..127 at F000h:FA6Eh; the
// 2048 bytes read from there wrap within the ROM segment, so the second half holds whatever
// the ROM has at those addresses (no message uses codes above 126).
#include "screens/rom_font.h"

#include "platform/memory.h"
#include "video/text.h"

uint8_t RomFont[2048]{};

void LoadRomFont() {
    WriteConsole("Getting font...");
    for (int i = 0; i < 2048; ++i)
        RomFont[i] = pc::ReadByte(pc::kRomSegment, static_cast<uint16_t>(pc::kRomFontOffset + i));
    PrintLine("Finished.");
}
