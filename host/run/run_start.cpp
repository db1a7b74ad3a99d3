/*
 * Prepares a run: settles its options, draws a seed when asked, and powers on the machine with the
 * result. ApplyScriptStart has to come before PowerOnMachine, which reads the seed and DOS
 * arguments it may fill in.
 */
#include "host/run/run_start.h"

#include <chrono>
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

uint32_t ClockSeed() {
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    // Folds the upper half into the lower, so both affect the seed.
    return static_cast<uint32_t>(ticks ^ (ticks >> 32));
}

void PowerOnMachine(const HostOptions& options, const std::filesystem::path& pack,
                    const std::filesystem::path& user, pc::Host* host) {
    pc::MachineConfig config;
    config.randomizeSeed = options.seed;
    pc::PowerOn(config, host);
    pc::SetCurrentDirectory(pack, user);
    std::string tail;
    // Single spaces join the arguments; none gives an empty tail.
    for (const std::string& arg : options.dosArgs)
        tail += (tail.empty() ? "" : " ") + arg;
    pc::SetCommandTail(tail);
}

} // namespace host
