// Speed of the video services, of the machine itself and of the window's software scaler.
// Figures only: nothing here is a pass/fail test. Run: build/orv_bench, or build/orv_bench --parts
// for the demo time per wall time of every part (bench/parts.cpp), or build/orv_bench --record
// for the speed of recording the README's tour to a video (bench/record.cpp).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>

#include <string>
#include <string_view>
#include <vector>

#include "bench/parts.h"
#include "bench/record.h"
#include "host/frontends/frame_scaler.h"
#include "host/outputs/video_recorder.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/host_link.h"
#include "platform/memory.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "settings/demo_settings.h"
#include "shell/defaults.h"
#include "sound/voice.h"
#include "video/fades.h"
#include "video/pages.h"
#include "video/pictures.h"
#include "video/vga_core.h"

// Every heap allocation of the process is counted, so that a frame loop can show it makes none.
// The replacements pair malloc with free themselves, which GCC cannot see across the calls.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<uint64_t> gAllocations{0};
static uint64_t gAllocationsSeen = 0; // the same count, for the single-threaded parts table
void* operator new(std::size_t n) {
    ++gAllocations;
    ++gAllocationsSeen;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A host that renders every frame, as the window host does, or none, as headless does.
class BenchHost : public pc::Host {
public:
    bool render = false;
    std::unique_ptr<pc::FrameImage> image = std::make_unique<pc::FrameImage>();
    void FrameDone(uint64_t) override {
        if (render)
            pc::RenderFrame(*image);
    }
    void Stdout(std::string_view) override {}
    void Diagnostic(std::string_view) override {}
};

BenchHost gHost;

void Boot(uint8_t mode) {
    pc::PowerOn(pc::MachineConfig{}, &gHost);
    LoadDefaults();
    SetVideoMode(mode);
    AllocScreen1();
    AllocScreen2();
    for (int i = 0; i < 64000; ++i)
        pc::WriteByte(Screen1.Segment, static_cast<uint16_t>(i), static_cast<uint8_t>(i * 7));
}

void BM_BlitTransparentSprite(benchmark::State& state) {
    Boot(0x13);
    for (auto _ : state)
        BlitTransparent(1, 1, 100, 100, 78, 26, 320, Screen1.Segment, pc::kVideoSegment, 255);
}
BENCHMARK(BM_BlitTransparentSprite);

// The largest of the 3D balls, from the sprite sheet onto the page.
void BM_BlitTransparentBall(benchmark::State& state) {
    Boot(0x13);
    for (auto _ : state)
        BlitTransparent(1, 1, 100, 100, 33, 28, 320, Screen1.Segment, Screen2.Segment, 0);
}
BENCHMARK(BM_BlitTransparentBall);

// One of the fire plasma's twenty 16 x 16 bobs, rubbed into video memory.
void BM_BlitAddColourFireBob(benchmark::State& state) {
    Boot(0x13);
    for (auto _ : state)
        BlitAddColour(1, 141, 100, 60, 16, 16, 320, Screen1.Segment, pc::kVideoSegment, 0, 1);
}
BENCHMARK(BM_BlitAddColourFireBob);

void BM_BlitShadeAddBob(benchmark::State& state) {
    Boot(0x13);
    for (auto _ : state)
        BlitShadeAdd(1, 1, 100, 60, 59, 69, 320, Screen1.Segment, pc::kVideoSegment, 0, 1);
}
BENCHMARK(BM_BlitShadeAddBob);

// The message scroller's letter mask over the clouds, a whole page a frame.
void BM_CopyMaskedWords(benchmark::State& state) {
    Boot(0x13);
    AllocScreen3();
    for (auto _ : state)
        CopyMaskedWords(Screen1.Segment, Screen2.Segment, Screen3.Segment, 31680, 320);
    state.SetBytesProcessed(state.iterations() * 63360);
}
BENCHMARK(BM_CopyMaskedWords);

// One frame of the message scroller's fast rendition, as menu/scroller.cpp draws it: the mask
// moved left, a column of the letter put in, the clouds through the mask, the page to the
// screen after the retrace and the palette turned. Each step alone, then all of it (-1).
void BM_ScrollerFrame(benchmark::State& state) {
    Boot(0x13);
    AllocScreen3();
    const int step = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (step < 0 || step == 0)
            ShiftRuns(Screen2.Segment, 320, 16, 152, 63680);
        if (step < 0 || step == 1)
            for (int r = 1; r <= 8; ++r)
                for (int i = 1; i <= 22; ++i)
                    pc::FillBytes(Screen2.Segment,
                                  static_cast<uint16_t>(320 * (1 + 22 * r + i) + 304), 1, 16);
        if (step < 0 || step == 2)
            CopyMaskedWords(Screen1.Segment, Screen2.Segment, Screen3.Segment, 31680, 320);
        if (step < 0 || step == 3)
            CopyWordsAfterRetrace(Screen3.Segment, pc::kVideoSegment, 320, 31680);
        if (step < 0 || step == 4)
            RotatePalette(1, 63);
    }
}
BENCHMARK(BM_ScrollerFrame)->DenseRange(-1, 4);

