// The part of a host that does not depend on a window: scripted input, frame limit, shots,
// recording and the text dump.
#include "host/run/session.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <unistd.h>

#include "host/formats/png_writer.h"
#include "host/outputs/output_file.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/host_link.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// The signal that asked the run to end, 0 while none has; set by the handler, read at the next
// frame hand-off.
volatile std::sig_atomic_t gStopSignal = 0;

void NoteStopSignal(int signal) { gStopSignal = signal; }

// "x.avi", "clip.webm": a name that ends in an extension names a file, not a folder of frames.
bool NamesAFile(const std::string& path) {
    if (path.ends_with('/'))
        return false;
    const std::string name = fs::path(path).filename().string();
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > 0 && dot + 1 < name.size();
}

} // namespace

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    // A second signal ends the process at once, as it would have without the handler.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

Session::Session(const HostOptions& options, std::string programName)
    : options_(options), programName_(std::move(programName)),
      frame_(std::make_unique<pc::FrameImage>()), audio_(2 * 1024) {
    pendingBreaks_.reserve(64);
}

Session::~Session() = default;

void Session::UseScript(std::vector<ScriptEvent> events) {
    events_ = std::move(events);
    scriptGiven_ = true;
}

bool Session::Prepare(std::string* error) {
    if (options_.script && !scriptGiven_) {
        ScriptResult script = LoadScript(*options_.script);
        if (!script.error.empty()) {
            *error = script.error;
            return false;
        }
        events_ = std::move(script.events);
    }
    if (!CheckOutputs(error))
        return false;
    if (options_.frameLog && !frameLog_.Open(*options_.frameLog, error))
        return false;
    if (options_.saveScript)
        inputLog_.entries.reserve(4096);
    if (options_.record && !StartRecording(error))
        return false;
    if (options_.wav && !wav_.Open(*options_.wav, pc::kMixRate, error))
        return false;
    DeliverScript(0); // what the script does at frame 0 is there when the program starts
    return true;
}

// Every output named on the command line is checked before the run, so that none fails only
// at its end; at most one of them may be standard output, whose text then goes to stderr.
bool Session::CheckOutputs(std::string* error) {
    struct Output {
        std::string what;
        const std::string& path;
    };
    std::vector<Output> outputs;
    for (const ShotRequest& shot : options_.shots)
        outputs.push_back({"write shot", shot.path});
    if (options_.wav)
        outputs.push_back({"write the WAV", *options_.wav});
    if (options_.textDump)
        outputs.push_back({"write text dump", *options_.textDump});
    if (options_.saveScript)
        outputs.push_back({"save the script", *options_.saveScript});
    int onStdout = 0;
    for (const Output& o : outputs) {
        if (const std::string problem = OutputProblem(o.path); !problem.empty()) {
            *error = "cannot " + o.what + " '" + o.path + "': " + problem;
            return false;
        }
        onStdout += IsStandardOutput(o.path) ? 1 : 0;
    }
    if (onStdout > 1) {
        *error = "only one output can go to standard output";
        return false;
    }
    if (onStdout == 1)
        console_ = &std::cerr;
    return true;
}

// --record FILE.mp4|FILE.mkv through ffmpeg, or --record DIR: numbered PNGs and audio.wav.
// Any other file name is refused rather than guessed at: the video is H.264 with AAC sound,
// which MP4 and Matroska hold as every player expects, and a container that does not take
// them would fail only after the whole run had been spent.
bool Session::StartRecording(std::string* error) {
    const std::string& target = *options_.record;
    if (RecordTargetIsVideo(target)) {
        if (const std::string problem = OutputProblem(target); !problem.empty()) {
            *error = "cannot record '" + target + "': " + problem;
            return false;
        }
        return video_.Start(target, error);
    }
    std::error_code ec;
    if (target == "-" || (!fs::is_directory(target, ec) && NamesAFile(target))) {
        *error = "cannot record '" + target +
                 "': a video is written as .mp4 or .mkv; for PNG frames and audio.wav name a "
                 "folder (with a trailing '/' if its name has a dot)";
        return false;
    }
    fs::create_directories(target, ec);
    if (ec || !fs::is_directory(target, ec)) {
        *error = "cannot record into '" + target + "': " + (ec ? ec.message() : "not a folder");
        return false;
    }
    if (access(target.c_str(), W_OK | X_OK) != 0) {
        *error = "cannot record into '" + target + "': the folder is not writable";
        return false;
    }
    recordPngs_ = true;
    return recordWav_.Open((fs::path(target) / "audio.wav").string(), pc::kMixRate, error);
}

