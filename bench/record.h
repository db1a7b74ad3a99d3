// The recording table of orv_bench: how many times faster than real time show86 records the
// README's tour to a video.
#pragma once

#include <string>
#include <vector>

// Runs show86 on the tour, `args` being the arguments after --record: [--runs N]. Prints the
// best run of each kind and the load average it ran under. Returns the exit code.
int RunRecordBench(const std::vector<std::string>& args);
