// The start of both programs: host options, the data folder, the host, the machine, the run.
#pragma once

#include "host/host_build.h"

#include <functional>

#include "host/options.h"

namespace host {

// Parses the command line (and the start line of a --script) once, starts the window or the
// headless host, powers the machine on (with the --seed, if any, as the seed Randomize takes)
// in the data folder with the DOS parameters as the command tail, runs `program` with the
// parsed options (show86 takes --part from them) and returns the exit code for the process.
int HostMain(int argc, char** argv, const char* programName,
             const std::function<void(const HostOptions&)>& program);

} // namespace host
