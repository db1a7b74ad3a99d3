#include "host/run/run_loop.h"

#include <iostream>

#include "host/run/stop_signals.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/dos.h"

namespace host {

RunLoop::RunLoop(std::string programName, InputFeed& feed, OutputList& outputs, FrontEnd* frontEnd)
    : programName_(std::move(programName)), feed_(feed), outputs_(outputs), frontEnd_(frontEnd),
      console_(&std::cout), audio_(2 * 1024) {}

// Someone listens when the front end plays the sound or an output keeps it. Decided once, at
// the first frame: a run that skips the mixing skips it throughout (the music stands still).
bool RunLoop::Listening() const {
    if (frontEnd_ && frontEnd_->PlaysSound())
        return true;
    for (const auto& output : outputs_)
        if (output->WantsSound())
            return true;
    return false;
}

void RunLoop::FrameDone(uint64_t number) {
    if (!displayedAny_)
        listening_ = Listening();
    currentFrame_ = number;
    displayedAny_ = true;
    picture_.NewFrame();
    const size_t frames = pc::AudioFramesForFrame(number);
    if (listening_) {
        pc::MixAudio(audio_.data(), frames);
        for (const auto& output : outputs_)
            if (output->WantsSound())
                output->Sound(audio_.data(), frames);
        if (frontEnd_)
            frontEnd_->Play(audio_.data(), frames);
    } else {
        pc::SkipAudio(frames); // no one listens: the voice status moves on all the same
    }
    for (const auto& output : outputs_) {
        output->Frame(number, picture_);
        if (const std::string fault = output->Fault(); !fault.empty()) {
            failed_ = output.get();
            throw pc::ProgramEnd{1, fault};
        }
    }
    if (frontEnd_)
        frontEnd_->Show(number, picture_);
    if (lastFrame_ && number >= *lastFrame_)
        throw pc::ProgramEnd{0, "frame " + std::to_string(number) + " displayed: run ended"};
    if (const int signal = StopSignal(); signal != 0)
        throw pc::ProgramEnd{128 + signal, StopReason(signal, number)};
    feed_.BeginFrame(number + 1);
    if (frontEnd_)
        frontEnd_->Poll(number, feed_);
    for (InputSource* source : sources_)
        source->Poll(number, feed_);
    feed_.DeliverScript(number + 1);
}

void RunLoop::Stdout(std::string_view bytes) {
    if (frontEnd_ && frontEnd_->TakeProgramText(bytes))
        return;
    // The program writes code page 437 with CR LF line ends; the terminal wants UTF-8.
    std::string out;
    for (const char c : bytes) {
        if (c == '\r')
            continue;
        if (c == '\n' || c == '\b' || c == '\a')
            out += c;
        else
            pc::AppendUtf8(out, pc::kCp437ToUnicode[static_cast<uint8_t>(c)]);
    }
    *console_ << out;
    if (out.find('\n') != std::string::npos)
        console_->flush();
}

void RunLoop::FileOpening(std::string_view name) {
    for (const auto& output : outputs_)
        output->FileOpening(pc::FrameNumber(), name);
}

void RunLoop::Diagnostic(std::string_view line) {
    console_->flush(); // after what the program printed before it
    std::cerr << programName_ << ": " << line << std::endl;
}

int RunLoop::Run(const std::function<void()>& program) {
    feed_.DeliverScript(0); // what the script does at frame 0 is there when the program starts
    int code = 0;
    bool programEnded = true; // by itself, not by the host (frame limit, window closed)
    try {
        program();
    } catch (const pc::ProgramEnd& end) {
        code = end.code;
        if (!end.reason.empty()) {
            std::cerr << programName_ << ": " << end.reason << '\n';
            programEnded = false;
        }
    }
    pc::CloseProgramFiles();
    return programEnded && !frontEnd_ ? HoldFinalPicture(code) : code;
}

// The last screen stays on for kHoldFrames more frames, in silence; outputs that asked for
// frames after that get the same picture. Returns the exit code to report: `code`, or the
// host's own when the frame limit, a signal or an output ended the hold.
int RunLoop::HoldFinalPicture(int code) {
    pc::ResetSound(); // the program is gone: nothing plays on
    const uint64_t last = currentFrame_ + kHoldFrames;
    try {
        while (currentFrame_ < last)
            pc::JumpToNextFrame();
    } catch (const pc::ProgramEnd& end) {
        if (!end.reason.empty())
            std::cerr << programName_ << ": " << end.reason << '\n';
        return end.code != 0 ? end.code : code;
    }
    for (const auto& output : outputs_) {
        output->FinalPicture(currentFrame_, picture_);
        if (const std::string fault = output->Fault(); !fault.empty()) {
            failed_ = output.get();
            std::cerr << programName_ << ": " << fault << '\n';
            return code != 0 ? code : 1;
        }
    }
    return code;
}

int RunLoop::Finish(int code) {
    if (frontEnd_)
        frontEnd_->Leave(*console_);
    console_->flush();
    // Every output is finished even when one of them fails; the first failure is told. The one
    // that ended the run is abandoned: what it wrote is not complete.
    bool ok = true;
    for (const auto& output : outputs_) {
        if (output.get() == failed_) {
            output->Abandon();
            continue;
        }
        std::string error;
        if (!output->Finish(&error) && ok) {
            std::cerr << programName_ << ": " << error << '\n';
            ok = false;
        }
    }
    return !ok && code == 0 ? 1 : code;
}

} // namespace host
