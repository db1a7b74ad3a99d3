// orv_windowbench: how the window host holds its 70 Hz on this computer.
//
// Starts an X server of its own (Xvfb), runs show86 in a window on it with --present-log, and
// measures over the chosen stretch of frames: CPU time of show86 and of the X server, as a
// share of one core; pictures presented per second; the intervals between presents (mean,
// standard deviation, worst deviation from a frame); frames skipped as late or not drawn
// because unchanged; how far the sound device's queue is behind the picture; the time from
// starting the program to its first picture.
//
//   orv_windowbench [--show86 PATH] [--scenario menu|bobs] [--seconds N] [--scale N]
//                   [--screen WxH] [-- more show86 arguments]
//
// The renderer SDL would use is chosen as the window host chooses it; SDL_RENDER_DRIVER in the
// environment forces one (SDL_RENDER_DRIVER=software, =opengl) for comparison. The sound goes
// to a PulseAudio server of its own with a null sink, which takes the sound at the true rate of
// its clock as a sound card would; without pulseaudio installed, or with SDL_AUDIODRIVER set,
// to SDL's own driver (SDL's dummy and disk drivers take 512 frames every 11 ms, 6 % fast, so
// that the queue runs dry now and then: their sound figures are not a device's).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "tools/servers/servers.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrameMs = 31778.0 * 449 / 1e6; // 14.268 ms, the VGA's 70.086 Hz
constexpr double kRate = 44100.0;

long long MonotonicMicros() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// CPU time (user + system) of a process in microseconds, -1 when it is gone.
long long CpuMicros(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(in, text))
        return -1;
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::stoll(field);
        if (i == 15) {
            stime = std::stoll(field);
            break;
        }
    }
    return (utime + stime) * 1000000 / sysconf(_SC_CLK_TCK);
}

struct Sample {
    long long wall, show86, xserver;
};

struct Row {
    long long frame, due, start, end;
    int shown;
    long long queued, behind;
};

double Mean(const std::vector<double>& v) {
    double s = 0;
    for (const double x : v)
        s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}

double Sd(const std::vector<double>& v) {
    const double m = Mean(v);
    double s = 0;
    for (const double x : v)
        s += (x - m) * (x - m);
    return v.empty() ? 0 : std::sqrt(s / static_cast<double>(v.size()));
}

} // namespace

