// The lemmings' hand-drawn sprites as character maps, and the palette entries they use.
#pragma once

#include <string>
#include <vector>

namespace content::parts {

// One character map: rows of equal length, one character per pixel (see LemmingLegend).
using CharMap = std::vector<std::string>;

// The palette index of a map character: '.' is 0 (transparent), letters are the sprite
// colours of LEMMINGS.PAL entries 1..15.
int LemmingLegend(char c);

// The 39 sprite files in loading order with their drawings (drawn size W x H).
struct LemmingSprite {
    const char* file;
    int bank_x, bank_y, w, h;
    CharMap art;
};
std::vector<LemmingSprite> LemmingSprites();

} // namespace content::parts
