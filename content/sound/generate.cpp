// The group's entry point: the modules, voices and voice driver files.
#include "content/common/content.h"

namespace content {

void GenerateSoundContent(const Context& ctx) { (void)ctx; }

} // namespace content
