// The start of both programs: the command line, the outputs, the front end, the machine, the
// run loop (run_loop.h).
#pragma once

#include "host/host_build.h"

#include <functional>

#include "host/options.h"

namespace host {

// Parses the command line (and the start line of a --script) once; checks and starts the
// outputs it asks for; opens its front end (a window, the terminal, none when headless); powers
// the machine on (with the --seed, if any, as the seed Randomize takes) in the data folder with
// the DOS parameters as the command tail; runs `program` with the parsed options (show86 takes
// --part from them) in the run loop and returns the exit code for the process.
int HostMain(int argc, char** argv, const char* programName,
             const std::function<void(const HostOptions&)>& program);

} // namespace host
