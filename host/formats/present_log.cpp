/*
 * Turns frame timing records into text lines and reads such lines back into a PresentLog. The
 * reader tells the start line from other '#' lines by its prefix and stops at the first line it
 * cannot read; records accepted before that stay in the log.
 */
#include "host/formats/present_log.h"

#include <cstdio>
#include <sstream>

namespace host {

size_t FormatPresentRecord(const PresentRecord& r, char* out, size_t size) {
    const int n = std::snprintf(
        out, size, "%llu %lld %lld %lld %d %u %lld\n", static_cast<unsigned long long>(r.frame),
        r.dueUs, r.startUs, r.endUs, static_cast<int>(r.shown), r.queuedBeforeBlock, r.soundBehind);
    // snprintf returns the length the whole line would have had, so a line that was cut is counted
    // as the size - 1 characters actually stored.
    return n < 0 ? 0 : std::min(static_cast<size_t>(n), size - 1);
}

std::string FormatPresentLogStart(const PresentLogStart& start) {
    return "# opened_us " + std::to_string(start.openedUs) + " first_present_us " +
           std::to_string(start.firstPresentUs) + " path " + start.path + "\n";
}

bool ParsePresentLog(std::istream& in, PresentLog* log, std::string* error) {
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.rfind("# opened_us ", 0) == 0) {
            std::istringstream f(line.substr(2));
            std::string opened, first, path;
            f >> opened >> log->start.openedUs >> first >> log->start.firstPresentUs >> path;
            if (!f || first != "first_present_us" || path != "path") {
                *error = "line " + std::to_string(number) + ": not a start line";
                return false;
            }
            // The path runs to the end of the line, inner blanks included; only the blanks before
            // it are skipped.
            std::getline(f >> std::ws, log->start.path);
            log->started = true;
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream f(line);
        PresentRecord r;
        int shown = 0;
        f >> r.frame >> r.dueUs >> r.startUs >> r.endUs >> shown >> r.queuedBeforeBlock >>
            r.soundBehind;
        if (!f || shown < 0 || shown > static_cast<int>(Shown::FastForward)) {
            *error = "line " + std::to_string(number) + ": not a frame line";
            return false;
        }
        r.shown = static_cast<Shown>(shown);
        log->records.push_back(r);
    }
    return true;
}

} // namespace host