void Session::DeliverScript(uint64_t frame) {
    using Kind = ScriptEvent::Kind;
    while (nextEvent_ < events_.size() && events_[nextEvent_].frame <= frame) {
        const ScriptEvent& e = events_[nextEvent_++];
        switch (e.kind) {
        case Kind::MouseDown: SendMouseButton(true); break;
        case Kind::MouseUp: SendMouseButton(false); break;
        case Kind::Move: SendMouseMotion(e.dx, e.dy); break;
        case Kind::Key:
            SendKeyDown(e.key.scan, e.key.ascii);
            pendingBreaks_.push_back(e.key.scan); // the key comes up with the next frame
            break;
        case Kind::Hold: SendKeyDown(e.key.scan, e.key.ascii); break;
        case Kind::Release: SendKeyUp(e.key.scan); break;
        case Kind::JoyDown: SendJoystickButton(e.joyButton, true); break;
        case Kind::JoyUp: SendJoystickButton(e.joyButton, false); break;
        }
    }
}

void Session::Log(LoggedInput entry) {
    if (!options_.saveScript)
        return;
    entry.frame = inputFrame_;
    inputLog_.Add(entry);
}

void Session::SendMouseButton(bool down) {
    pc::InjectMouseButton(down);
    Log({0, down ? LoggedInput::Kind::MouseDown : LoggedInput::Kind::MouseUp});
}

void Session::SendMouseMotion(int dx, int dy) {
    pc::InjectMouseMotion(dx, dy);
    Log({0, LoggedInput::Kind::Move, dx, dy});
}

void Session::SendKeyDown(uint8_t scan, uint8_t ascii) {
    pc::InjectKeyDown(scan, ascii);
    Log({0, LoggedInput::Kind::KeyDown, 0, 0, scan, ascii});
}

void Session::SendKeyUp(uint8_t scan) {
    pc::InjectKeyUp(scan);
    Log({0, LoggedInput::Kind::KeyUp, 0, 0, scan, 0});
}

void Session::SendJoystickButton(int button, bool down) {
    pc::InjectJoystickButton(button, down);
    Log({0, down ? LoggedInput::Kind::JoyDown : LoggedInput::Kind::JoyUp, button});
}

bool Session::WriteSavedScript(std::string* error) {
    ScriptStart start{options_.seed, options_.part, options_.dosArgs};
    std::optional<uint64_t> end;
    if (displayedAny_)
        end = currentFrame_;
    return WriteTextOutput(*options_.saveScript, ScriptText(inputLog_, start, end), error);
}

const pc::FrameImage& Session::Picture() {
    if (renderedFrame_ != currentFrame_) {
        pc::RenderFrame(*frame_);
        renderedFrame_ = currentFrame_;
    }
    return *frame_;
}

void Session::WriteShots(uint64_t number) {
    for (const ShotRequest& shot : options_.shots) {
        if (shot.frame != number)
            continue;
        const pc::FrameImage& f = Picture();
        std::string error;
        if (!WritePng(shot.path, f.pixels, f.width, f.height, &error))
            throw pc::ProgramEnd{1, "cannot write shot '" + shot.path + "': " + error};
    }
    if (video_.active)
        video_.AddFrame(Picture());
    if (recordPngs_) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06llu.png",
                      static_cast<unsigned long long>(number));
        const std::string path = (std::filesystem::path(*options_.record) / name).string();
        const pc::FrameImage& f = Picture();
        std::string error;
        if (!WritePng(path, f.pixels, f.width, f.height, &error))
            throw pc::ProgramEnd{1, "cannot record frame '" + path + "': " + error};
    }
}

