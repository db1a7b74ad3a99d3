// The group's entry point: the menu landscape, the UFO sheet, the clouds, the part titles and
// the title sequence.
#include "content/menu/menu_art.h"

namespace content {

void GenerateMenuContent(const Context& ctx) {
    menu::GenerateLandscape(ctx);
    menu::GenerateUfoSheet(ctx);
    menu::GenerateClouds(ctx);
    menu::GenerateTitles(ctx);
    menu::GenerateTitleSequence(ctx);
}

} // namespace content
