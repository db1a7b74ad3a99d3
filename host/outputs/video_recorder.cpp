// Video capture through ffmpeg. Frames go to ffmpeg's standard input at 720 x 400 in the
// encoder's own YUV 4:2:0 (host/formats/yuv420.h): a text frame as it is, a 640-pixel frame
// widened to 720 by repeating every eighth pixel (copied in runs through a column map made
// once per frame size, no arithmetic per pixel). The conversion is made here, sixteen pixels
// at a time, because ffmpeg's own from RGB takes one thread 1 to 2 ms a frame, as long as the
// encoding itself, and the pipe then carries 432 KB a frame instead of 1.15 MB. Encoded with
// a 4:3 display aspect. The sound goes to an ffmpeg of its own, encoded to AAC as it comes,
// through a pipe of its own, so that neither stream can stall the other nor the sound's
// encoding wait for the end; the two files are joined at the end, copied as they are (the
// sound through an MP4 file, which keeps the encoder's delay, so that an MP4 video starts its
// sound with its first frame as when it was encoded in the join).
#include "host/outputs/video_recorder.h"

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "host/formats/yuv420.h"
#include "host/outputs/output_file.h"
#include "platform/clock.h"
#include "platform/host_link.h"

namespace host {

namespace {

// H.264 as x264 makes it fastest: its "ultrafast" preset, at a quality (constant rate factor
// 20) that measures as close to the picture as "veryfast" at 16 did (45.7 dB against 45.1
// over the tour's first 3000 frames), in 1.6 times the bytes, three to four times as fast. At
// 400 lines a frame has 25 rows of macroblocks, and each of x264's frame threads waits for
// the rows above it in the frame before: past four threads they wait more than they work, the
// more so on a busy machine (the tour at load 14: 6.3 s with 4 threads, 9.5 s with its own
// count of 22).
constexpr const char* kX264 = "-preset ultrafast -crf 20 -threads 4";

// Starts ffmpeg with the options (words without spaces) and then the further arguments (file
// names among them), in a process group of its own: a Ctrl+C at the terminal reaches this
// program, which ends the run and finishes the video, and not the encoder in the middle of it.
// With stdinFd >= 0 that descriptor becomes its standard input, with stderrFd >= 0 its standard
// error. -1 on failure.
pid_t StartFfmpeg(const std::string& ffmpeg, const std::string& options,
                  const std::vector<std::string>& rest, int stdinFd, int stderrFd = -1) {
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
    if (stderrFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stderrFd, STDERR_FILENO);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

bool EndedWell(pid_t pid, int* exitStatus = nullptr) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    if (exitStatus)
        *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Starts ffmpeg reading from a pipe of `pipeBytes` (0: the system's own size) into `output`;
// the pipe's writing end in *in. False when either cannot be made.
bool StartEncoder(const std::string& ffmpeg, const std::string& options, const std::string& output,
                  int pipeBytes, int stderrFd, std::FILE** in, pid_t* pid) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    *pid = StartFfmpeg(ffmpeg, options, {output}, fds[0], stderrFd);
    close(fds[0]);
    if (pipeBytes > 0)
        fcntl(fds[1], F_SETPIPE_SZ, pipeBytes);
    *in = *pid < 0 ? nullptr : fdopen(fds[1], "w");
    if (*in)
        return true;
    close(fds[1]);
    if (*pid >= 0)
        EndedWell(*pid);
    *pid = -1;
    return false;
}

// Ends an encoder's input and waits for it; true when it finished its file.
bool EndEncoder(std::FILE*& in, pid_t& pid, int* exitStatus = nullptr) {
    bool ok = true;
    if (in)
        ok = std::fclose(in) == 0;
    in = nullptr;
    if (pid >= 0)
        ok = EndedWell(pid, exitStatus) && ok;
    pid = -1;
    return ok;
}

// The container a name asks for: MP4 or Matroska (the only two a recording takes).
const char* ContainerOf(const std::string& path) {
    const std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    return ext == ".mkv" || ext == ".MKV" || ext == ".Mkv" ? "matroska" : "mp4";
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
    // Temporaries of this process's own beside the target, the joined file among them, which
    // is renamed to the target only when complete.
    joinTemp = TemporaryName(target);
    videoTemp = joinTemp + "-video";
    audioTemp = joinTemp + "-audio";
    fault.clear();
    // The encoders' messages come into a pipe of ours, read as they come: the last line says
    // why an encoder ended, in the one line that tells the run's end.
    int err[2];
    if (pipe2(err, O_CLOEXEC | O_NONBLOCK) != 0) {
        *error = "cannot start ffmpeg: " + std::string(std::strerror(errno));
        return false;
    }
    messages = err[0];
    messagesIn = err[1];
    const std::string rate = std::to_string(1'000'000'000ull) + "/" + std::to_string(pc::kFrameNs);
    const std::string size = std::to_string(kVideoWidth) + "x" + std::to_string(kVideoHeight);
    const char* samples = std::endian::native == std::endian::little ? "s16le" : "s16be";
    // A frame is 432 KB: a pipe of 1 MiB (the most a user may ask for) holds two, where the
    // default 64 KB takes seven turns of each side for one.
    if (!StartEncoder(ffmpeg,
                      "-loglevel error -y -f rawvideo -pix_fmt yuv420p -s " + size + " -r " + rate +
                          " -i - -vf setdar=4/3 -c:v libx264 " + kX264 +
                          " -pix_fmt yuv420p -f matroska",
                      videoTemp, 1 << 20, err[1], &pipe, &encoder) ||
        !StartEncoder(ffmpeg,
                      std::string("-loglevel error -y -f ") + samples + " -ar " +
                          std::to_string(pc::kMixRate) + " -ac 2 -i - -c:a aac -b:a 192k -f mp4",
                      audioTemp, 0, err[1], &audioPipe, &audioEncoder)) {
        Abandon();
        *error = "cannot start ffmpeg: " + std::string(std::strerror(errno));
        return false;
    }
    active = true;
    return true;
}

// What the encoders said since the last look, its last line kept.
void VideoRecorder::ReadMessages() {
    if (messages < 0)
        return;
    char buffer[512];
    for (ssize_t n; (n = read(messages, buffer, sizeof buffer)) > 0;) {
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c == '\n' || c == '\r') {
                if (!current.empty())
                    lastMessage.swap(current);
                current.clear();
            } else if (current.size() < 300) {
                current += c;
            }
        }
    }
}

// "ffmpeg ended: its last line" when an encoder ended before its input did.
void VideoRecorder::NoteEncoderEnd() {
    if (!fault.empty())
        return;
    int status = 0;
    EndEncoder(pipe, encoder, &status);
    EndEncoder(audioPipe, audioEncoder);
    ReadMessages();
    if (!current.empty())
        lastMessage.swap(current);
    fault = "ffmpeg ended: " +
            (lastMessage.empty() ? "exit status " + std::to_string(status) : lastMessage);
}

// Both encoders stopped where they are, their files removed.
void VideoRecorder::Abandon() {
    active = false;
    EndEncoder(pipe, encoder);
    EndEncoder(audioPipe, audioEncoder);
    for (int* fd : {&messages, &messagesIn})
        if (*fd >= 0)
            close(*fd);
    messages = messagesIn = -1;
    std::error_code ec;
    for (const std::string& temp : {videoTemp, audioTemp, joinTemp})
        if (!temp.empty())
            std::filesystem::remove(temp, ec);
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

const uint8_t* VideoRecorder::PackFrame(const pc::FrameImage& frame) {
    line.resize(size_t{kVideoWidth} * kVideoHeight); // sized once: nothing is allocated per frame
    packed.resize(Yuv420Bytes(kVideoWidth, kVideoHeight));
    rows.resize(kVideoHeight);
    const uint32_t* picture = frame.pixels;
    if (frame.width != kVideoWidth || frame.height != kVideoHeight) {
        if (frame.width != mappedWidth || frame.height != mappedHeight)
            MapFrameSize(frame.width, frame.height);
        for (int y = 0; y < kVideoHeight; ++y) {
            const uint32_t* src = frame.pixels + rows[static_cast<size_t>(y)] * frame.width;
            uint32_t* out = line.data() + y * kVideoWidth;
            for (const ColumnRun& run : runs)
                std::memcpy(out + run.to, src + run.from, run.count * sizeof(uint32_t));
        }
        picture = line.data();
    }
    ToYuv420(picture, kVideoWidth, kVideoHeight, packed.data());
    return packed.data();
}

// A write that fails is an encoder that ended (a full disk, say): the recording's fault.
void VideoRecorder::AddFrame(const pc::FrameImage& frame) {
    if (!active || !fault.empty())
        return;
    const uint8_t* bytes = PackFrame(frame);
    if (std::fwrite(bytes, 1, packed.size(), pipe) != packed.size())
        NoteEncoderEnd();
    else
        ReadMessages();
}

void VideoRecorder::AddAudio(const int16_t* interleaved, size_t frames) {
    if (active && fault.empty() &&
        std::fwrite(interleaved, 2 * sizeof(int16_t), frames, audioPipe) != frames)
        NoteEncoderEnd();
}

bool VideoRecorder::Finish(std::string* error) {
    if (!active)
        return true;
    int status = 0;
    const bool videoOk = EndEncoder(pipe, encoder, &status);
    bool ok = EndEncoder(audioPipe, audioEncoder) && videoOk;
    if (ok) {
        const pid_t mux = StartFfmpeg(FindFfmpeg(), "-nostdin -loglevel error -y",
                                      {"-i", videoTemp, "-i", audioTemp, "-map", "0:v", "-map",
                                       "1:a", "-c", "copy", "-f", ContainerOf(path), joinTemp},
                                      -1, messagesIn);
        ok = mux >= 0 && EndedWell(mux, &status);
    }
    ok = ok && std::rename(joinTemp.c_str(), path.c_str()) == 0;
    ReadMessages();
    if (!current.empty())
        lastMessage.swap(current);
    Abandon();
    if (!ok)
        *error = "cannot record '" + path + "': ffmpeg ended: " +
                 (lastMessage.empty() ? "exit status " + std::to_string(status) : lastMessage);
    return ok;
}

// A recording that was started and never finished (the run did not start after all) leaves
// nothing behind.
VideoRecorder::~VideoRecorder() {
    if (active)
        Abandon();
}

} // namespace host
