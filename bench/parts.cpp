// orv_bench --parts: how many times faster than real time each part runs headless, from its
// menu zone as `show86 --headless --seed 1 /SB --part N` runs it, with the music and a --wav
// recording, with the music and no recording, and with /NOZIK. The demo runs in this process
// through the headless run loop, with the bench's stopwatch as one more output; the time of a part
// is the wall time from the frame its first file is opened in to the frame the menu is rebuilt
// after it (tools/review's part span), the best of several runs.
#include "bench/parts.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "host/outputs/outputs.h"
#include "host/run/input_feed.h"
#include "host/run/run_loop.h"
#include "menu/main_menu.h"
#include "platform/dos.h"
#include "platform/host_link.h"
#include "shell/show86.h"
#include "tools/review/run_log.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Zone {
    int zone;
    const char* name;
};

constexpr Zone kZones[] = {
    {1, "logo with colour bars (FAST)"},
    {2, "the bobs"},
    {3, "tekno"},
    {4, "plasma bars"},
    {5, "fun part"},
    {6, "fire plasma"},
    {7, "marble plasma"},
    {8, "the joke"},
    {9, "3D balls dance"},
    {10, "raytracing slide show"},
    {11, "play all"},
    {12, "help scroll (FAST)"},
    {13, "credits"},
    {14, "shade lines"},
    {15, "magma animation"},
};

struct Sound {
    const char* name;
    const char* dosTail;
    bool wav;
};

// The music recorded, the music with no one listening (nothing is mixed), no music at all.
constexpr Sound kSounds[] = {
    {"music, --wav", "/SB", true}, {"music", "/SB", false}, {"/NOZIK", "/SB /NOZIK", false}};

// An output of the run loop that notes the wall clock at every hand-off and the files opened,
// and ends the run once the menu is being rebuilt after the part.
class Stopwatch final : public host::Output {
public:
    explicit Stopwatch(uint64_t* allocations) : allocations_(allocations) {
        wall.reserve(1 << 18);
        heap.reserve(1 << 18);
        log.opens.reserve(1 << 14); // the table's own notes allocate nothing during the run
    }

    std::vector<host::OutputTarget> Targets() const override { return {}; }
    bool Start(std::string*) override { return true; }
    void FileOpening(uint64_t frame, std::string_view name) override {
        log.opens.push_back({frame, std::string(name)});
        for (const char* menu : {"FLYING.VOC", "CIRC1.TAC"})
            if (name.size() == std::string_view(menu).size() &&
                std::equal(name.begin(), name.end(), menu,
                           [](char a, char b) { return std::toupper(a) == b; }))
                partOver_ = true;
    }
    void Frame(uint64_t number, host::Picture&) override {
        if (wall.size() == number) {
            wall.push_back(Clock::now());
            heap.push_back(*allocations_);
        }
        if (partOver_)
            throw pc::ProgramEnd{0, "the part is over"};
    }
    bool Finish(std::string*) override { return true; }
    void Abandon() override {}

    review::RunLog log;
    std::vector<Clock::time_point> wall; // at the hand-off of frame n
    std::vector<uint64_t> heap;          // allocations made by then

private:
    uint64_t* allocations_;
    bool partOver_ = false;
};

struct Timing {
    uint64_t frames = 0;
    double wallSeconds = 0;
    uint64_t allocations = 0;
    bool ok = false;
};