void BM_CopyToScreen(benchmark::State& state) {
    Boot(0x13);
    for (auto _ : state)
        CopyToScreen(Screen1.Segment);
    state.SetBytesProcessed(state.iterations() * 64000);
}
BENCHMARK(BM_CopyToScreen);

void BM_FadeInStep(benchmark::State& state) {
    Boot(0x13);
    for (auto _ : state) {
        BlackPalette();
        FadeInStep();
    }
}
BENCHMARK(BM_FadeInStep);

void BM_RenderFrame(benchmark::State& state) {
    Boot(static_cast<uint8_t>(state.range(0)));
    WaitRetrace(); // a frame of its own: the mode set's palette load was in the one before
    pc::FrameImage& image = *gHost.image;
    for (auto _ : state)
        pc::RenderFrame(image);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RenderFrame)->Arg(0x03)->Arg(0x13)->Arg(0x0D);

// One displayed frame's worth of sound: a module at the demo's 10 kHz in the Pro's stereo,
// with (1) or without (0) a voice replayed as the bobs do it. Reports the mixing alone.
void BM_MixFrame(benchmark::State& state) {
    pc::PowerOn(pc::MachineConfig{}, &gHost);
    pc::SetCurrentDirectory(ORV_DATA_DIR);
    LoadDefaults();
    DemoSettings.SbPresent = 'Y';
    DemoSettings.MusicDevice = 7;
    DemoSettings.VoiceDevice = 8;
    pc::KitInit();
    pc::KitLoadAndPlay(7, 10000, 1, 0, "ZACKING.MOD");
    pc::KitSetVolume(255, 255, 255, 255);
    const bool voice = state.range(0) != 0;
    if (voice)
        InitVoices();
    std::vector<int16_t> out(2 * 1024);
    for (auto _ : state) {
        if (voice && VoiceStatus == 0)
            PlayVoiceFileCached("DEMO3.VOC");
        pc::MixAudio(out.data(), 629);
    }
    pc::KitStop();
    StopVoice();
    state.SetItemsProcessed(state.iterations() * 629);
}
BENCHMARK(BM_MixFrame)->Arg(0)->Arg(1);

