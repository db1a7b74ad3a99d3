// Video capture through ffmpeg. Frames go to ffmpeg's standard input as raw 720 x 400 BGRA
// (the 640-pixel modes widened to 720 by repeating every eighth pixel), encoded with a 4:3
// display aspect; the audio is kept in a WAV beside it and joined at the end, so that neither
// stream can stall the other.
#include "host/video_recorder.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/clock.h"
#include "platform/host_link.h"

namespace host {

namespace {

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (const char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

} // namespace

std::string FindFfmpeg() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::filesystem::path candidate =
            std::filesystem::path(dir.empty() ? "." : dir) / "ffmpeg";
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate.string();
    }
    return {};
}

bool VideoRecorder::Start(const std::string& target, std::string* error) {
    const std::string ffmpeg = FindFfmpeg();
    if (ffmpeg.empty()) {
        *error = "recording a video needs ffmpeg, which is not installed (apt-get install ffmpeg); "
                 "record PNG frames and a WAV instead: --record DIR --wav FILE";
        return false;
    }
    path = target;
    videoTemp = target + ".video.mkv.tmp";
    audioTemp = target + ".audio.wav.tmp";
    if (!audio.Open(audioTemp, pc::kMixRate, error))
        return false;
    const std::string command =
        Quote(ffmpeg) + " -loglevel error -y -f rawvideo -pix_fmt bgra -s 720x400 -r " +
        std::to_string(1'000'000'000ull) + "/" + std::to_string(pc::kFrameNs) +
        " -i - -vf setdar=4/3 -c:v libx264 -preset veryfast -crf 16 -pix_fmt yuv420p -f matroska " +
        Quote(videoTemp);
    pipe = popen(command.c_str(), "w");
    if (!pipe) {
        *error = "cannot start ffmpeg";
        return false;
    }
    line.assign(720 * 400, 0);
    active = true;
    return true;
}

void VideoRecorder::AddFrame(const pc::FrameImage& frame) {
    if (!active)
        return;
    const uint32_t* src = frame.pixels;
    if (frame.width == 720) {
        std::fwrite(src, sizeof(uint32_t), 720 * 400, pipe);
        return;
    }
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 720; ++x)
            line[y * 720 + x] = src[y * frame.width + x * frame.width / 720];
    std::fwrite(line.data(), sizeof(uint32_t), line.size(), pipe);
}

void VideoRecorder::AddAudio(const int16_t* interleaved, size_t frames) {
    if (active)
        audio.Write(interleaved, frames);
}

bool VideoRecorder::Finish(std::string* error) {
    if (!active)
        return true;
    active = false;
    const int status = pclose(pipe);
    pipe = nullptr;
    // The WAV writer renames its temporary file when closed: write it under our temp name.
    if (!audio.Close(error))
        return false;
    bool ok = status == 0;
    if (ok) {
        const std::string command =
            Quote(FindFfmpeg()) + " -loglevel error -y -i " + Quote(videoTemp) + " -i " +
            Quote(audioTemp) + " -map 0:v -map 1:a -c:v copy -c:a aac -b:a 192k " + Quote(path);
        ok = std::system(command.c_str()) == 0;
    }
    std::error_code ec;
    std::filesystem::remove(videoTemp, ec);
    std::filesystem::remove(audioTemp, ec);
    if (!ok) {
        std::filesystem::remove(path, ec);
        *error = "ffmpeg could not write '" + path + "'";
    }
    return ok;
}

VideoRecorder::~VideoRecorder() {
    if (pipe)
        pclose(pipe);
}

} // namespace host
