// Which of the machine's frames the browser's page shows at its display's refreshes
// (host/frontends/web.h), whatever their rate: frame n, due at `due` by wall time, waits for
// the first refresh at or after that time; it is shown there unless frame n + 1 is due by then
// too, in which case its present is dropped (never its time: the machine runs on at once to the
// newer frame, which that refresh shows). Times in milliseconds of one clock.
#pragma once

#include "host/host_build.h"

namespace host {

enum class AtRefresh {
    Wait, // the frame is not due yet: wait for the next refresh
    Show, // shown at this refresh
    Drop, // the next frame is due by this refresh too: it is shown instead
};

inline AtRefresh FrameAtRefresh(double refresh, double due, double frameMs) {
    if (refresh < due)
        return AtRefresh::Wait;
    return refresh >= due + frameMs ? AtRefresh::Drop : AtRefresh::Show;
}

} // namespace host
