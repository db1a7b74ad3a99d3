// --record: every displayed frame and the sound. A folder gets numbered PNGs and audio.wav; a
// name ending in .mp4 or .mkv becomes a video through ffmpeg (video_recorder.h). Any other file
// name is refused rather than guessed at: the video is H.264 with AAC sound, which MP4 and
// Matroska hold as every player expects, and a container that does not take them would fail
// only after the whole run had been spent.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <unistd.h>

#include "host/formats/png_writer.h"
#include "host/formats/wav_writer.h"
#include "host/outputs/outputs.h"
#include "host/outputs/video_recorder.h"
#include "platform/host_link.h"

namespace host {

namespace {

namespace fs = std::filesystem;

} // namespace

bool RecordingWrites(const std::string& name);

namespace {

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
    std::string Fault() const override {
        return !recorder_ || recorder_->fault.empty()
                   ? std::string()
                   : "cannot record '" + path_ + "': " + recorder_->fault;
    }
    bool Finish(std::string* error) override { return !recorder_ || recorder_->Finish(error); }
    void Abandon() override { recorder_.reset(); } // its temporaries go with it

private:
    std::string path_;
    std::unique_ptr<VideoRecorder> recorder_;
};

class FrameFolder final : public Output {
public:
    FrameFolder(std::string folder, bool overwrite)
        : folder_(std::move(folder)), overwrite_(overwrite) {}

    std::vector<OutputTarget> Targets() const override {
        return {{"record into", folder_, OutputTarget::Kind::Folder, overwrite_}};
    }
    bool Start(std::string* error) override {
        std::error_code ec;
        if (overwrite_ && !RemoveEarlierRecording(error))
            return false;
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
    // The frames and the sound of an earlier recording, and nothing else of the folder's.
    bool RemoveEarlierRecording(std::string* error) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder_, ec)) {
            if (!RecordingWrites(entry.path().filename().string()))
                continue;
            if (!fs::remove(entry.path(), ec) && ec) {
                *error = "cannot remove '" + entry.path().string() + "': " + ec.message();
                return false;
            }
        }
        return true;
    }

    std::string folder_;
    bool overwrite_;
    WavWriter audio_;
    std::string fault_;
};

} // namespace

std::unique_ptr<Output> MakeRecording(std::string target, bool overwrite) {
    if (RecordTargetIsVideo(target))
        return std::make_unique<VideoRecording>(std::move(target));
    return std::make_unique<FrameFolder>(std::move(target), overwrite);
}

// The names a recording into a folder writes there: frame-NNNNNN.png (six digits or more)
// and audio.wav.
bool RecordingWrites(const std::string& name) {
    if (name == "audio.wav")
        return true;
    constexpr std::string_view kPrefix = "frame-", kSuffix = ".png";
    if (name.size() < kPrefix.size() + 6 + kSuffix.size() || !name.starts_with(kPrefix) ||
        !name.ends_with(kSuffix))
        return false;
    const std::string digits =
        name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    return std::all_of(digits.begin(), digits.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The checks of a folder to record into, before the run: see CheckOutputs (outputs.cpp). A
// folder that holds frames of an earlier recording is refused: a shorter run would leave the
// old run's last frames beside its own.
std::string RecordFolderProblem(const std::string& folder, bool overwrite) {
    std::error_code ec;
    if (folder == "-" || (!fs::is_directory(folder, ec) && NamesAFile(folder)))
        return "a video is written as .mp4 or .mkv; for PNG frames and audio.wav name a "
               "folder (with a trailing '/' if its name has a dot)";
    if (overwrite)
        return {};
    size_t earlier = 0;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        earlier += RecordingWrites(entry.path().filename().string()) ? 1 : 0;
    if (earlier > 0)
        return "it holds an earlier recording (" + std::to_string(earlier) +
               " frames and sound files): name a new or empty folder, or give --overwrite to "
               "remove them first";
    return {};
}

} // namespace host