Timing RunOnce(const std::filesystem::path& data, const Zone& zone, const Sound& sound,
               uint64_t* allocations) {
    const std::filesystem::path wav =
        std::filesystem::temp_directory_path() / ("orv-bench-" + std::to_string(getpid()) + ".wav");
    host::OutputList outputs;
    if (sound.wav)
        outputs.push_back(host::MakeWav(wav.string()));
    auto stopwatch = std::make_unique<Stopwatch>(allocations);
    Stopwatch& run = *stopwatch;
    outputs.push_back(std::move(stopwatch));
    Timing timing;
    std::string error;
    if (!host::StartOutputs(outputs, &error)) {
        std::fprintf(stderr, "orv_bench: %s\n", error.c_str());
        return timing;
    }
    host::InputFeed feed;
    host::RunLoop loop("show86", feed, outputs);
    std::ostream quiet(nullptr); // the demo's start-up text: not for the table
    loop.SetConsole(&quiet);
    pc::MachineConfig config;
    config.randomizeSeed = 1;
    pc::PowerOn(config, &loop);
    pc::SetCurrentDirectory(data);
    pc::SetCommandTail(sound.dosTail);
    pc::RunProgram([&zone] { RunShow86(zone.zone); });
    for (const auto& output : outputs)
        if (!output->Finish(&error))
            std::fprintf(stderr, "orv_bench: %s\n", error.c_str());
    pc::PowerOn(pc::MachineConfig{}, nullptr);
    std::filesystem::remove(wav);
    const review::PartSpan span = review::FindPartSpan(run.log);
    if (span.end == 0 || span.start == 0 || span.end > run.wall.size())
        return timing;
    // From the hand-off before the part's first frame to the one ending the frame before the
    // menu: exactly end - start frames of the demo's time.
    timing.frames = span.end - span.start;
    timing.wallSeconds =
        std::chrono::duration<double>(run.wall[span.end - 1] - run.wall[span.start - 1]).count();
    timing.allocations = run.heap[span.end - 1] - run.heap[span.start - 1];
    timing.ok = true;
    return timing;
}

} // namespace

int RunPartsBench(const std::vector<std::string>& args, uint64_t* allocations) {
    int runs = 3;
    std::vector<int> zones;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--runs" && i + 1 < args.size()) {
            runs = std::max(1, std::atoi(args[++i].c_str()));
        } else if (const int z = std::atoi(args[i].c_str()); z >= 1 && z <= 15) {
            zones.push_back(z);
        } else {
            std::fprintf(stderr, "usage: orv_bench --parts [--runs N] [ZONE...]\n");
            return 2;
        }
    }
    const std::filesystem::path data = ORV_DATA_DIR;
    std::printf("Headless, each part from its menu zone (--seed 1), best of %d runs\n", runs);
    std::printf("%4s  %-30s %-13s %8s %9s %9s %12s %13s\n", "zone", "part", "sound", "frames",
                "demo s", "wall ms", "x real time", "allocs/frame");
    int failed = 0;
    // One run first, not counted: files come into the page cache, memory is mapped once.
    RunOnce(data, zones.empty() ? kZones[0] : kZones[zones.front() - 1], kSounds[0], allocations);
    for (const Zone& zone : kZones) {
        if (!zones.empty() && std::find(zones.begin(), zones.end(), zone.zone) == zones.end())
            continue;
        for (const Sound& sound : kSounds) {
            Timing best;
            for (int r = 0; r < runs; ++r) {
                const Timing t = RunOnce(data, zone, sound, allocations);
                if (t.ok && (!best.ok || t.wallSeconds < best.wallSeconds))
                    best = t;
            }
            if (!best.ok) {
                std::printf("%4d  %-30s %-13s  the part did not end\n", zone.zone, zone.name,
                            sound.name);
                ++failed;
                continue;
            }
            const double demoSeconds =
                static_cast<double>(best.frames) * static_cast<double>(pc::kFrameNs) * 1e-9;
            std::printf("%4d  %-30s %-13s %8llu %9.1f %9.1f %11.0fx %13.3f\n", zone.zone, zone.name,
                        sound.name, static_cast<unsigned long long>(best.frames), demoSeconds,
                        best.wallSeconds * 1e3, demoSeconds / best.wallSeconds,
                        static_cast<double>(best.allocations) / static_cast<double>(best.frames));
            std::fflush(stdout);
        }
    }
    return failed ? 1 : 0;
}
