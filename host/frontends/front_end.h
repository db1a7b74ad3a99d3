// Where the viewer meets the run: a front end shows each frame, plays its sound, holds the run
// to wall time and takes the viewer's input. Three kinds: the window (window.h), the terminal
// (terminal.h), and none, for a headless run, which goes as fast as this computer allows and
// keeps its frames and sound only in the outputs.
//
// At each frame hand-off the run loop gives the front end the frame's sound (Play), then the
// finished frame (Show: drawn when it is due, which is where the run waits for wall time), then
// asks for the viewer's input for the next frame (Poll). Either may end the run by throwing
// pc::ProgramEnd (the window closed, the terminal gone).
#pragma once

#include "host/host_build.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "host/options.h"
#include "host/run/input_feed.h"
#include "host/run/picture.h"

namespace host {

class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    virtual FrontEndKind Kind() const = 0;
    // Takes over the window or the terminal. False with a one-line message.
    virtual bool Open(std::string* error) = 0;
    // Whether it plays the sound (the machine then mixes it whatever the outputs want).
    virtual bool PlaysSound() const { return false; }
    virtual void Play(const int16_t* interleaved, size_t frames) {
        (void)interleaved;
        (void)frames;
    }
    virtual void Show(uint64_t number, Picture& picture) = 0;
    virtual void Poll(uint64_t number, InputFeed& feed) = 0;
    // Text the program writes to DOS standard output: true when the front end keeps it (the
    // terminal, whose screen shows the page), false to have it written to the console.
    virtual bool TakeProgramText(std::string_view bytes) {
        (void)bytes;
        return false;
    }
    // The run is over: the window closes, the terminal is given back; the last text page is
    // left on the console, as a DOS monitor kept showing it.
    virtual void Leave(std::ostream& console) = 0;
};

} // namespace host
