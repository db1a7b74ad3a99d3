// The group's entry point: the sprite banks, paths, palettes and pictures of the effect parts.
#include "content/common/content.h"

namespace content {

void GeneratePartsContent(const Context& ctx) { (void)ctx; }

} // namespace content
