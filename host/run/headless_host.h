// The headless host: the virtual PC with no window and no audio device, for recording and for
// tests. Virtual time runs as fast as this computer allows, and the sound follows it exactly:
// one frame's worth of mixed samples at each hand-off. Everything the session keeps (scripted
// input, shots, recording, the WAV file, the text dump) works as it does with the window, and
// after the program has ended its last screen stays on for Session::kHoldFrames frames.
#pragma once

#include "host/host_build.h"

#include "host/run/session.h"

namespace host {

class HeadlessHost : public Session {
public:
    using Session::Session;
};

} // namespace host
