/*
 * Runs show86 through the shell and turns the frame log it writes into a RunLog that can be
 * searched by file name or frame. RunShow86 builds the command, RunCommand collects its output and
 * exit code, and ReadFrameLog parses the log. OpenedAt, LineAt and FindPartSpan then only read
 * that result, relying on the log's entries standing in frame order.
 */
#include "tools/review/run_log.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace review {

namespace {

// The size test must come first, since std::equal gets no end for `b`. The casts keep negative
// chars out of toupper, where they would be undefined.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && SameName(s.substr(s.size() - tail.size()), tail);
}

// Inside single quotes the shell expands nothing, so only the quote itself needs care: it is
// closed, escaped and reopened, turning it's into 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (const char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Files of the start-up, before any part runs.
bool StartUpFile(std::string_view name) {
    return SameName(name, "TAC.CFG") || SameName(name, "SB.DRV") || SameName(name, "SBPRO.DRV");
}

// Files of a part's announcement and title screen.
bool AnnouncementFile(std::string_view name) {
    return SameName(name, "CLOUDS.TAC") || SameName(name, "SHORTEST.MOD") ||
           SameName(name, "BANG.VOC") || EndsWith(name, ".TIT");
}

} // namespace

int RunCommand(const std::string& command, std::string* output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    size_t n = 0;
    // Drains the pipe to its end even when `output` is null, so the command neither blocks on a
    // full pipe nor loses its reader. Text is appended, so earlier content of `output` stays.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        if (output)
            output->append(buffer, n);
    const int status = pclose(pipe);
    // A command ended by a signal has no exit code and gives -1, the same as a failed popen.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

RunLog ReadFrameLog(const std::string& path) {
    RunLog log;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream s(line);
        if (line.rfind("# ", 0) == 0) {
            std::string hash, word, name;
            uint64_t frame = 0;
            if (s >> hash >> frame >> word && word == "open" && s >> name)
                log.opens.push_back({frame, name});
            continue;
        }
        LogLine l;
        std::string mode, hash, sound;
        if (!(s >> l.frame >> mode >> hash >> l.luma >> l.lit >> l.rms >> l.peak >> sound))
            continue;
        l.text = mode == "text";
        // Read as a string first because the stream would parse the digits as decimal.
        l.hash = std::strtoull(hash.c_str(), nullptr, 16);
        l.sound = std::strtoull(sound.c_str(), nullptr, 16);
        log.lines.push_back(l);
    }
    return log;
}

RunLog RunShow86(const std::string& show86, const std::vector<std::string>& args, uint64_t step) {
    char path[] = "/tmp/orv-frame-log-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return {};
    // mkstemp has created the file to reserve its name; show86 receives the path, not this
    // descriptor.
    close(fd);
    std::string command = Quote(show86) + " --headless --frame-log " + path + " --frame-log-step " +
                          std::to_string(step);
    for (const std::string& a : args)
        command += " " + Quote(a);
    std::string output;
    const int code = RunCommand(command + " < /dev/null", &output);
    RunLog log = ReadFrameLog(path);
    std::remove(path);
    log.exitCode = code;
    log.output = std::move(output);
    return log;
}

uint64_t OpenedAt(const RunLog& log, std::string_view name, uint64_t from) {
    for (const LogOpen& o : log.opens)
        if (o.frame >= from && SameName(o.name, name))
            return o.frame;
    return UINT64_MAX;
}

const LogLine* LineAt(const RunLog& log, uint64_t frame) {
    // Binary search, so lines must ascend by frame. With lines at 0, 10 and 20, frame 15 lands on
    // 20 and gives null. The pointer is into `log` and lasts no longer than its lines.
    const auto it = std::lower_bound(log.lines.begin(), log.lines.end(), frame,
                                     [](const LogLine& l, uint64_t f) { return l.frame < f; });
    return it != log.lines.end() && it->frame == frame ? &*it : nullptr;
}

PartSpan FindPartSpan(const RunLog& log) {
    PartSpan span;
    size_t first = 0;
    while (first < log.opens.size() && StartUpFile(log.opens[first].name))
        ++first;
    if (first == log.opens.size())
        return {};
    span.start = log.opens[first].frame;
    size_t last = first; // one past the part's opens
    while (last < log.opens.size() && !SameName(log.opens[last].name, "FLYING.VOC") &&
           !SameName(log.opens[last].name, "CIRC1.TAC"))
        ++last;
    if (last == log.opens.size())
        return {};
    span.end = log.opens[last].frame;
    // Its own frames begin with the first file after its announcement and title, a module
    // only when nothing else follows (the module ramps up on a black screen); a part that
    // reads nothing more begins once the title screen is over.
    size_t announced = first;
    bool any = false;
    // Keeps the last match, so files read between announcement and title do not count as the
    // part's own.
    for (size_t i = first; i < last; ++i)
        if (AnnouncementFile(log.opens[i].name)) {
            announced = i;
            any = true;
        }
    uint64_t module = 0;
    span.own = 0;
    for (size_t i = any ? announced + 1 : first; i < last && span.own == 0; ++i) {
        if (AnnouncementFile(log.opens[i].name))
            continue;
        if (EndsWith(log.opens[i].name, ".MOD")) {
            if (module == 0)
                module = log.opens[i].frame;
            continue;
        }
        span.own = log.opens[i].frame;
    }
    // With a title opened at 200 and nothing after it, `own` is 380; a module opened at 300 would
    // make it 300.
    if (span.own == 0)
        span.own = module != 0 ? module : log.opens[announced].frame + 180;
    // If the end comes at 250, that 380 is cut to 250, keeping `own` within the span.
    span.own = std::min(span.own, span.end);
    return span;
}

} // namespace review
