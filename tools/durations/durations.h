// The demo's durations as the virtual PC gives them: every loop whose length the program
// fixes in frames (retrace waits) is run on the real content pack and timed in retraces, and
// so is every loop that paces nothing itself and so lasts what the machine profile makes of
// it. `orv_durations` prints them as the README's table; a test holds the fixed ones to their
// figures, so that a machine profile that makes a frame's work overrun its retrace shows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace durations {

struct Row {
    std::string what;      // the screen or loop
    std::string figure;    // what the program fixes: "837 frames", or the count it runs
    uint64_t expected = 0; // frames the program fixes; 0 when the machine's speed decides
    uint64_t slack = 0;    // frames that may come on top (a picture's load, unpaced fades)
    uint64_t measured = 0; // retraces it took here
    std::string note;      // what the slack or the measurement covers
};

// Runs every measurement on a fresh machine with the content pack in `data`.
std::vector<Row> Measure(const std::filesystem::path& data);

// The rows as a Markdown table.
std::string Table(const std::vector<Row>& rows);

} // namespace durations
