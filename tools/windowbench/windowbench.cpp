// orv_windowbench: how the window holds its 70 Hz on this computer.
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
// show86 runs with --no-settings (its defaults: sharp scaling, no CRT look), the look of the
// picture given after "--" (-- --scaling integer --crt).
//
// The renderer SDL would use is chosen as the window does; SDL_RENDER_DRIVER in the
// environment forces one (SDL_RENDER_DRIVER=software, =opengl) for comparison. The sound goes
// to a PulseAudio server of the bench's own with a null sink, which takes the sound at the true
// rate of its clock as a sound card would; the sound figures are printed only when pactl lists
// show86 as a client of that sink while it runs. Without pulseaudio, or with SDL_AUDIODRIVER
// set, show86 plays to whatever that gives and the bench prints no sound figures (SDL's dummy
// and disk drivers take 512 frames every 11 ms, 6 % fast: not a device's pace).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "host/formats/present_log.h"
#include "tools/servers/servers.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrameMs = 31778.0 * 449 / 1e6; // 14.268 ms, the VGA's 70.086 Hz
constexpr double kRate = 44100.0;

struct Settings {
    std::string show86 = ORV_SHOW86;
    std::string scenario = "bobs", screen = "1920x1200";
    int seconds = 60, scale = 2;
    std::vector<std::string> extra;
};

// The run of show86 the bench measures: its arguments and the stretch of frames.
struct Scenario {
    std::vector<std::string> args;
    long long from = 0, to = 0;
};

struct Sample {
    long long wall, show86, xserver;
};

// What the bench saw while show86 ran.
struct Observed {
    std::vector<Sample> samples;
    long long launched = 0;
    int status = -1;
    bool soundToSink = false; // pactl listed show86 as a client of the bench's sink
};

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

// The server's sink inputs, as pactl lists them: show86's stream is there while it plays.
bool Show86PlaysInto(const servers::PulseServer& pulse) {
    const std::string inputs =
        servers::CommandOutput("pactl -s " + pulse.Address() + " list sink-inputs 2>/dev/null");
    return inputs.find("application.process.binary = \"show86\"") != std::string::npos;
}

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

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

std::optional<Settings> ReadArguments(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--show86" && hasValue)
            s.show86 = argv[++i];
        else if (a == "--scenario" && hasValue)
            s.scenario = argv[++i];
        else if (a == "--seconds" && hasValue)
            s.seconds = std::atoi(argv[++i]);
        else if (a == "--scale" && hasValue)
            s.scale = std::atoi(argv[++i]);
        else if (a == "--screen" && hasValue)
            s.screen = argv[++i];
        else if (a == "--") {
            s.extra.assign(argv + i + 1, argv + argc);
            break;
        } else {
            std::fprintf(stderr, "usage: orv_windowbench [--show86 PATH] [--scenario menu|bobs] "
                                 "[--seconds N] [--scale N] [--screen WxH] [-- show86 "
                                 "arguments]\n");
            return std::nullopt;
        }
    }
    return s;
}

// The bobs with their music from frame 1500 (after the part's title); the menu after the
// joke, from frame 1400, its clouds drifting and the UFO hovering.
std::optional<Scenario> ChooseScenario(const Settings& s, const fs::path& log) {
    Scenario run;
    if (s.scenario == "bobs") {
        run.args = {"/SB", "--seed", "1", "--part", "2"};
        run.from = 1500;
    } else if (s.scenario == "menu") {
        run.args = {"/SB", "--seed", "1", "--part", "8"};
        run.from = 1400;
    } else {
        std::fprintf(stderr, "orv_windowbench: unknown scenario '%s'\n", s.scenario.c_str());
        return std::nullopt;
    }
    run.to = run.from + static_cast<long long>(s.seconds * 70.086);
    // The viewer's own settings file would change what is measured: none is read.
    run.args.insert(run.args.end(),
                    {"--no-settings", "--scale", std::to_string(s.scale), "--frames",
                     std::to_string(run.to), "--present-log", log.string()});
    run.args.insert(run.args.end(), s.extra.begin(), s.extra.end());
    return run;
}

