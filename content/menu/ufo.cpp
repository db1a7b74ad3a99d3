// MAINSPR2.TAC: the UFO sprite sheet. Eight 78 x 26 frames of a flying saucer piloted by a
// lemming, on colour 255 (transparent). The saucer is one hand-drawn map; the climbing and
// sinking frames tilt it by shifting its columns, the left-facing frames mirror it.
#include <string>
#include <vector>

#include "content/menu/menu_art.h"
#include "content/menu/menu_palette.h"

namespace content::menu {

using namespace pal;

namespace {

constexpr int kFrameW = 78, kFrameH = 26;
constexpr int kMapX = 9, kMapY = 3; // the saucer's centre column 29 lands on frame column 38
constexpr int kCentreCol = 29;

// The saucer, lit from the upper left. K outline, w/b/a glass (light, mid, dark), p/o/n/m hull
// (light to dark), r/y running lights, Y the nose light, u underside, v underglow.
const std::vector<std::string> kSaucer = {
    "........................KKKKKKKKKKK........................",
    "......................KKwwbbbbbbbbbKK......................",
    ".....................KwwbbbbbbbbbbbbbK.....................",
    "....................KwbbbbbbbbbbbbbbbbK....................",
    "....................KwbbbbbbbbbbbbbbbbK....................",
    "...................KwbbbbbbbbbbbbbbbbbaK...................",
    "...................KabbbbbbbbbbbbbbbbbaK...................",
    "...................KaabbbbbbbbbbbbbbbaaK...................",
    "..............KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK..............",
    "..........KKKKppppppppppppppoooooooooooooooooKKKK..........",
    ".......KKKoppppppppppppppppppppooooooooooooooonnnKKK.......",
    ".....KKonnooooooooooooooooooooooooooooooooooonnnnnnnKK.....",
    "...KKnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnmmKK...",
    ".KKmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmKK.",
    "KmmryymmryymmryymmryymmryymmrYrmmyyrmmyyrmmyyrmmyyrmmyyrmmK",
    "KKmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmKK",
    "..KKuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuKK..",
    ".....KKKuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuKKK.....",
    "........KKKKvvuuuvvuuuvvuuuvvuvvuuuvvuuuvvuuuvvKKKK........",
    "............KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK............",
};

// The pilot, facing right, seen to the waist above the hull: g/G hair, S skin, e eye,
// B body, H the hand on the stick.
const std::vector<std::string> kPilot = {
    "..gGG..", ".gGGGg.", ".gSSeS.", "..SSSSS", "..BBB..", ".BBBBH.", ".BBBB..",
};
// The same pilot waving (the unused frames 4 and 8).
const std::vector<std::string> kPilotWaving = {
    "..gGG.H", ".gGGGgB", ".gSSeSB", "..SSSSB", "..BBBB.", ".BBBB..", ".BBBB..",
};

int Colour(char ch, bool swapLights) {
    switch (ch) {
    case 'K': return kOutline;
    case 'w': return kGlass + 7;
    case 'b': return kGlass + 2;
    case 'a': return kGlass + 1;
    case 'p': return kChrome + 14;
    case 'o': return kChrome + 11;
    case 'n': return kChrome + 7;
    case 'm': return kChrome + 4;
    case 'r': return swapLights ? kLightYellow : kLightRed;
    case 'y': return swapLights ? kLightRed : kLightYellow;
    case 'Y': return kLightGreen;
    case 'u': return kChrome + 2;
    case 'v': return kUnderGlow;
    case 'g': return kHair + 1;
    case 'G': return kHair + 2;
    case 'S': return kSkin + 2;
    case 'e': return kOutline;
    case 'B': return kBody + 2;
    case 'H': return kSkin + 1;
    default: return -1;
    }
}

// One frame: tilt -1 climbs (the nose, on the flying side, goes up), +1 sinks, 0 level.
Canvas Frame(int tilt, bool facingLeft, bool variant) {
    std::vector<std::string> map = kSaucer;
    const std::vector<std::string>& pilot = variant ? kPilotWaving : kPilot;
    for (size_t r = 0; r < pilot.size(); ++r)
        for (size_t c = 0; c < pilot[r].size(); ++c)
            if (pilot[r][c] != '.')
                map[1 + r][kCentreCol - 3 + c] = pilot[r][c];
    Canvas frame(kFrameW, kFrameH, kTransparent);
    const int width = static_cast<int>(map[0].size());
    for (int r = 0; r < static_cast<int>(map.size()); ++r)
        for (int c = 0; c < width; ++c) {
            const int colour = Colour(map[r][c], variant);
            if (colour < 0)
                continue;
            // Columns shift one row per ten columns from the centre: a stair-step tilt.
            const int from = c - kCentreCol;
            const int shift = tilt * (from >= 0 ? (from + 5) / 10 : -((-from + 5) / 10));
            const int x = kMapX + (facingLeft ? width - 1 - c : c);
            frame.Set(x, kMapY + r + shift, colour);
        }
    return frame;
}

} // namespace

void GenerateUfoSheet(const Context& ctx) {
    Picture sheet;
    sheet.palette = MenuPalette();
    sheet.pixels.fill(kTransparent);
    struct Slot {
        int x, y, tilt;
        bool left, variant;
    };
    static constexpr Slot kSlots[8] = {{1, 1, 0, false, false},   {80, 1, -1, false, false},
                                       {159, 1, 1, false, false}, {238, 1, 0, false, true},
                                       {1, 28, 0, true, false},   {80, 28, -1, true, false},
                                       {159, 28, 1, true, false}, {238, 28, 0, true, true}};
    for (const Slot& s : kSlots) {
        const Canvas f = Frame(s.tilt, s.left, s.variant);
        for (int y = 0; y < kFrameH; ++y)
            for (int x = 0; x < kFrameW; ++x)
                sheet.At(s.x + x, s.y + y) = f.Get(x, y);
    }
    WriteTac(ctx, "MAINSPR2.TAC", sheet);
}

} // namespace content::menu
