// What every start of the programs does the same way, whatever its front end: the native one
// (host_main.cpp), the browser's (host/web_main.cpp) and the probe's (tools/web/probe.cpp).
#pragma once

#include "host/host_build.h"

#include <cstdint>
#include <filesystem>

#include "host/formats/script.h"
#include "host/options.h"
#include "platform/host_link.h"

namespace host {

// A script's start line fills in what the command line left open; its end line ends the run
// unless --frames says otherwise.
void ApplyScriptStart(const ScriptResult& script, HostOptions& options);

// A run whose input is saved needs its random seed in the script: without --seed one is drawn
// from the clock, as the demo's own Randomize would.
uint32_t ClockSeed();

// The machine switched on with the run's seed (--seed, else the clock's at Randomize), its
// current directory the pack below and the user's folder above, and the DOS parameters as the
// command tail; `host` receives its frames.
void PowerOnMachine(const HostOptions& options, const std::filesystem::path& pack,
                    const std::filesystem::path& user, pc::Host* host);

} // namespace host
