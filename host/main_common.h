// The start of both programs: host options, the data folder, the host, the machine, the run.
#pragma once

#include "host/host_build.h"

#include <functional>

namespace host {

// Parses the command line, starts the window or the headless host, powers the machine on in
// the data folder, runs `program` and returns the exit code for the process.
int HostMain(int argc, char** argv, const char* programName, const std::function<void()>& program);

} // namespace host