void Session::RecordAudio(const int16_t* interleaved, size_t frames) {
    if (wav_.IsOpen())
        wav_.Write(interleaved, frames);
    if (recordWav_.IsOpen())
        recordWav_.Write(interleaved, frames);
    if (frameLog_.IsOpen())
        frameLog_.AddAudio(interleaved, frames);
    video_.AddAudio(interleaved, frames);
}

void Session::FrameDone(uint64_t number) {
    currentFrame_ = number;
    displayedAny_ = true;
    inputFrame_ = number + 1; // what is given now reaches the program in the next frame
    const size_t frames = pc::AudioFramesForFrame(number);
    if (HearsAudio() || wav_.IsOpen() || recordWav_.IsOpen() || frameLog_.IsOpen() ||
        video_.active) {
        pc::MixAudio(audio_.data(), frames);
        RecordAudio(audio_.data(), frames);
        OnAudio(audio_.data(), frames);
    } else {
        pc::SkipAudio(frames); // no one listens: the voice status moves on all the same
    }
    WriteShots(number);
    if (frameLog_.IsOpen() && number % options_.frameLogStep == 0)
        frameLog_.Write(number, Picture());
    if (options_.frames && number >= *options_.frames)
        throw pc::ProgramEnd{0, "frame " + std::to_string(number) + " displayed: run ended"};
    if (const int signal = gStopSignal; signal != 0)
        throw pc::ProgramEnd{128 + signal, std::string(signal == SIGINT ? "SIGINT" : "SIGTERM") +
                                               " after frame " + std::to_string(number) +
                                               ": run ended"};
    for (const uint8_t scan : pendingBreaks_)
        SendKeyUp(scan);
    pendingBreaks_.clear();
    OnFrame(number);
    DeliverScript(number + 1);
}

void Session::Stdout(std::string_view bytes) {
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

int Session::HoldFinalPicture(int code) {
    if (!options_.headless)
        return code;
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
    for (const ShotRequest& shot : options_.shots) {
        if (shot.frame <= currentFrame_)
            continue;
        const pc::FrameImage& f = Picture();
        std::string error;
        if (!WritePng(shot.path, f.pixels, f.width, f.height, &error)) {
            std::cerr << programName_ << ": cannot write shot '" << shot.path << "': " << error
                      << '\n';
            return code != 0 ? code : 1;
        }
    }
    return code;
}

void Session::FileOpening(std::string_view name) {
    if (frameLog_.IsOpen())
        frameLog_.NoteOpen(pc::FrameNumber(), name);
}

void Session::Diagnostic(std::string_view line) {
    console_->flush(); // after what the program printed before it
    std::cerr << programName_ << ": " << line << std::endl;
}

bool Session::Finish(std::string* error) {
    OnFinish();
    console_->flush();
    // Every output is finished even when one of them fails; the first failure is reported.
    bool ok = true;
    auto finish = [&](bool done, const std::string& reason) {
        if (!done && ok)
            *error = reason;
        ok = ok && done;
    };
    std::string reason;
    if (options_.saveScript)
        finish(WriteSavedScript(&reason), reason);
    if (wav_.IsOpen())
        finish(wav_.Close(&reason), reason);
    if (recordWav_.IsOpen())
        finish(recordWav_.Close(&reason), reason);
    finish(frameLog_.Close(&reason), reason);
    finish(video_.Finish(&reason), reason);
    if (options_.textDump)
        finish(WriteTextOutput(*options_.textDump, pc::TextPageUtf8(), &reason), reason);
    return ok;
}

} // namespace host
