// The group's entry point: the menu landscape, the UFO sheet, the clouds, the part titles and the title sequence.
#include "content/common/content.h"

namespace content {

void GenerateMenuContent(const Context& ctx) { (void)ctx; }

} // namespace content
