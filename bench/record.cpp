// orv_bench --record: the README's recording command, `show86 --headless /SB --script
// build/tour.txt --record tour.mp4`, timed from its start to its exit (the encoding and the
// joining of picture and sound included), beside the same run with no output at all (the
// machine's own share). show86 runs as its own process, as a user runs it; the demo time is
// the video's frames at 70.086 Hz. The load average beside each line tells a quiet machine's
// figure from a busy one's.
#include "bench/record.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/clock.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double LoadAverage() {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

// Runs show86 with these arguments, its output into `log`; the wall time, or a negative
// number when it failed.
double TimeShow86(const std::vector<std::string>& options, const fs::path& log) {
    std::vector<std::string> args = {ORV_SHOW86, "--headless", "--data", ORV_DATA_DIR};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const Clock::time_point start = Clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// The video stream's frames, as ffprobe counts them; 0 when it cannot.
long VideoFrames(const fs::path& video) {
    const std::string command = "ffprobe -v error -select_streams v -count_packets -show_entries "
                                "stream=nb_read_packets -of csv=p=0 '" +
                                video.string() + "'";
    FILE* probe = popen(command.c_str(), "r");
    if (!probe)
        return 0;
    long frames = 0;
    if (std::fscanf(probe, "%ld", &frames) != 1)
        frames = 0;
    pclose(probe);
    return frames;
}

struct Kind {
    const char* name;
    std::vector<std::string> options; // after --headless --data DIR
};

} // namespace

int RunRecordBench(const std::vector<std::string>& args) {
    int runs = 3;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--runs" && i + 1 < args.size()) {
            runs = std::max(1, std::atoi(args[++i].c_str()));
        } else {
            std::fprintf(stderr, "usage: orv_bench --record [--runs N]\n");
            return 2;
        }
    }
    if (std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null") != 0) {
        std::fprintf(stderr,
                     "orv_bench: recording a video needs ffmpeg (apt-get install ffmpeg)\n");
        return 1;
    }
    char pattern[] = "/tmp/orv-record-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("orv_bench: cannot make a folder to record into");
        return 1;
    }
    const fs::path dir = pattern, video = dir / "tour.mp4", log = dir / "show86.txt";
    // The recording first: its video gives the demo time of both.
    const Kind kinds[] = {
        {"--record tour.mp4", {"/SB", "--script", ORV_TOUR, "--record", video.string()}},
        {"no output", {"/SB", "--script", ORV_TOUR}},
    };
    std::printf("The README's tour (%s), show86 --headless /SB --script, best of %d runs, "
                "%u processors\n",
                ORV_TOUR, runs, static_cast<unsigned>(sysconf(_SC_NPROCESSORS_ONLN)));
    std::printf("%-20s %8s %9s %9s %12s %14s\n", "output", "frames", "demo s", "wall s",
                "x real time", "load average");
    int status = 0;
    long frames = 0;
    for (const Kind& kind : kinds) {
        double best = -1, load = 0;
        for (int r = 0; r < runs; ++r) {
            std::error_code ec;
            fs::remove(video, ec);
            const double before = LoadAverage();
            const double seconds = TimeShow86(kind.options, log);
            if (seconds < 0) {
                std::ifstream in(log);
                std::fprintf(stderr, "orv_bench: show86 %s failed:\n%s", kind.name,
                             std::string(std::istreambuf_iterator<char>(in), {}).c_str());
                status = 1;
                break;
            }
            if (best < 0 || seconds < best) {
                best = seconds;
                load = before;
            }
            if (fs::exists(video))
                frames = VideoFrames(video);
        }
        if (best < 0)
            continue;
        const double demo = static_cast<double>(frames) * static_cast<double>(pc::kFrameNs) * 1e-9;
        std::printf("%-20s %8ld %9.1f %9.2f %11.1fx %14.2f\n", kind.name, frames, demo, best,
                    demo / best, load);
        std::fflush(stdout);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return status;
}
