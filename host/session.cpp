// The part of a host that does not depend on a window: scripted input, frame limit, shots,
// recording and the text dump.
#include "host/session.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "host/png_writer.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/sound.h"

namespace host {

namespace {

// The folder a file is to be written in must exist, so that a run never ends with its
// output half written or missing.
bool ParentExists(const std::string& path) {
    std::error_code ec;
    // Made absolute first, so a bare name such as "dump.txt" gets the current folder as its
    // parent; taken as it stands, its parent path would be empty and the check would fail.
    const std::filesystem::path parent = std::filesystem::absolute(path, ec).parent_path();
    return !ec && std::filesystem::is_directory(parent, ec);
}

// The text goes to a ".tmp" file beside the target, which is then renamed over it, so a failed
// write or rename removes the temporary and leaves an earlier file at `path` as it was. The inner
// block ends the stream's life, and so closes the file, before the rename.
bool WriteTextFile(const std::string& path, const std::string& text, std::string* error) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            std::remove(temp.c_str());
            *error = "cannot write '" + path + "'";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        *error = "cannot write '" + path + "': " + ec.message();
        return false;
    }
    return true;
}

} // namespace

// `audio_` has a fixed size of 2 * 1024 samples and is not resized later: what
// pc::AudioFramesForFrame returns for one hand-off has to fit in it, as FrameDone passes that
// count to the mixer as it is.
Session::Session(const HostOptions& options, std::string programName)
    : options_(options), programName_(std::move(programName)),
      frame_(std::make_unique<pc::FrameImage>()), audio_(2 * 1024) {
    pendingBreaks_.reserve(64);
}

Session::~Session() = default;

// Ends in PrepareRest by either route, so the script's frame 0 is delivered only after the checks
// and opens before it have succeeded. A failure at any step returns at once, with the steps after
// it not tried.
bool Session::Prepare(std::string* error) {
    if (options_.script) {
        ScriptResult script = LoadScript(*options_.script);
        if (!script.error.empty()) {
            *error = script.error;
            return false;
        }
        events_ = std::move(script.events);
    }
    for (const ShotRequest& shot : options_.shots)
        if (!ParentExists(shot.path)) {
            *error = "cannot write shot '" + shot.path + "': its folder does not exist";
            return false;
        }
    if (options_.frameLog && !frameLog_.Open(*options_.frameLog, error))
        return false;
    if (options_.textDump && !ParentExists(*options_.textDump)) {
        *error = "cannot write text dump '" + *options_.textDump + "': its folder does not exist";
        return false;
    }
    if (options_.record) {
        if (RecordTargetIsVideo(*options_.record)) {
            if (!ParentExists(*options_.record)) {
                *error = "cannot record '" + *options_.record + "': its folder does not exist";
                return false;
            }
            return video_.Start(*options_.record, error) && PrepareRest(error);
        }
        std::error_code ec;
        // A folder that is there already is no error here, so recording into an existing one is
        // accepted, and frames with the same names are written again.
        std::filesystem::create_directories(*options_.record, ec);
        if (ec || !std::filesystem::is_directory(*options_.record, ec)) {
            *error = "cannot record into '" + *options_.record + "': not a folder";
            return false;
        }
        recordPngs_ = true;
    }
    return PrepareRest(error);
}

// The last steps of Prepare, shared by the video route and the others. It must run once only:
// DeliverScript moves the script's cursor on.
bool Session::PrepareRest(std::string* error) {
    if (options_.wav && !wav_.Open(*options_.wav, pc::kMixRate, error)) {
        *error = "cannot write '" + *options_.wav + "': " + *error;
        return false;
    }
    DeliverScript(0); // what the script does at frame 0 is there when the program starts
    return true;
}

// Injects the events due up to `frame` and leaves the cursor at the first later one. The list has
// to be in frame order: an event behind a later one waits for it. With events at frames 0, 2 and
// 2, Prepare's call delivers the first and FrameDone(1), which asks for frame 2, delivers the
// other two.
void Session::DeliverScript(uint64_t frame) {
    using Kind = ScriptEvent::Kind;
    while (nextEvent_ < events_.size() && events_[nextEvent_].frame <= frame) {
        const ScriptEvent& e = events_[nextEvent_++];
        switch (e.kind) {
        case Kind::MouseDown: pc::InjectMouseButton(true); break;
        case Kind::MouseUp: pc::InjectMouseButton(false); break;
        case Kind::Move: pc::InjectMouseMotion(e.dx, e.dy); break;
        case Kind::Key:
            pc::InjectKeyDown(e.key.scan, e.key.ascii);
            pendingBreaks_.push_back(e.key.scan); // the key comes up with the next frame
            break;
        case Kind::Hold: pc::InjectKeyDown(e.key.scan, e.key.ascii); break;
        case Kind::Release: pc::InjectKeyUp(e.key.scan); break;
        case Kind::JoyDown: pc::InjectJoystickButton(e.joyButton, true); break;
        case Kind::JoyUp: pc::InjectJoystickButton(e.joyButton, false); break;
        }
    }
}

