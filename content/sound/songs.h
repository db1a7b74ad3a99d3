// The nine modules of the demo, each composed by its own function.
#pragma once

#include <string>
#include <vector>

#include "content/sound/mod_writer.h"

namespace content::sound {

struct NamedModule {
    std::string file;
    Module module;
};

std::vector<NamedModule> ComposeModules();

} // namespace content::sound
