// The group's entry point: the raytraced slide show and the magma animation.
#include "content/common/content.h"

namespace content {

void GenerateRaytracedContent(const Context& ctx) { (void)ctx; }

} // namespace content
