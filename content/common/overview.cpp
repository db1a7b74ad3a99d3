// The overview of the contact sheet.
#include "content/common/content.h"

namespace content {

void WriteOverview(const Context& ctx) { (void)ctx; }

} // namespace content
