// The present log (--present-log): the window's own timing, one line per frame, so that a
// bench or a viewer can see how the window kept its pace and where the sound stood.
//
//   # frame due_us start_us end_us shown queued_before_block sound_behind
//   # opened_us OPENED first_present_us FIRST path PATH...
//   FRAME DUE START END SHOWN QUEUED BEHIND
//
// Times are microseconds of the steady clock: when the frame was due, when its present began and
// ended. SHOWN: 0 skipped as late, 1 presented, 2 unchanged (not drawn again), 3 the window not
// visible, 4 passed over in fast forward (which shows a picture a frame of wall time). QUEUED:
// stereo frames in the sound device's queue before this frame's block was added; BEHIND: how
// far the device's playing is behind the start of this frame's sound, in frames.
#pragma once

#include "host/host_build.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace host {

enum class Shown : int { Late = 0, Presented = 1, Unchanged = 2, NotVisible = 3, FastForward = 4 };

struct PresentRecord {
    uint64_t frame = 0;
    long long dueUs = 0, startUs = 0, endUs = 0;
    Shown shown = Shown::Presented;
    uint32_t queuedBeforeBlock = 0;
    long long soundBehind = 0;

    bool operator==(const PresentRecord&) const = default;
};

// When the window opened, when its first picture was presented, how it draws.
struct PresentLogStart {
    long long openedUs = 0, firstPresentUs = 0;
    std::string path;

    bool operator==(const PresentLogStart&) const = default;
};

inline constexpr char kPresentLogHeader[] =
    "# frame due_us start_us end_us shown queued_before_block sound_behind\n";

// One line, with its line end, into `out` (no allocation); returns its length.
size_t FormatPresentRecord(const PresentRecord& record, char* out, size_t size);
std::string FormatPresentLogStart(const PresentLogStart& start);

struct PresentLog {
    PresentLogStart start;
    bool started = false; // the start line was there
    std::vector<PresentRecord> records;
};

// Reads a present log; false with "line N: ..." in *error on a line it cannot read.
bool ParsePresentLog(std::istream& in, PresentLog* log, std::string* error);

} // namespace host
