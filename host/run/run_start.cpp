#include "host/run/run_start.h"

#include <string>

namespace host {

void ApplyScriptStart(const ScriptResult& script, HostOptions& options) {
    if (!options.seed)
        options.seed = script.start.seed;
    if (!options.part)
        options.part = script.start.part;
    if (options.dosArgs.empty())
        options.dosArgs = script.start.dosArgs;
    if (!options.frames)
        options.frames = script.end;
}

void PowerOnMachine(const HostOptions& options, const std::filesystem::path& pack,
                    const std::filesystem::path& user, pc::Host* host) {
    pc::MachineConfig config;
    config.randomizeSeed = options.seed;
    pc::PowerOn(config, host);
    pc::SetCurrentDirectory(pack, user);
    std::string tail;
    for (const std::string& arg : options.dosArgs)
        tail += (tail.empty() ? "" : " ") + arg;
    pc::SetCommandTail(tail);
}

} // namespace host
