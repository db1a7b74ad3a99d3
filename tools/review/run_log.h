// A headless run of show86 as numbers: its frame log (one line every N frames with a picture
// hash, brightness, lit share and sound level) and the files it opened, frame by frame. The
// review sheets, the pinned frames and the viewer's test read runs through this.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace review {

struct LogLine {
    uint64_t frame = 0;
    bool text = false; // the 80x25 text mode
    uint64_t hash = 0;
    double luma = 0, lit = 0;     // mean brightness 0..255, share of pixels not black
    double rms = -99, peak = -99; // dBFS of the sound since the previous line
    uint64_t sound = 0;           // hash of all the sound since the run began
};

struct LogOpen {
    uint64_t frame = 0;
    std::string name; // as the program spelled it
};

struct RunLog {
    int exitCode = -1;
    std::vector<LogLine> lines;
    std::vector<LogOpen> opens;
    std::string output; // stdout and stderr
};

// Runs `show86 --headless --frame-log TEMP --frame-log-step STEP ARGS...` and reads the log.
RunLog RunShow86(const std::string& show86, const std::vector<std::string>& args, uint64_t step);

// Reads a frame log file.
RunLog ReadFrameLog(const std::string& path);

// The frame of the first open of `name` (case ignored) at or after frame `from`, or UINT64_MAX.
uint64_t OpenedAt(const RunLog& log, std::string_view name, uint64_t from = 0);

// The log line of frame `frame`, or null when the log holds none.
const LogLine* LineAt(const RunLog& log, uint64_t frame);

// Where a part run from its zone (`--part N`) shows: `start` at the first file it opens
// (its announcement, its title or its own first file), `own` where its announcement and title
// are over and its own frames begin, `end` where the menu is rebuilt after it. All zero when
// the log does not show the part's end.
struct PartSpan {
    uint64_t start = 0, own = 0, end = 0;
};
PartSpan FindPartSpan(const RunLog& log);

// Runs a shell command; returns its exit code and, in *output, what it printed.
int RunCommand(const std::string& command, std::string* output);

} // namespace review
