// --record: every displayed frame and the sound. A folder gets numbered PNGs and audio.wav; a
// name ending in .mp4 or .mkv becomes a video through ffmpeg (video_recorder.h). Any other file
// name is refused rather than guessed at: the video is H.264 with AAC sound, which MP4 and
// Matroska hold as every player expects, and a container that does not take them would fail
// only after the whole run had been spent.
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "host/formats/png_writer.h"
#include "host/formats/wav_writer.h"
#include "host/outputs/outputs.h"
#include "host/outputs/video_recorder.h"
#include "platform/host_link.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// "x.avi", "clip.webm": a name that ends in an extension names a file, not a folder of frames.
bool NamesAFile(const std::string& path) {
    if (path.ends_with('/'))
        return false;
    const std::string name = fs::path(path).filename().string();
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > 0 && dot + 1 < name.size();
}

class VideoRecording final : public Output {
public:
    explicit VideoRecording(std::string path) : path_(std::move(path)) {}

    std::vector<OutputTarget> Targets() const override {
        return {{"record", path_, OutputTarget::Kind::Video}};
    }
    bool Start(std::string* error) override {
        recorder_ = std::make_unique<VideoRecorder>();
        return recorder_->Start(path_, error);
    }
    bool WantsSound() const override { return true; }
    void Sound(const int16_t* interleaved, size_t frames) override {
        recorder_->AddAudio(interleaved, frames);
    }
    void Frame(uint64_t, Picture& picture) override { recorder_->AddFrame(picture.Get()); }
    bool Finish(std::string* error) override { return !recorder_ || recorder_->Finish(error); }
    void Abandon() override { recorder_.reset(); } // its temporaries go with it

private:
    std::string path_;
    std::unique_ptr<VideoRecorder> recorder_;
};

class FrameFolder final : public Output {
public:
    explicit FrameFolder(std::string folder) : folder_(std::move(folder)) {}

    std::vector<OutputTarget> Targets() const override {
        return {{"record into", folder_, OutputTarget::Kind::Folder}};
    }
    bool Start(std::string* error) override {
        std::error_code ec;
        fs::create_directories(folder_, ec);
        if (ec || !fs::is_directory(folder_, ec)) {
            *error =
                "cannot record into '" + folder_ + "': " + (ec ? ec.message() : "not a folder");
            return false;
        }
        if (access(folder_.c_str(), W_OK | X_OK) != 0) {
            *error = "cannot record into '" + folder_ + "': the folder is not writable";
            return false;
        }
        return audio_.Open((fs::path(folder_) / "audio.wav").string(), pc::kMixRate, error);
    }
    bool WantsSound() const override { return true; }
    void Sound(const int16_t* interleaved, size_t frames) override {
        audio_.Write(interleaved, frames);
    }
    void Frame(uint64_t number, Picture& picture) override {
        if (!fault_.empty())
            return;
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06llu.png",
                      static_cast<unsigned long long>(number));
        const std::string path = (fs::path(folder_) / name).string();
        const pc::FrameImage& f = picture.Get();
        std::string error;
        if (!WritePng(path, f.pixels, f.width, f.height, &error))
            fault_ = "cannot record frame '" + path + "': " + error;
    }
    std::string Fault() const override {
        if (!fault_.empty())
            return fault_;
        return audio_.writeError.empty()
                   ? std::string()
                   : "cannot record the sound into '" + folder_ + "': " + audio_.writeError;
    }
    bool Finish(std::string* error) override { return audio_.Close(error); }
    void Abandon() override {
        std::string ignored;
        if (audio_.writeError.empty())
            audio_.writeError = "abandoned";
        audio_.Close(&ignored);
    }

private:
    std::string folder_;
    WavWriter audio_;
    std::string fault_;
};

} // namespace

std::unique_ptr<Output> MakeRecording(std::string target) {
    if (RecordTargetIsVideo(target))
        return std::make_unique<VideoRecording>(std::move(target));
    return std::make_unique<FrameFolder>(std::move(target));
}

// The checks of a folder to record into, before the run: see CheckOutputs (outputs.cpp).
std::string RecordFolderProblem(const std::string& folder) {
    std::error_code ec;
    if (folder == "-" || (!fs::is_directory(folder, ec) && NamesAFile(folder)))
        return "a video is written as .mp4 or .mkv; for PNG frames and audio.wav name a "
               "folder (with a trailing '/' if its name has a dot)";
    return {};
}

} // namespace host
