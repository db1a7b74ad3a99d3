/*
 * Chooses, measures and stores the pins. Runs() is the fixed list of runs; Pass() plays one
 * through show86 and returns its log, and PinOf() takes the hashes from that log. ChoosePins lets
 * each run pick its frames from the log, while MeasurePins takes the frames from an existing
 * table. ReadPins and WritePins share one text format, so a change to either needs the other.
 */
#include "tools/review/pinned.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "tools/review/run_log.h"

namespace review {

namespace {

constexpr uint64_t kStep = 50; // the frame log's step: pinned frames are multiples of it

struct Run {
    std::string name;
    std::vector<std::string> args; // after --data DIR
    std::string script;            // a script's text, when the run needs one
    // The frames to pin, from a first pass of the run.
    std::function<std::vector<uint64_t>(const RunLog&)> choose;
};

// Rounds down to a logged frame: 1234 becomes 1200.
uint64_t Round(uint64_t frame) { return frame / kStep * kStep; }

// Pins at a quarter, half and three quarters of the part's own frames: own = 1010 and end = 2010
// give 1250, 1500 and 1750. An end of 0 yields no pins.
std::vector<uint64_t> Quarters(const RunLog& log) {
    const PartSpan s = FindPartSpan(log);
    if (s.end == 0)
        return {};
    return {Round(s.own + (s.end - s.own) / 4), Round(s.own + (s.end - s.own) / 2),
            Round(s.own + 3 * (s.end - s.own) / 4)};
}

// The names are the keys that tie table lines to runs, so renaming one orphans its pins until the
// table is rewritten. They must hold no spaces, because ReadPins splits on them.
std::vector<Run> Runs() {
    std::vector<Run> runs;
    runs.push_back(
        {"device-screen", {}, "", [](const RunLog&) { return std::vector<uint64_t>{50}; }});
    runs.push_back({"start", {"/SB"}, "", [](const RunLog& log) {
                        // Each result is handed to the next search, so the files are looked for in
                        // the order the start-up opens them.
                        const uint64_t logo = OpenedAt(log, "AmbCld.TAC");
                        const uint64_t welcome = OpenedAt(log, "CLOUDS.TAC", logo);
                        const uint64_t title = OpenedAt(log, "MAINMENU.TIT", welcome);
                        const uint64_t menu = OpenedAt(log, "CIRC1.TAC", title);
                        if (menu == UINT64_MAX)
                            return std::vector<uint64_t>{};
                        return std::vector<uint64_t>{Round(logo - 200),     Round(logo + 250),
                                                     Round(logo + 700),     Round(welcome + 100),
                                                     Round(welcome + 2000), Round(welcome + 4000),
                                                     Round(title + 100),    Round(menu + 300)};
                    }});
    runs.push_back({"goodbye", {}, "40 key Esc\n", [](const RunLog& log) {
                        if (log.lines.empty())
                            return std::vector<uint64_t>{};
                        // Counted back from the last logged line, since the frame at which this
                        // run ends is not fixed here.
                        return std::vector<uint64_t>{Round(log.lines.back().frame - 50)};
                    }});
    for (const int zone : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15})
        runs.push_back({"zone-" + std::to_string(zone),
                        {"--part", std::to_string(zone), "/SB"},
                        "",
                        Quarters});
    return runs;
}

// One pass of a run up to frame `last`.
RunLog Pass(const std::string& show86, const std::string& data, const Run& run, uint64_t last) {
    std::vector<std::string> args = {"--seed", "1",        "--data",
                                     data,     "--frames", std::to_string(last)};
    std::string scriptPath;
    if (!run.script.empty()) {
        // mkstemp fills in the X's in place, so this must be a writable array.
        char path[] = "/tmp/orv-pin-script-XXXXXX";
        const int fd = mkstemp(path);
        if (fd >= 0) {
            close(fd);
            scriptPath = path;
            // The temporary stream closes at the end of this statement, so the script is fully on
            // disk before the run starts.
            std::ofstream(scriptPath) << run.script;
            args.insert(args.end(), {"--script", scriptPath});
        }
    }
    args.insert(args.end(), run.args.begin(), run.args.end());
    RunLog log = RunShow86(show86, args, kStep);
    if (!scriptPath.empty())
        std::remove(scriptPath.c_str());
    return log;
}

// A frame without a log line gets zero hashes; orv_pin_frames takes picture 0 as never shown.
Pin PinOf(const RunLog& log, const std::string& run, uint64_t frame) {
    const LogLine* line = LineAt(log, frame);
    return {run, frame, line ? line->hash : 0, line ? line->sound : 0};
}

} // namespace

std::vector<Pin> ChoosePins(const std::string& show86, const std::string& data) {
    std::vector<Pin> pins;
    for (const Run& run : Runs()) {
        // The same log serves for choosing the frames and for their hashes, so one pass per run is
        // enough.
        const RunLog log = Pass(show86, data, run, 60000);
        for (const uint64_t frame : run.choose(log))
            pins.push_back(PinOf(log, run.name, frame));
    }
    return pins;
}

// Results come in the order of Runs(), not of `wanted`, and pins whose run name is unknown are
// left out. Match them by run and frame, not by index.
std::vector<Pin> MeasurePins(const std::string& show86, const std::string& data,
                             const std::vector<Pin>& wanted) {
    std::vector<Pin> got;
    for (const Run& run : Runs()) {
        uint64_t last = 0;
        for (const Pin& p : wanted)
            if (p.run == run.name)
                last = std::max(last, p.frame);
        // Runs without wanted pins are not played at all.
        if (last == 0)
            continue;
        // One step further than needed, so that the last wanted frame lies inside the run: 3000
        // plays to 3050.
        const RunLog log = Pass(show86, data, run, last + kStep);
        for (const Pin& p : wanted)
            if (p.run == run.name)
                got.push_back(PinOf(log, run.name, p.frame));
    }
    return got;
}

// A missing file gives an empty list, as does one with comments alone. Lines with fewer than four
// fields are dropped silently.
std::vector<Pin> ReadPins(const std::string& path) {
    std::vector<Pin> pins;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream s(line);
        Pin p;
        std::string picture, sound;
        // The hashes are read as text first because they are hexadecimal, while the stream would
        // parse numbers as decimal.
        if (s >> p.run >> p.frame >> picture >> sound) {
            p.picture = std::strtoull(picture.c_str(), nullptr, 16);
            p.sound = std::strtoull(sound.c_str(), nullptr, 16);
            pins.push_back(p);
        }
    }
    return pins;
}

// Replaces the whole file. The hashes are written as 16 hex digits without a prefix, which
// ReadPins parses in base 16.
bool WritePins(const std::string& path, const std::vector<Pin>& pins) {
    std::ofstream out(path);
    out << "# Pinned frames: RUN FRAME PICTURE SOUND (hashes of show86's --frame-log).\n"
           "# Written by tools/pin-frames.sh; a test holds the program to it.\n";
    char line[160];
    for (const Pin& p : pins) {
        std::snprintf(line, sizeof line, "%-14s %6llu %016llx %016llx\n", p.run.c_str(),
                      static_cast<unsigned long long>(p.frame),
                      static_cast<unsigned long long>(p.picture),
                      static_cast<unsigned long long>(p.sound));
        out << line;
    }
    // A file that could not be opened leaves the stream failed, so this returns false.
    return static_cast<bool>(out);
}

} // namespace review
