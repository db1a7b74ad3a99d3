// The group's entry point: the menu landscape, the UFO sheet, the clouds, the part titles and
// the title sequence.
#include "content/common/parallel.h"
#include "content/menu/menu_art.h"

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
}

} // namespace content
