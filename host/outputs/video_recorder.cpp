// Video capture through ffmpeg. Frames go to ffmpeg's standard input as raw 720 x 400 BGRA,
// the renderer's own pixels: a text frame as it is, a 640-pixel frame widened to 720 by
// repeating every eighth pixel (copied in runs through a column map made once per frame size,
// no arithmetic per pixel), encoded with a 4:3 display aspect; the audio is kept in a WAV
// beside it and joined at the end, so that neither stream can stall the other.
#include "host/outputs/video_recorder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/host_link.h"

namespace host {

namespace {

// Starts ffmpeg with the options (words without spaces) and then the further arguments (file
// names among them), in a process group of its own: a Ctrl+C at the terminal reaches this
// program, which ends the run and finishes the video, and not the encoder in the middle of it.
// With stdinFd >= 0 that descriptor becomes its standard input. -1 on failure.
pid_t StartFfmpeg(const std::string& ffmpeg, const std::string& options,
                  const std::vector<std::string>& rest, int stdinFd) {
    std::vector<std::string> args{ffmpeg};
    std::istringstream words(options);
    for (std::string word; words >> word;)
        args.push_back(word);
    args.insert(args.end(), rest.begin(), rest.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    if (stdinFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

bool EndedWell(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
                 "record PNG frames and the sound instead: --record DIR (frames and audio.wav)";
        return false;
    }
    path = target;
    videoTemp = target + ".video.mkv.tmp";
    audioTemp = target + ".audio.wav.tmp";
    if (!audio.Open(audioTemp, pc::kMixRate, error))
        return false;
    auto fail = [&](const std::string& message) {
        audio.Close(nullptr);
        std::error_code ec;
        std::filesystem::remove(audioTemp, ec);
        *error = message;
        return false;
    };
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return fail("cannot start ffmpeg: " + std::string(std::strerror(errno)));
    const std::string rate = std::to_string(1'000'000'000ull) + "/" + std::to_string(pc::kFrameNs);
    const std::string size = std::to_string(kVideoWidth) + "x" + std::to_string(kVideoHeight);
    encoder =
        StartFfmpeg(ffmpeg,
                    "-loglevel error -y -f rawvideo -pix_fmt bgra -s " + size + " -r " + rate +
                        " -i - -vf setdar=4/3 -c:v libx264 -preset veryfast -crf 16"
                        " -pix_fmt yuv420p -f matroska",
                    {videoTemp}, fds[0]);
    close(fds[0]);
    // A frame is 1.1 MB: a pipe of 1 MiB (the most a user may ask for) passes it in two turns
    // of each side, where the default 64 KB takes eighteen.
    fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    pipe = encoder < 0 ? nullptr : fdopen(fds[1], "w");
    if (!pipe) {
        close(fds[1]);
        if (encoder >= 0)
            EndedWell(encoder);
        return fail("cannot start ffmpeg");
    }
    line.assign(kVideoWidth * kVideoHeight, 0);
    runs.reserve(kVideoWidth);
    rows.resize(kVideoHeight);
    mappedWidth = mappedHeight = 0;
    active = true;
    return true;
}

// The nearest source column of each video column, as runs of columns that follow each other
// in both, and the nearest source row of each video row.
void VideoRecorder::MapFrameSize(int width, int height) {
    runs.clear();
    for (int x = 0; x < kVideoWidth; ++x) {
        const int from = x * width / kVideoWidth;
        if (!runs.empty() && runs.back().from + runs.back().count == from &&
            runs.back().to + runs.back().count == x)
            ++runs.back().count;
        else
            runs.push_back({x, from, 1});
    }
    for (int y = 0; y < kVideoHeight; ++y)
        rows[static_cast<size_t>(y)] = y * height / kVideoHeight;
    mappedWidth = width;
    mappedHeight = height;
}

void VideoRecorder::AddFrame(const pc::FrameImage& frame) {
    if (!active)
        return;
    if (frame.width == kVideoWidth && frame.height == kVideoHeight) {
        std::fwrite(frame.pixels, sizeof(uint32_t), kVideoWidth * kVideoHeight, pipe);
        return;
    }
    if (frame.width != mappedWidth || frame.height != mappedHeight)
        MapFrameSize(frame.width, frame.height);
    for (int y = 0; y < kVideoHeight; ++y) {
        const uint32_t* src = frame.pixels + rows[static_cast<size_t>(y)] * frame.width;
        uint32_t* out = line.data() + y * kVideoWidth;
        for (const ColumnRun& run : runs)
            std::memcpy(out + run.to, src + run.from, run.count * sizeof(uint32_t));
    }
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
    std::fclose(pipe);
    pipe = nullptr;
    bool ok = EndedWell(encoder);
    encoder = -1;
    // The WAV writer renames its temporary file when closed: write it under our temp name.
    if (!audio.Close(error))
        return false;
    if (ok) {
        const pid_t mux = StartFfmpeg(FindFfmpeg(), "-nostdin -loglevel error -y",
                                      {"-i", videoTemp, "-i", audioTemp, "-map", "0:v", "-map",
                                       "1:a", "-c:v", "copy", "-c:a", "aac", "-b:a", "192k", path},
                                      -1);
        ok = mux >= 0 && EndedWell(mux);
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

// A recording that was started and never finished (the run did not start after all) leaves
// nothing behind.
VideoRecorder::~VideoRecorder() {
    if (!active)
        return;
    std::fclose(pipe);
    EndedWell(encoder);
    audio.Close(nullptr);
    std::error_code ec;
    std::filesystem::remove(videoTemp, ec);
    std::filesystem::remove(audioTemp, ec);
}

} // namespace host
