// --frame-log FILE: a line per displayed frame (or every Nth) and the files opened.
#include "host/formats/frame_log.h"
#include "host/outputs/output_file.h"
#include "host/outputs/outputs.h"

namespace host {

namespace {

// Turns the run's callbacks into text lines: sound is fed to log_, which also formats the frame
// lines, and file openings get lines of their own in the order the calls arrive.
class FrameLogOutput final : public Output {
public:
    FrameLogOutput(std::string path, uint64_t step) : path_(std::move(path)), step_(step) {}

    std::vector<OutputTarget> Targets() const override { return {{"write the frame log", path_}}; }
    bool Start(std::string* error) override {
        if (!file_.Open(path_, "the frame log", error))
            return false;
        // The minus one keeps the string's closing zero byte out of the file.
        file_.Write(kFrameLogHeader, sizeof kFrameLogHeader - 1);
        file_.Flush(); // the first line at once: a place that takes nothing fails now
        *error = file_.Fault();
        return error->empty();
    }
    bool WantsSound() const override { return true; }
    // Runs for skipped frames too: step_ thins the lines, not the sound handed to log_.
    void Sound(const int16_t* interleaved, size_t frames) override {
        log_.AddAudio(interleaved, frames);
    }
    void Frame(uint64_t number, Picture& picture) override {
        // With step_ 10, frames 0, 10 and 20 get a line and 11 does not. step_ is a divisor, so it
        // must not be zero.
        if (number % step_ != 0)
            return;
        char line[160];
        // FormatFrame's result is used as the byte count, so it must not exceed the size of line.
        file_.Write(line, log_.FormatFrame(number, picture.Get(), line, sizeof line));
    }
    void FileOpening(uint64_t frame, std::string_view name) override {
        char line[256];
        file_.Write(line, FormatFileOpen(frame, name, line, sizeof line));
    }
    std::string Fault() const override { return file_.Fault(); }
    bool Finish(std::string* error) override { return file_.Close(error); }
    void Abandon() override { file_.Abandon(); }

private:
    std::string path_;
    uint64_t step_;
    OutputStream file_;
    FrameLog log_;
};

} // namespace

std::unique_ptr<Output> MakeFrameLog(std::string path, uint64_t step) {
    return std::make_unique<FrameLogOutput>(std::move(path), step);
}

} // namespace host
