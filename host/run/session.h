// What both hosts share: the scripted input, the frame limit, shots, recording and the text
// dump. A Session is the pc::Host; the headless host (headless_host.h) is a Session as it
// stands, the window host adds a window, real input and pacing by overriding OnFrame.
#pragma once

#include "host/host_build.h"

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/formats/frame_log.h"
#include "host/formats/script.h"
#include "host/formats/script_writer.h"
#include "host/formats/wav_writer.h"
#include "host/options.h"
#include "host/outputs/video_recorder.h"
#include "platform/host_link.h"
#include "platform/render.h"

namespace host {

// SIGINT and SIGTERM end the run at the next frame hand-off as --frames does, every output
// finished, with the exit code 128 + the signal's number; a second one ends the process at
// once. For the headless host: the window host has its own (the window's quit event).
void InstallStopSignals();

class Session : public pc::Host {
public:
    Session(const HostOptions& options, std::string programName);
    ~Session() override;

    // Loads the script (unless UseScript gave it) and checks the output paths. On failure
    // returns false with a one-line message in *error, and nothing has been written.
    bool Prepare(std::string* error);
    // The script's events, loaded already by the caller (who applied its start line).
    void UseScript(std::vector<ScriptEvent> events);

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
    // A host that plays the sound on a device of its own says so; otherwise, with no file
    // taking the sound, nothing is mixed at all (the sound moves on as if it were).
    virtual bool HearsAudio() const { return false; }
    // The sound follows virtual time: one frame's worth of samples is mixed at each hand-off,
    // recorded, and handed to OnAudio (the window's device plays it).
    virtual void OnAudio(const int16_t* interleaved, size_t frames) {
        (void)interleaved;
        (void)frames;
    }
    // Called by Finish after the program has ended.
    virtual void OnFinish() {}
    // Input into the machine, logged for --save-script: it reaches the program in the frame
    // after the hand-off it is given in.
    void SendMouseButton(bool down);
    void SendMouseMotion(int dx, int dy);
    void SendKeyDown(uint8_t scan, uint8_t ascii);
    void SendKeyUp(uint8_t scan);
    void SendJoystickButton(int button, bool down);
    // Where the program's own text goes: stdout, or stderr when an output is standard output.
    std::ostream& Console() const { return *console_; }
    const HostOptions& Options() const { return options_; }
    const std::string& ProgramName() const { return programName_; }

private:
    bool CheckOutputs(std::string* error);
    bool StartRecording(std::string* error);
    void DeliverScript(uint64_t frame);
    void WriteShots(uint64_t number);
    void RecordAudio(const int16_t* interleaved, size_t frames);
    void Log(LoggedInput entry);
    bool WriteSavedScript(std::string* error);

    HostOptions options_;
    std::string programName_;
    std::vector<ScriptEvent> events_;
    bool scriptGiven_ = false;
    size_t nextEvent_ = 0;
    uint64_t inputFrame_ = 0; // the frame that input given now reaches
    bool displayedAny_ = false;
    InputLog inputLog_;
    std::unique_ptr<pc::FrameImage> frame_;
    uint64_t renderedFrame_ = UINT64_MAX;
    uint64_t currentFrame_ = 0;
    bool recordPngs_ = false;
    std::ostream* console_ = &std::cout;
    std::vector<uint8_t> pendingBreaks_; // keys typed last frame, to come up now
    std::vector<int16_t> audio_;         // one frame of mixed samples
    WavWriter wav_;
    WavWriter recordWav_; // --record DIR: DIR/audio.wav
    FrameLog frameLog_;
    VideoRecorder video_;
};

} // namespace host