// Runs show86 in the window on `x`, its sound into `pulse` when that runs, sampling CPU
// times every 100 ms and asking pactl, two seconds in, where the sound goes.
Observed RunShow86(const Settings& s, const Scenario& run, const servers::XServer& x,
                   const servers::PulseServer* pulse) {
    Observed seen;
    seen.launched = MonotonicMicros();
    const pid_t child = fork();
    if (child == 0) {
        setenv("DISPLAY", x.display.c_str(), 1);
        if (pulse) {
            setenv("PULSE_SERVER", pulse->Address().c_str(), 1);
            setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
        }
        std::freopen("/dev/null", "w", stdout);
        std::vector<std::string> args = run.args;
        std::vector<char*> av{const_cast<char*>(s.show86.c_str())};
        for (std::string& a : args)
            av.push_back(a.data());
        av.push_back(nullptr);
        execv(s.show86.c_str(), av.data());
        _exit(127);
    }
    bool asked = false;
    while (waitpid(child, &seen.status, WNOHANG) == 0) {
        seen.samples.push_back({MonotonicMicros(), CpuMicros(child), CpuMicros(x.pid)});
        if (pulse && !asked && MonotonicMicros() - seen.launched > 2'000'000) {
            asked = true;
            seen.soundToSink = Show86PlaysInto(*pulse);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return seen;
}

void Report(const Settings& s, const Scenario& run, const host::PresentLog& log,
            const Observed& seen, const std::string& soundTo) {
    std::vector<host::PresentRecord> rows;
    for (const host::PresentRecord& r : log.records)
        if (static_cast<long long>(r.frame) >= run.from &&
            static_cast<long long>(r.frame) <= run.to)
            rows.push_back(r);
    // CPU over the measured stretch: the samples nearest its ends.
    const long long t0 = rows.front().endUs, t1 = rows.back().endUs;
    auto at = [&](long long t) {
        return *std::min_element(seen.samples.begin(), seen.samples.end(),
                                 [&](const Sample& a, const Sample& b) {
                                     return std::llabs(a.wall - t) < std::llabs(b.wall - t);
                                 });
    };
    const Sample a = at(t0), b = at(t1);
    const double wall = static_cast<double>(b.wall - a.wall);

    std::vector<double> intervals, costs, behind, queued, off;
    int presented = 0, unchanged = 0, late = 0;
    long long lastEnd = -1, firstEnd = -1, lastFrame = -2;
    for (const host::PresentRecord& r : rows) {
        presented += r.shown == host::Shown::Presented;
        unchanged += r.shown == host::Shown::Unchanged;
        late += r.shown == host::Shown::Late;
        if (r.shown == host::Shown::Presented) {
            // Between the presents of consecutive frames only: a frame not drawn again, or
            // skipped, is counted as such above.
            if (static_cast<long long>(r.frame) == lastFrame + 1)
                intervals.push_back((r.endUs - lastEnd) / 1000.0);
            if (firstEnd < 0)
                firstEnd = r.endUs;
            lastEnd = r.endUs;
            lastFrame = static_cast<long long>(r.frame);
            costs.push_back((r.endUs - r.startUs) / 1000.0);
        }
        behind.push_back(r.soundBehind / kRate * 1000);
        queued.push_back(r.queuedBeforeBlock / kRate * 1000);
    }
    double worst = 0;
    for (const double iv : intervals) {
        worst = std::max(worst, std::abs(iv - kFrameMs));
        off.push_back(std::abs(iv - kFrameMs));
    }
    const double span = (t1 - t0) / 1e6;
    std::printf("scenario %s, frames %lld..%lld (%.1f s), window %dx, %s, sound to %s\n",
                s.scenario.c_str(), run.from, run.to, span, s.scale, log.start.path.c_str(),
                soundTo.c_str());
    std::printf("cpu: show86 %.1f %% of a core, X server %.1f %%\n",
                100.0 * (b.show86 - a.show86) / wall, 100.0 * (b.xserver - a.xserver) / wall);
    std::printf("frames: %d presented, %d unchanged (not drawn again), %d skipped as late\n",
                presented, unchanged, late);
    std::printf("presents per second %.3f; frames per second %.3f (70.086 due)\n",
                (presented - 1) / ((lastEnd - firstEnd) / 1e6), (rows.size() - 1) / span);
    std::printf("present interval: mean %.3f ms, sd %.3f ms, 99 %% within %.3f ms, worst %.3f ms "
                "off; present call %.3f ms mean\n",
                Mean(intervals), Sd(intervals), Percentile(off, 0.99), worst, Mean(costs));
    if (soundTo.rfind("pulseaudio", 0) == 0) {
        std::printf("sound queue behind the picture: mean %.1f ms, 1 %% / 99 %% %.1f / %.1f ms, "
                    "from %.1f to %.1f ms\n",
                    Mean(behind), Percentile(behind, 0.01), Percentile(behind, 0.99),
                    *std::min_element(behind.begin(), behind.end()),
                    *std::max_element(behind.begin(), behind.end()));
        std::printf("sound queued ahead of each frame's (machine to device): mean %.1f ms, 99 %% "
                    "%.1f ms, at most %.1f ms\n",
                    Mean(queued), Percentile(queued, 0.99),
                    *std::max_element(queued.begin(), queued.end()));
    } else {
        std::printf("sound: no figures (%s is not a device's pace)\n", soundTo.c_str());
    }
    std::printf("start to first frame: %.0f ms\n",
                (log.start.firstPresentUs - seen.launched) / 1000.0);
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Settings> settings = ReadArguments(argc, argv);
    const fs::path log =
        fs::temp_directory_path() / ("orv-windowbench-" + std::to_string(getpid()));
    const std::optional<Scenario> run = settings ? ChooseScenario(*settings, log) : std::nullopt;
    if (!run)
        return 2;
    servers::XServer x;
    if (!x.Start(settings->screen + "x24")) {
        std::fprintf(stderr, "orv_windowbench: cannot start Xvfb\n");
        return 1;
    }
    servers::PulseServer pulse;
    const bool sink = !std::getenv("SDL_AUDIODRIVER") && pulse.Start(log.string() + "-pulse");
    // Let the servers finish starting, so that they do not slow the program's start.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Observed seen = RunShow86(*settings, *run, x, sink ? &pulse : nullptr);
    x.Stop();
    pulse.Stop();
    fs::remove_all(log.string() + "-pulse");

    host::PresentLog presents;
    std::ifstream in(log);
    std::string error;
    const bool read = in && host::ParsePresentLog(in, &presents, &error);
    fs::remove(log);
    if (!read || presents.records.size() < 2 || seen.samples.size() < 2) {
        std::fprintf(stderr, "orv_windowbench: show86 did not run (exit status %d) %s\n",
                     seen.status, error.c_str());
        return 1;
    }
    const std::string soundTo =
        !sink ? std::string(std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER")
                                                           : "no PulseAudio here")
        : seen.soundToSink ? "pulseaudio (null sink, show86 its client)"
                           : "nowhere that pactl saw on the bench's sink";
    Report(*settings, *run, presents, seen, soundTo);
    return 0;
}