const pc::FrameImage& Session::Picture() {
    // `renderedFrame_` starts at UINT64_MAX, which matches no real frame, so the first call
    // renders even at frame 0. Shots, video, PNG recording and the frame log then share that one
    // rendering until FrameDone moves `currentFrame_` on.
    if (renderedFrame_ != currentFrame_) {
        pc::RenderFrame(*frame_);
        renderedFrame_ = currentFrame_;
    }
    return *frame_;
}

// A picture that can't be written ends the run: the pc::ProgramEnd with code 1 passes out through
// FrameDone.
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
        // Zero-padded so that names sort in frame order: frame 42 gives "frame-000042.png". Even a
        // 20-digit number fits in the 32 bytes.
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
    if (frameLog_.IsOpen())
        frameLog_.AddAudio(interleaved, frames);
    video_.AddAudio(interleaved, frames);
}

// The order matters. `currentFrame_` is set first because Picture compares against it; sound and
// pictures are put out before the frame limit is tested, so with a limit of 100 frame 100 is still
// recorded; input for the next frame comes last.
void Session::FrameDone(uint64_t number) {
    currentFrame_ = number;
    if (PullsAudioPerFrame()) {
        const size_t frames = pc::AudioFramesForFrame(number);
        if (wav_.IsOpen() || frameLog_.IsOpen() || video_.active) {
            pc::MixAudio(audio_.data(), frames);
            RecordAudio(audio_.data(), frames);
        } else {
            pc::SkipAudio(frames); // no one listens: the voice status moves on all the same
        }
    }
    WriteShots(number);
    // The step must not be zero, as it divides. A step of 10 logs frames 0, 10, 20 and so on.
    if (frameLog_.IsOpen() && number % options_.frameLogStep == 0)
        frameLog_.Write(number, Picture());
    if (options_.frames && number >= *options_.frames)
        throw pc::ProgramEnd{0, "frame " + std::to_string(number) + " displayed: run ended"};
    // Releases go in before the script's next events, so the same key typed in two successive
    // frames comes up before it goes down again. A key typed for frame 5 goes down in FrameDone(4)
    // and comes up in FrameDone(5).
    for (const uint8_t scan : pendingBreaks_)
        pc::InjectKeyUp(scan);
    pendingBreaks_.clear();
    OnFrame(number);
    DeliverScript(number + 1);
}

void Session::Stdout(std::string_view bytes) {
    // The program writes code page 437 with CR LF line ends; the terminal wants UTF-8.
    std::string out;
    // Dropping CR turns CR LF into a plain LF. Line feed, backspace and bell pass through as
    // controls; other bytes are looked up in the table, through uint8_t because a signed char from
    // 0x80 up would give a negative index.
    for (const char c : bytes) {
        if (c == '\r')
            continue;
        if (c == '\n' || c == '\b' || c == '\a')
            out += c;
        else
            pc::AppendUtf8(out, pc::kCp437ToUnicode[static_cast<uint8_t>(c)]);
    }
    std::cout << out;
    // Flushed only when a line has ended; text without one can stay in the buffer until a later
    // line, Diagnostic or Finish flushes it.
    if (out.find('\n') != std::string::npos)
        std::cout.flush();
}

int Session::HoldFinalPicture(int code) {
    if (!options_.headless)
        return code;
    pc::ResetSound(); // the program is gone: nothing plays on
    // A program that ended at frame 100 is held until frame 311. The loop relies on the frame
    // jumps coming back through FrameDone, which is what moves `currentFrame_`.
    const uint64_t last = currentFrame_ + kHoldFrames;
    try {
        while (currentFrame_ < last)
            pc::JumpToNextFrame();
    } catch (const pc::ProgramEnd& end) {
        if (!end.reason.empty())
            std::cerr << programName_ << ": " << end.reason << '\n';
        // The frame limit ends the hold with code 0, so the program's own code stands; a failed
        // shot's 1 replaces it.
        return end.code != 0 ? end.code : code;
    }
    // Shots up to the current frame were WriteShots' work. Those beyond the hold, such as one for
    // frame 400 when it ended at 311, get the last picture now. On failure a non-zero program code
    // is kept, and 0 becomes 1.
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
    std::cout.flush(); // after what the program printed before it
    std::cerr << programName_ << ": " << line << std::endl;
}

// OnFinish comes first, while the outputs are still open. The first output that fails ends the
// function, so `error` carries that one's message.
bool Session::Finish(std::string* error) {
    OnFinish();
    std::cout.flush();
    if (wav_.IsOpen() && !wav_.Close(error))
        return false;
    if (!frameLog_.Close(error))
        return false;
    if (!video_.Finish(error))
        return false;
    if (options_.textDump && !WriteTextFile(*options_.textDump, pc::TextPageUtf8(), error))
        return false;
    return true;
}

} // namespace host
