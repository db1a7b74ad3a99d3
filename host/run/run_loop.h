// The host as one loop of parts: at every frame hand-off of the virtual PC,
//
//   the frame's sound is mixed (only when someone listens) and given to the outputs and the
//   front end; the frame goes to the outputs, then to the front end, which shows it when it is
//   due; the run ends here when its last frame (--frames, a script's end) has been shown, when
//   a stop signal came, or when an output failed; then the input of the next frame: what is due
//   from earlier input, the front end's, the pilots', the script's.
//
// A RunLoop is the machine's pc::Host. HostMain (host_main.h) builds one from the command line;
// a tool builds one of its own parts (a pilot as an input source, a bench as an output) and
// runs the program on the machine with it.
#pragma once

#include "host/host_build.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/frontends/front_end.h"
#include "host/outputs/output.h"
#include "host/run/input_feed.h"
#include "host/run/picture.h"
#include "platform/host_link.h"

namespace host {

// A tool's source of input (a pilot, a soak test's monkey): at the hand-off of frame `number`,
// input for the next frame. May end the run by throwing pc::ProgramEnd.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Poll(uint64_t number, InputFeed& feed) = 0;
};

class RunLoop final : public pc::Host {
public:
    // Headless (no front end), when the program ends its last screen stays on for
    // kHoldFrames more frames, in silence, as a DOS monitor kept showing it.
    static constexpr uint64_t kHoldFrames = 211; // 3 seconds at 70.086 Hz

    RunLoop(std::string programName, InputFeed& feed, OutputList& outputs,
            FrontEnd* frontEnd = nullptr);

    void AddSource(InputSource* source) { sources_.push_back(source); }
    // The run ends once frame `frame` has been displayed.
    void EndAfter(std::optional<uint64_t> frame) { lastFrame_ = frame; }
    // Where the program's own text goes: stdout, or stderr when an output is standard output.
    void SetConsole(std::ostream* console) { console_ = console; }
    std::ostream& Console() const { return *console_; }

    void FrameDone(uint64_t number) override;
    void Stdout(std::string_view bytes) override;
    void FileOpening(std::string_view name) override;
    void Diagnostic(std::string_view line) override;

    // Runs `program` on the machine, powered on by the caller, and returns its exit code; the
    // reason of an end by the host (a frame limit, a signal, a closed window, a failed output)
    // is told on stderr. Headless, an end by the program itself is followed by the hold.
    int Run(const std::function<void()>& program);
    // After the run: the front end leaves, every output is finished (the first failure told);
    // returns the exit code for the process.
    int Finish(int code);

    bool DisplayedAny() const { return displayedAny_; }
    uint64_t CurrentFrame() const { return currentFrame_; }

private:
    int HoldFinalPicture(int code);
    bool Listening() const;

    std::string programName_;
    InputFeed& feed_;
    OutputList& outputs_;
    FrontEnd* frontEnd_;
    std::vector<InputSource*> sources_;
    std::optional<uint64_t> lastFrame_;
    std::ostream* console_;
    Picture picture_;
    std::vector<int16_t> audio_; // one frame of mixed samples
    uint64_t currentFrame_ = 0;
    bool displayedAny_ = false;
    bool listening_ = false;
    Output* failed_ = nullptr; // the output whose fault ended the run
};

} // namespace host
