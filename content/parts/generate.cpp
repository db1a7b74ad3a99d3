// The group's entry point: the sprite banks, paths, palettes and pictures of the effect parts.
#include "content/common/content.h"
#include "content/common/parallel.h"
#include "content/parts/parts.h"

namespace content {

void GeneratePartsContent(const Context& ctx) {
    // Each generator writes files of its own from its own seeds: they run side by side.
    RunConcurrently({
        [&] { parts::GenerateBobs(ctx); },
        [&] { parts::GenerateTekno(ctx); },
        [&] { parts::GenerateLemmings(ctx); },
        [&] { parts::GenerateFireJokeLogo(ctx); },
        [&] { parts::GenerateMarble(ctx); },
        [&] { parts::GenerateBalls(ctx); },
        [&] { parts::GenerateShadeLines(ctx); },
        [&] { parts::GenerateCreditsFont(ctx); },
    });
}

} // namespace content
