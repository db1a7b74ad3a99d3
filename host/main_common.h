// The start of both programs: host options, the data folder, the host, the machine, the run.
#pragma once

#include <functional>

#include "host/options.h"

namespace host {

// Parses the command line (and the start line of a --script), starts the window or the
// headless host, powers the machine on in the data folder, runs `program` with the options in
// force and returns the exit code for the process.
int HostMain(int argc, char** argv, const char* programName,
             const std::function<void(const HostOptions&)>& program);

} // namespace host
