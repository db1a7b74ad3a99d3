// What both hosts share: the scripted input, the frame limit, shots, recording and the text
// dump. A Session is the pc::Host; the headless host (headless_host.h) is a Session as it
// stands, the window host adds a window, real input and pacing by overriding OnFrame.
#pragma once

#include "host/host_build.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/frame_log.h"
#include "host/options.h"
#include "host/script.h"
#include "host/video_recorder.h"
#include "host/wav_writer.h"
#include "platform/host_link.h"
#include "platform/render.h"

namespace host {

class Session : public pc::Host {
public:
    Session(const HostOptions& options, std::string programName);
    ~Session() override;

    // Loads the script and checks the output paths. On failure returns false with a one-line
    // message in *error, and nothing has been written.
    bool Prepare(std::string* error);

    void FrameDone(uint64_t number) final;
    void Stdout(std::string_view bytes) override;
    void FileOpening(std::string_view name) override;

    // After the program itself has ended (not the host): headless, the last screen stays on
    // for kHoldFrames more frames, in silence, as a DOS monitor kept showing it; shots asked
    // for frames after that get the same picture. The window host leaves the page in the
    // terminal instead. Returns the exit code to report: `code`, or the host's own when a
    // shot or the frame limit ended the hold.
    int HoldFinalPicture(int code);
    void Diagnostic(std::string_view line) override;

    // After the program has ended: the text dump. Returns false with a message on failure.
    bool Finish(std::string* error);

    static constexpr uint64_t kHoldFrames = 211; // 3 seconds at 70.086 Hz

protected:
    // Called at every frame hand-off after the script's input for the next frame has been
    // delivered. May throw pc::ProgramEnd to end the run.
    virtual void OnFrame(uint64_t number) { (void)number; }
    // The finished frame, rendered at most once per hand-off.
    const pc::FrameImage& Picture();
    // True while the host has no audio device of its own pulling the mixer: the sound then
    // follows virtual time, one frame's worth of samples at each hand-off.
    virtual bool PullsAudioPerFrame() const = 0;
    // Called by Finish after the program has ended.
    virtual void OnFinish() {}
    // Mixed audio to the --wav file, if one was asked for.
    void RecordAudio(const int16_t* interleaved, size_t frames);
    const HostOptions& Options() const { return options_; }
    const std::string& ProgramName() const { return programName_; }

private:
    bool PrepareRest(std::string* error);
    void DeliverScript(uint64_t frame);
    void WriteShots(uint64_t number);

    HostOptions options_;
    std::string programName_;
    std::vector<ScriptEvent> events_;
    size_t nextEvent_ = 0;
    std::unique_ptr<pc::FrameImage> frame_;
    uint64_t renderedFrame_ = UINT64_MAX;
    uint64_t currentFrame_ = 0;
    bool recordPngs_ = false;
    std::vector<uint8_t> pendingBreaks_; // keys typed last frame, to come up now
    std::vector<int16_t> audio_;         // one frame of mixed samples
    WavWriter wav_;
    FrameLog frameLog_;
    VideoRecorder video_;
};

} // namespace host