// A whole demo-like frame loop on the machine: retrace wait, page copy, palette step, as
// the effect parts do. Reports displayed frames per wall-clock second, how many times faster
// than real time that is, and the heap allocations made inside the loop.
void BM_MachineFrames(benchmark::State& state) {
    Boot(0x13);
    gHost.render = state.range(0) != 0;
    uint64_t frames = 0;
    double virtualSeconds = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t f0 = pc::FrameNumber();
        const uint64_t t0 = pc::Now();
        const uint64_t a0 = gAllocations.load();
        for (int i = 0; i < 70; ++i) {
            WaitRetrace();
            CopyToScreen(Screen1.Segment);
            RotatePalette(1, 254);
        }
        allocations += gAllocations.load() - a0;
        frames += pc::FrameNumber() - f0;
        virtualSeconds += static_cast<double>(pc::Now() - t0) * 1e-9;
    }
    gHost.render = false;
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["x_real_time"] = benchmark::Counter(virtualSeconds, benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_MachineFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One frame as the video recorder hands it to its encoder: a text frame (720 wide) converted
// to YUV 4:2:0, a 640-pixel frame of the 200-line modes widened first.
void BM_RecorderFrame(benchmark::State& state) {
    Boot(state.range(0) == 720 ? 0x03 : 0x13);
    if (state.range(0) == 640)
        CopyToScreen(Screen1.Segment); // a picture of many colours
    gHost.render = true;
    WaitRetrace();
    gHost.render = false;
    host::VideoRecorder recorder;
    for (auto _ : state)
        benchmark::DoNotOptimize(recorder.PackFrame(*gHost.image));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecorderFrame)->Arg(640)->Arg(720)->Unit(benchmark::kMicrosecond);

// Waiting alone: the clock jumps through the retrace polls.
void BM_IdleFrames(benchmark::State& state) {
    Boot(0x13);
    uint64_t frames = 0;
    double virtualSeconds = 0;
    for (auto _ : state) {
        const uint64_t t0 = pc::Now();
        WaitRetrace();
        ++frames;
        virtualSeconds += static_cast<double>(pc::Now() - t0) * 1e-9;
    }
    state.counters["x_real_time"] = benchmark::Counter(virtualSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IdleFrames);

// The window's software path: one frame (graphics 640 wide, text 720) scaled into a window of
// 1280x960 or 1920x1440 (a 4:3 window, so sharp and nearest fill it and integer takes whole
// rows a line inside it), each --scaling, with and without --crt. The window's budget is
// 10 % of a core: 1.43 ms a frame at 70 frames a second.
void BM_WindowScaler(benchmark::State& state) {
    const auto mode = static_cast<host::Scaling>(state.range(0));
    const bool crt = state.range(1) != 0;
    const int windowWidth = static_cast<int>(state.range(2)), windowHeight = windowWidth * 3 / 4;
    const int frameWidth = static_cast<int>(state.range(3)), frameHeight = 400;
    std::vector<uint32_t> frame(static_cast<size_t>(frameWidth) * frameHeight);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    std::vector<uint32_t> window(static_cast<size_t>(windowWidth) * windowHeight);
    const host::PictureRect r = host::PictureRectFor(mode, frameHeight, windowWidth, windowHeight);
    host::FrameScaler scaler;
    scaler.Prepare(mode, crt, frameWidth, frameHeight, r.w, r.h);
    uint32_t* picture = window.data() + static_cast<size_t>(r.y) * windowWidth + r.x;
    const uint64_t a0 = gAllocations.load();
    for (auto _ : state) {
        scaler.Scale(frame.data(), picture, windowWidth * 4);
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(gAllocations.load() - a0) / static_cast<double>(state.iterations());
    state.SetLabel(std::string(host::ScalingName(mode)) + (crt ? " crt " : " ") +
                   std::to_string(r.w) + "x" + std::to_string(r.h) + " from " +
                   std::to_string(frameWidth));
}
BENCHMARK(BM_WindowScaler)
    ->ArgNames({"mode", "crt", "window", "frame"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {1280, 1920}, {640, 720}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "--parts")
        return RunPartsBench(std::vector<std::string>(argv + 2, argv + argc), &gAllocationsSeen);
    if (argc >= 2 && std::string_view(argv[1]) == "--record")
        return RunRecordBench(std::vector<std::string>(argv + 2, argv + argc));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
