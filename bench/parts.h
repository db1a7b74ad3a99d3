// The parts table of orv_bench: demo time per wall time of every part, headless.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Runs every part (or the zones named in args) and prints one line per part and sound
// setting. `args` are the arguments after --parts: [--runs N] [ZONE...]. `allocations`
// counts the process's heap allocations. Returns the exit code.
int RunPartsBench(const std::vector<std::string>& args, uint64_t* allocations);