int main(int argc, char** argv) {
    std::string show86 = ORV_SHOW86;
    std::string scenario = "bobs", screen = "1920x1200";
    int seconds = 60, scale = 2;
    std::vector<std::string> extra;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "orv_windowbench: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--show86")
            show86 = value();
        else if (a == "--scenario")
            scenario = value();
        else if (a == "--seconds")
            seconds = std::stoi(value());
        else if (a == "--scale")
            scale = std::stoi(value());
        else if (a == "--screen")
            screen = value();
        else if (a == "--") {
            extra.assign(argv + i + 1, argv + argc);
            break;
        } else {
            std::fprintf(stderr,
                         "usage: orv_windowbench [--show86 PATH] [--scenario menu|bobs] "
                         "[--seconds N] [--scale N] [--screen WxH] [-- show86 arguments]\n");
            return 2;
        }
    }
    // The bobs with their music from frame 1500 (after the part's title); the menu after the
    // joke, from frame 1400, its clouds drifting and the UFO hovering.
    std::vector<std::string> args;
    long long from = 0;
    if (scenario == "bobs") {
        args = {"/SB", "--seed", "1", "--part", "2"};
        from = 1500;
    } else if (scenario == "menu") {
        args = {"/SB", "--seed", "1", "--part", "8"};
        from = 1400;
    } else {
        std::fprintf(stderr, "orv_windowbench: unknown scenario '%s'\n", scenario.c_str());
        return 2;
    }
    const long long to = from + static_cast<long long>(seconds * 70.086);

    servers::XServer x;
    if (!x.Start(screen + "x24")) {
        std::fprintf(stderr, "orv_windowbench: cannot start Xvfb\n");
        return 1;
    }
    const std::string display = x.display;
    const pid_t xvfb = x.pid;
    // Let the server finish starting, so that it does not slow the program's start.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const fs::path log =
        fs::temp_directory_path() / ("orv-windowbench-" + std::to_string(getpid()));
    const fs::path pulseDir = log.string() + "-pulse";
    servers::PulseServer pulseServer;
    const pid_t pulse =
        !std::getenv("SDL_AUDIODRIVER") && pulseServer.Start(pulseDir) ? pulseServer.pid : -1;
    const std::string audio = pulse > 0                        ? "pulseaudio (null sink)"
                              : std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER")
                                                               : "dummy";
    args.insert(args.end(), {"--scale", std::to_string(scale), "--frames", std::to_string(to),
                             "--present-log", log.string()});
    args.insert(args.end(), extra.begin(), extra.end());

    const long long launched = MonotonicMicros();
    const pid_t child = fork();
    if (child == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_AUDIODRIVER",
               std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "dummy", 1);
        std::freopen("/dev/null", "w", stdout);
        std::vector<char*> av{const_cast<char*>(show86.c_str())};
        for (std::string& a : args)
            av.push_back(a.data());
        av.push_back(nullptr);
        execv(show86.c_str(), av.data());
        _exit(127);
    }
    std::vector<Sample> samples;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        samples.push_back({MonotonicMicros(), CpuMicros(child), CpuMicros(xvfb)});
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    x.Stop();
    if (pulse > 0) {
        pulseServer.Stop();
        fs::remove_all(pulseDir);
    }

    std::ifstream in(log);
    std::vector<Row> rows;
    long long firstPresent = 0;
    std::string path;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# opened_us", 0) == 0) {
            std::istringstream f(line);
            std::string word;
            long long opened = 0;
            f >> word >> word >> opened >> word >> firstPresent >> word;
            std::getline(f, path);
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        Row r{};
        std::istringstream f(line);
        f >> r.frame >> r.due >> r.start >> r.end >> r.shown >> r.queued >> r.behind;
        if (r.frame >= from && r.frame <= to)
            rows.push_back(r);
    }
    fs::remove(log);
    if (rows.size() < 2 || samples.size() < 2) {
        std::fprintf(stderr, "orv_windowbench: show86 did not run (exit status %d)\n", status);
        return 1;
    }

    // CPU over the measured stretch: the samples nearest its ends.
    const long long t0 = rows.front().end, t1 = rows.back().end;
    auto at = [&](long long t) {
        return *std::min_element(samples.begin(), samples.end(),
                                 [&](const Sample& a, const Sample& b) {
                                     return std::llabs(a.wall - t) < std::llabs(b.wall - t);
                                 });
    };
    const Sample a = at(t0), b = at(t1);
    const double wall = static_cast<double>(b.wall - a.wall);

    std::vector<double> intervals, costs, behind, queued;
    int presented = 0, unchanged = 0, late = 0;
    long long lastEnd = -1, firstEnd = -1, lastFrame = -2;
    for (const Row& r : rows) {
        presented += r.shown == 1;
        unchanged += r.shown == 2;
        late += r.shown == 0;
        if (r.shown == 1) {
            // Between the presents of consecutive frames only: a frame not drawn again, or
            // skipped, is counted as such above.
            if (r.frame == lastFrame + 1)
                intervals.push_back((r.end - lastEnd) / 1000.0);
            if (firstEnd < 0)
                firstEnd = r.end;
            lastEnd = r.end;
            lastFrame = r.frame;
            costs.push_back((r.end - r.start) / 1000.0);
        }
        behind.push_back(r.behind / kRate * 1000);
        queued.push_back(r.queued / kRate * 1000);
    }
    auto percentile = [](std::vector<double> v, double p) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
    };
    double worst = 0;
    for (const double iv : intervals)
        worst = std::max(worst, std::abs(iv - kFrameMs));
    const double span = (t1 - t0) / 1e6;
    std::printf("scenario %s, frames %lld..%lld (%.1f s), window %dx,%s, sound to %s\n",
                scenario.c_str(), from, to, span, scale, path.c_str(), audio.c_str());
    std::printf("cpu: show86 %.1f %% of a core, X server %.1f %%\n",
                100.0 * (b.show86 - a.show86) / wall, 100.0 * (b.xserver - a.xserver) / wall);
    std::printf("frames: %d presented, %d unchanged (not drawn again), %d skipped as late\n",
                presented, unchanged, late);
    std::vector<double> off;
    for (const double iv : intervals)
        off.push_back(std::abs(iv - kFrameMs));
    std::printf("presents per second %.3f; frames per second %.3f (70.086 due)\n",
                (presented - 1) / ((lastEnd - firstEnd) / 1e6), (rows.size() - 1) / span);
    std::printf("present interval: mean %.3f ms, sd %.3f ms, 99 %% within %.3f ms, worst %.3f ms "
                "off; present call %.3f ms mean\n",
                Mean(intervals), Sd(intervals), percentile(off, 0.99), worst, Mean(costs));
    std::printf("sound queue behind the picture: mean %.1f ms, 1 %% / 99 %% %.1f / %.1f ms, from "
                "%.1f to %.1f ms\n",
                Mean(behind), percentile(behind, 0.01), percentile(behind, 0.99),
                *std::min_element(behind.begin(), behind.end()),
                *std::max_element(behind.begin(), behind.end()));
    std::printf("sound queued ahead of each frame's (machine to device): mean %.1f ms, 99 %% %.1f "
                "ms, at most %.1f ms\n",
                Mean(queued), percentile(queued, 0.99),
                *std::max_element(queued.begin(), queued.end()));
    std::printf("start to first frame: %.0f ms\n", (firstPresent - launched) / 1000.0);
    return 0;
}
