// The group's entry point: the menu landscape, the UFO sheet, the clouds, the part titles and
// the title sequence, and the program's icon drawn from the UFO sheet.
#include "content/common/parallel.h"
#include "content/menu/menu_art.h"

namespace content::menu {
// The program's icon (icon.cpp), at the icon theme's sizes beside the content pack.
void GenerateIcon(const Context& ctx);
} // namespace content::menu

namespace content {

void GenerateMenuContent(const Context& ctx) {
    // Each generator writes files of its own from its own seeds: they run side by side.
    RunConcurrently({
        [&] { menu::GenerateLandscape(ctx); },
        [&] { menu::GenerateUfoSheet(ctx); },
        [&] { menu::GenerateClouds(ctx); },
        [&] { menu::GenerateTitles(ctx); },
        [&] { menu::GenerateTitleSequence(ctx); },
    });
    menu::GenerateIcon(ctx); // drawn from the UFO sheet, so once that is written
}

} // namespace content
