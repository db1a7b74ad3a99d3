#include "host/frontends/window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>
#include <thread>

#include <sched.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "host/formats/png_writer.h"
#include "host/frontends/sdl_keys.h"
#include "host/frontends/terminal_page.h"
#include "host/frontends/window_input.h"
#include "host/run/stop_signals.h"
#include "host/user_dirs.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/host_link.h"
#include "platform/sound.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// The logical picture: 4:3, as a VGA monitor showed every mode.
constexpr int kLogicalWidth = 640;
constexpr int kLogicalHeight = 480;

// A picture that cannot be shown within half a frame of its time is not shown at all.
constexpr std::chrono::nanoseconds kLate{pc::kFrameNs / 2};
// Frames of the sliding window over which lateness is judged: two seconds.
constexpr int kJudged = 140;

// How long the title bar shows the help line, and a message, in frames.
constexpr uint64_t kHelpFrames = 10 * 70;
constexpr uint64_t kMessageFrames = 4 * 70;

// Room for a window's title bar below the top of the usable area.
constexpr int kTitleBar = 40;
// How long after the first picture the window's size and place are the window manager's own
// doing, not the viewer's; and how long a change of them waits before it is written.
constexpr std::chrono::seconds kPlacedBy{1};
constexpr std::chrono::seconds kPlaceWritten{1};

// Keyboard lights in the BIOS flag byte.
constexpr int kScrollLight = 0x10;
constexpr int kNumLight = 0x20;
constexpr int kCapsLight = 0x40;

// The joystick button (1..4) of a game controller button, 0 for the others.
int JoystickButton(uint8_t button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return 1;
    case SDL_CONTROLLER_BUTTON_B: return 2;
    case SDL_CONTROLLER_BUTTON_X: return 3;
    case SDL_CONTROLLER_BUTTON_Y: return 4;
    default: return 0;
    }
}

// Without a render node of a GPU, Mesa draws OpenGL on the CPU: no point in asking for it.
bool MayHaveGpu() {
    const char* software = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
    if (software && *software && std::string_view(software) != "0")
        return false;
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (driver != "x11" && driver != "wayland" && driver != "KMSDRM")
        return true; // another system: let SDL choose
    std::error_code ec;
    if (fs::exists("/dev/nvidia0", ec))
        return true;
    for (const auto& entry : fs::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0)
            return true;
    return false;
}

// The OpenGL implementation behind an OpenGL renderer, when it rasterises on the CPU
// (Mesa's llvmpipe and softpipe, and the like): the name of it, else "".
std::string SoftwareRasteriser(const SDL_RendererInfo& info) {
    if (std::string_view(info.name).rfind("opengl", 0) != 0 || !SDL_GL_GetCurrentContext())
        return {};
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name)
        return {};
    std::string renderer(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR",
                             "Microsoft Basic Render", "Apple Software Renderer"})
        if (renderer.find(soft) != std::string::npos)
            return renderer;
    return {};
}

// The next of --scaling's modes, for F5.
Scaling NextScaling(Scaling mode) {
    switch (mode) {
    case Scaling::Sharp: return Scaling::Integer;
    case Scaling::Integer: return Scaling::Nearest;
    case Scaling::Nearest: return Scaling::Sharp;
    }
    return Scaling::Sharp;
}

// Microseconds of the steady clock, for the frame log.
long long Micros(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

} // namespace

Window::SdlLibrary::~SdlLibrary() {
    if (started)
        SDL_Quit();
}

Window::Window(const HostOptions& options, std::string programName, PresentLogOutput* presentLog)
    : options_(options), programName_(std::move(programName)), presentLog_(presentLog),
      shown_(std::make_unique<pc::FrameImage>()) {}

Window::~Window() {
    if (audioDevice_ != 0)
        SDL_CloseAudioDevice(audioDevice_);
    if (sdl_.started)
        SDL_SetRelativeMouseMode(SDL_FALSE);
}

bool Window::Open(std::string* error) {
    opened_ = Clock::now();
    // Sleeps end when asked, not up to 50 us later: the pace wakes just before a frame is due.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *error = std::string("cannot start the display: ") + SDL_GetError();
        return false;
    }
    sdl_.started = true;
    // The window's surface (ours, or that of SDL's software renderer) goes to the display as it
    // is; SDL would otherwise back it with a texture of its best renderer, OpenGL again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Without a display SDL falls back to drawing nowhere; that is a failure here unless the
    // user asked for such a driver by name.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    const char* const requested = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && (!requested || driver != requested)) {
        *error = "no display to open a window on";
        return false;
    }
    ReadSettings();
    placement_ = InitialPlacement();
    if (!CreateWindow(error) || !ChoosePath(error))
        return false;
    ShowWindow();
    OpenAudio();
    // Game controllers are welcome but not needed; those plugged in arrive as events.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "%s: no game controllers: %s\n", programName_.c_str(), SDL_GetError());
    helpUntil_ = kHelpFrames;
    if (muted_ && audioDevice_ != 0)
        ShowMessage("sound off: F9 turns it on", 0);
    return true;
}

// show86 reads the viewer's settings file unless --no-settings says not to, each line left out
// told once; setup keeps none. The command line goes over them for this run.
void Window::ReadSettings() {
    keepsSettings_ = programName_ != "setup" && !options_.noSettings;
    keepsPlace_ = std::string_view(SDL_GetCurrentVideoDriver()) != "wayland";
    if (keepsSettings_) {
        settingsPath_ = ViewerSettingsPath([](const char* name) { return std::getenv(name); });
        LoadedViewerSettings loaded = LoadViewerSettings(settingsPath_);
        for (const std::string& problem : loaded.problems)
            std::fprintf(stderr, "%s: %s\n", programName_.c_str(), problem.c_str());
        kept_ = loaded.settings;
    }
    run_ = WithCommandLine(kept_, options_);
    scaling_ = run_.scaling;
    crt_ = run_.crt;
    volume_ = run_.volume;
    muted_ = run_.mute;
}

// The display: the one --display names, else the one that shows the kept place, else the kept
// display, else the first. The size: --scale N times 640x480, else the kept size, else the
// largest whole multiple of 640x480, each within the usable area of that display (beside its
// panels, with room for the title bar); a --scale too large for it is cut, and told.
Window::Placement Window::InitialPlacement() const {
    const int displays = std::max(1, SDL_GetNumVideoDisplays());
    int display = 0;
    if (run_.display && *run_.display < displays)
        display = *run_.display;
    else if (options_.display)
        std::fprintf(stderr,
                     "%s: there is no display %d here (%d, numbered from 0): the window "
                     "opens on display 0\n",
                     programName_.c_str(), *options_.display, displays);
    // A kept place counts where a display still shows the window's centre.
    WindowPosition place;
    bool placed = keepsPlace_ && run_.windowPosition.has_value();
    if (placed) {
        place = *run_.windowPosition;
        const WindowSize size = run_.windowSize.value_or(kScaleStep);
        const SDL_Point centre{place.x + size.width / 2, place.y + size.height / 2};
        int shownOn = -1;
        for (int d = 0; d < displays && shownOn < 0; ++d)
            if (SDL_Rect bounds{};
                SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_PointInRect(&centre, &bounds))
                shownOn = d;
        placed = shownOn >= 0;
        if (placed)
            display = shownOn;
    }
    SDL_Rect usable{};
    const bool known = SDL_GetDisplayUsableBounds(display, &usable) == 0 &&
                       usable.w >= kScaleStep.width && usable.h >= kScaleStep.height + kTitleBar;
    const int roomWidth = usable.w, roomHeight = usable.h - kTitleBar;
    const int fits =
        known ? std::min(roomWidth / kScaleStep.width, roomHeight / kScaleStep.height) : 2;
    int scale = fits;
    if (options_.scale) {
        scale = *options_.scale;
        if (known && scale > fits) {
            std::fprintf(stderr,
                         "%s: --scale %d makes a %dx%d window, larger than display %d's %dx%d "
                         "free: --scale %d instead\n",
                         programName_.c_str(), scale, scale * kScaleStep.width,
                         scale * kScaleStep.height, display, usable.w, usable.h, fits);
            scale = fits;
        }
    }
    Placement p;
    p.fullscreen = run_.fullscreen;
    p.width = scale * kScaleStep.width;
    p.height = scale * kScaleStep.height;
    if (run_.windowSize && !options_.scale) {
        p.width = known ? std::min(run_.windowSize->width, roomWidth) : run_.windowSize->width;
        p.height = known ? std::min(run_.windowSize->height, roomHeight) : run_.windowSize->height;
    }
    p.x = placed ? place.x : static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    p.y = placed ? place.y : static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    return p;
}

// The window, hidden until ShowWindow, in its place and at its size (fullscreen comes after).
bool Window::CreateWindow(std::string* error) {
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    window_.reset(SDL_CreateWindow(programName_.c_str(), placement_.x, placement_.y,
                                   placement_.width, placement_.height, flags));
    if (!window_) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_.get(), kLogicalWidth / 2, kLogicalHeight / 2);
    return true;
}

// The window appears where it was placed, and only then goes fullscreen when it is to start so,
// as Alt+Enter takes it there: a window manager gives a window fullscreen on the monitor it is
// on, but may open one that asks for fullscreen from the start on the first monitor.
void Window::ShowWindow() {
    SetIcon();
    SDL_ShowWindow(window_.get());
    if (placement_.fullscreen &&
        SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        std::fprintf(stderr, "%s: cannot change to fullscreen: %s\n", programName_.c_str(),
                     SDL_GetError());
}

// The GPU where there is one; our own scaling into the window's surface where OpenGL would be
// drawn by the CPU; SDL's software renderer where the surface cannot take our pixels. A
// renderer named in SDL_RENDER_DRIVER is used as it is.
bool Window::ChoosePath(std::string* error) {
    const char* forced = SDL_getenv("SDL_RENDER_DRIVER");
    rendererChosenByUser_ = forced && *forced;
    if (!rendererChosenByUser_ && !MayHaveGpu() && UseSurface())
        return true;
    // Vsync only where the display runs at the demo's own rate; elsewhere it would bend it.
    SDL_DisplayMode mode{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_.get()));
    const bool seventy = SDL_GetCurrentDisplayMode(display, &mode) == 0 &&
                         mode.refresh_rate >= 69 && mode.refresh_rate <= 71;
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, seventy ? "1" : "0");
    const Uint32 vsync = seventy ? SDL_RENDERER_PRESENTVSYNC : 0;
    renderer_.reset(SDL_CreateRenderer(
        window_.get(), -1, (rendererChosenByUser_ ? 0 : SDL_RENDERER_ACCELERATED) | vsync));
    if (!renderer_ && !rendererChosenByUser_ && UseSurface())
        return true;
    if (!renderer_)
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_) {
        *error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_.get(), &info);
    if (!rendererChosenByUser_) {
        const std::string soft = SoftwareRasteriser(info);
        if (!soft.empty() || std::string_view(info.name) == "software") {
            // The renderer may have remade the window for OpenGL: a plain one takes the surface.
            renderer_.reset();
            window_.reset();
            if (!CreateWindow(error))
                return false;
            if (UseSurface()) {
                if (!soft.empty())
                    pathName_ += " (OpenGL here is " + soft + ")";
                return true;
            }
            renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
            if (!renderer_) {
                *error = std::string("cannot draw into the window: ") + SDL_GetError();
                return false;
            }
            SDL_GetRendererInfo(renderer_.get(), &info);
        }
    }
    path_ = Path::Renderer;
    pathName_ = std::string("SDL renderer ") + info.name;
    maxTextureWidth_ = info.max_texture_width;
    maxTextureHeight_ = info.max_texture_height;
    // The software renderer could prescale too, but at a cost per frame that can make it
    // fall behind; it goes straight into the rectangle with nearest filtering.
    renderTargets_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0 &&
                     SDL_RenderTargetSupported(renderer_.get()) == SDL_TRUE;
    return true;
}

// The window's own surface, if its pixels are 32-bit xRGB as the machine's frames are.
bool Window::UseSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (!surface || surface->format->BytesPerPixel != 4 || surface->format->Rmask != 0xFF0000 ||
        surface->format->Gmask != 0xFF00 || surface->format->Bmask != 0xFF)
        return false;
    path_ = Path::Surface;
    pathName_ = "own scaling into the window surface";
    surfaceCleared_ = false;
    return true;
}

// A rasterising renderer that turned out too slow is left for the surface, once: the new window
// opens where the old one was.
void Window::SwitchToSurface(const char* why) {
    switchedPath_ = true;
    CaptureMouse(false);
    placement_.fullscreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!placement_.fullscreen) {
        SDL_GetWindowPosition(window_.get(), &placement_.x, &placement_.y);
        SDL_GetWindowSize(window_.get(), &placement_.width, &placement_.height);
    }
    frameTexture_.reset();
    targetTexture_.reset();
    scanTexture_.reset();
    lookReady_ = false;
    renderer_.reset();
    window_.reset();
    std::string error;
    if (!CreateWindow(&error) || (!UseSurface() && !ChoosePath(&error)))
        throw pc::ProgramEnd{1, "cannot draw into the window any more: " + error};
    ShowWindow();
    titleKey_ = ~uint64_t{0};
    redraw_ = true;
    std::fprintf(stderr, "%s: %s: drawing with %s instead\n", programName_.c_str(), why,
                 pathName_.c_str());
}

// The icon the content generator drew, beside the content pack (a build tree) or in the
// icon theme of an installation.
void Window::SetIcon() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return;
    const fs::path dir = exe.parent_path();
    for (const fs::path& path :
         {dir / "icons/hicolor/64x64/apps/orvelande.png",
          dir.parent_path() / "share/icons/hicolor/64x64/apps/orvelande.png"}) {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        if (!ReadPngArgb(path.string(), pixels, w, h))
            continue;
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4,
                                                               SDL_PIXELFORMAT_ARGB8888);
        if (icon) {
            SDL_SetWindowIcon(window_.get(), icon);
            SDL_FreeSurface(icon);
        }
        return;
    }
}

// 44100 Hz stereo through SDL's queue, the device taking --audio-buffer frames at a time
// (512 by default, 11.6 ms). Without an audio device the demo still runs, silent.
void Window::OpenAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "%s: no sound: %s\n", programName_.c_str(), SDL_GetError());
        return;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(pc::kMixRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(run_.audioBuffer.value_or(512));
    SDL_AudioSpec have{};
    audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audioDevice_ == 0) {
        std::fprintf(stderr, "%s: no sound: %s\n", programName_.c_str(), SDL_GetError());
        return;
    }
    audioBuffer_ = have.samples > 0 ? have.samples : want.samples;
    // Frame by frame the machine gives about 629 frames of sound; the device takes
    // audioBuffer_ at a time. Before each block is queued there must be enough for the device's
    // takes until the next block, and 2 ms to spare; 10 ms above that the queue is trimmed.
    const uint32_t perFrame = static_cast<uint32_t>(pc::AudioFramesForFrame(0));
    const uint32_t takes = (perFrame + audioBuffer_ - 1) / audioBuffer_;
    queueLow_ = takes * audioBuffer_ - perFrame + pc::kMixRate / 500;
    queueHigh_ = queueLow_ + pc::kMixRate / 100;
    deviceSamples_.assign(2 * (static_cast<size_t>(perFrame) + queueHigh_ + 16), 0);
    SDL_PauseAudioDevice(audioDevice_, 0);
}

void Window::Play(const int16_t* interleaved, size_t frames) {
    machineAudio_ += frames;
    lastBlock_ = static_cast<uint32_t>(frames);
    if (audioDevice_ == 0)
        return;
    const uint32_t queued = SDL_GetQueuedAudioSize(audioDevice_) / 4;
    queuedBeforeBlock_ = queued;
    // Fast forward, and a step while paused, play none of the machine's sound: eight frames'
    // worth a frame would be a chirp, or fall ever further behind the picture. When the pace
    // comes back the queue has run dry and starts afresh below.
    if (fastForward_ || paused_) {
        audioShift_ -= static_cast<int64_t>(frames);
        return;
    }
    const uint32_t target = (queueLow_ + queueHigh_) / 2;
    // The level swings by a device buffer as the device takes its buffers; its mean over a
    // quarter of a second tells how the device's clock drifts against ours.
    queueLevel_ = audioStarted_ ? queueLevel_ + (queued - queueLevel_) / 16 : target;
    size_t out = 0;
    // At the start, and after a stall that let the queue run dry, silence up to the mark.
    if (!audioStarted_ || queued == 0) {
        const size_t pad = std::min<size_t>(target - std::min(queued, target),
                                            deviceSamples_.size() / 2 - frames - 16);
        std::fill_n(deviceSamples_.begin(), 2 * pad, int16_t{0});
        out = pad;
        audioShift_ += static_cast<int64_t>(pad);
        audioStarted_ = true;
        queueLevel_ = target;
    }
    // Far too much queued (the device stood still): the excess is left out at once. Off the
    // mark by drift: the block is played up to 8 frames shorter or longer, resampled linearly
    // (at most 1.3 %, and a few hundredths of that for a real device's clock).
    size_t from = 0;
    if (queued > queueHigh_ + 2 * static_cast<uint32_t>(audioBuffer_)) {
        from = std::min<size_t>(queued - target, frames);
        audioShift_ -= static_cast<int64_t>(from);
        queueLevel_ = target;
    }
    const size_t take = frames - from;
    const int adjust =
        std::clamp(static_cast<int>(std::lround((queueLevel_ - target) / 64)), -8, 8);
    const size_t length = take > 16 ? take - adjust : take;
    audioShift_ -= static_cast<int64_t>(take) - static_cast<int64_t>(length);
    const int gain = muted_ ? 0 : volume_ * 256 / 100;
    const int16_t* in = interleaved + 2 * from;
    for (size_t i = 0; i < length; ++i) {
        // Position i of `length` along the block's `take` frames, in 16.16 fixed point.
        const uint64_t at =
            length > 1 ? (static_cast<uint64_t>(i) * (take - 1) << 16) / (length - 1) : 0;
        const size_t j = static_cast<size_t>(at >> 16);
        const int32_t f = static_cast<int32_t>(at & 0xFFFF);
        for (int c = 0; c < 2; ++c) {
            const int32_t a0 = in[2 * j + c];
            const int32_t a1 = j + 1 < take ? in[2 * j + 2 + c] : a0;
            const int32_t v = a0 + static_cast<int32_t>((static_cast<int64_t>(a1 - a0) * f) >> 16);
            deviceSamples_[2 * (out + i) + c] = static_cast<int16_t>(v * gain / 256);
        }
    }
    out += length;
    if (out > 0 &&
        SDL_QueueAudio(audioDevice_, deviceSamples_.data(), static_cast<Uint32>(out * 4)) == 0)
        queuedTotal_ += out;
}

// The window closes, but the last text screen stays in the terminal as it did on DOS: in its
// colours on a terminal, as plain text otherwise.
void Window::Leave(std::ostream& console) {
    SDL_PumpEvents(); // the window's last moves and sizes, which a stop signal may have cut off
    NoteWindowPlace(true);
    SaveSettings(true);
    if (audioDevice_ != 0) {
        SDL_CloseAudioDevice(audioDevice_);
        audioDevice_ = 0;
    }
    window_.reset();
    if (!pc::DisplayIsText())
        return;
    uint8_t chars[2000], attributes[2000];
    pc::TextPage(chars, attributes);
    const bool toStdout = &console == &std::cout;
    console << FormatTextPage(chars, attributes,
                              isatty(toStdout ? STDOUT_FILENO : STDERR_FILENO) != 0);
    console.flush();
}

// Frame n is due n frames of virtual time after the frame the pace started from (pacer.h). A
// picture that cannot be ready in time is skipped; one that did not change is not drawn again.
// Fast forward shows a picture a frame of wall time, and lets the frames between pass unseen.
void Window::Show(uint64_t number, Picture& picture) {
    picture_ = &picture;
    const Clock::time_point due = pacer_.Due(number);
    const bool visible =
        (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
    Shown shown = Shown::NotVisible;
    bool present = false;
    if (visible && fastForward_ && Clock::now() - lastPresent_ < Pacer::kFrame) {
        shown = Shown::FastForward;
    } else if (visible) {
        if (!fastForward_ && Clock::now() - due > kLate) {
            shown = Shown::Late;
        } else {
            const pc::FrameImage& frame = picture.Get();
            // The lines that changed since the picture shown, first to last; all of them after
            // a change of size or look.
            int first = 0, last = frame.height - 1;
            if (!redraw_ && frame.width == shown_->width && frame.height == shown_->height) {
                const size_t line = static_cast<size_t>(frame.width) * sizeof(uint32_t);
                auto same = [&](int y) {
                    const size_t at = static_cast<size_t>(y) * frame.width;
                    return std::memcmp(frame.pixels + at, shown_->pixels + at, line) == 0;
                };
                while (first <= last && same(first))
                    ++first;
                while (last > first && same(last))
                    --last;
            }
            if (first > last) {
                shown = Shown::Unchanged;
            } else if (Draw(frame, first, last)) {
                shown_->width = frame.width;
                shown_->height = frame.height;
                const size_t at = static_cast<size_t>(first) * frame.width;
                std::memcpy(shown_->pixels + at, frame.pixels + at,
                            static_cast<size_t>(last - first + 1) * frame.width * 4);
                redraw_ = false;
                present = true;
                shown = Shown::Presented;
            }
        }
    }
    pacer_.WaitUntil(due);
    const auto start = Clock::now();
    if (present)
        Present();
    const auto end = Clock::now();
    if (presentLog_)
        LogFrame(number, due, start, end, shown);
    if (visible && !fastForward_)
        NoteLateness(shown == Shown::Late);
}

// The viewer's input for the next frame; while paused, the machine stands still in here.
void Window::Poll(uint64_t number, InputFeed& feed) {
    feed_ = &feed;
    if (freeAtPoll_) {
        freeAtPoll_ = false;
        input_.Freed(feed);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event, number);
    int dx = 0, dy = 0;
    StickMotion(&dx, &dy); // the stick adds its own motion to the mouse's
    if (!paused_)
        input_.GiveMotion(dx, dy, feed);
    if (paused_)
        WhilePaused(number);
    NoteWindowPlace(false);
    SaveSettings(false);
    UpdateTitle(number);
    feed_ = nullptr;
    picture_ = nullptr;
}

// Over the last two seconds: more than 5 % of the pictures skipped is falling behind, said in
// the title bar and once on stderr; a rasterising renderer that skips more than 10 % makes
// way for the surface.
void Window::NoteLateness(bool dropped) {
    lateCount_ += static_cast<int>(dropped) - static_cast<int>(late_[lateAt_]);
    late_[lateAt_] = dropped;
    lateAt_ = (lateAt_ + 1) % late_.size();
    framesJudged_ = std::min(framesJudged_ + 1, kJudged);
    if (framesJudged_ < kJudged)
        return;
    if (lateCount_ > kJudged / 10 && path_ == Path::Renderer && !rendererChosenByUser_ &&
        !switchedPath_) {
        SwitchToSurface("the renderer cannot keep up");
        late_.fill(false);
        lateCount_ = framesJudged_ = 0;
        return;
    }
    if (lateCount_ > kJudged / 20 && !behind_) {
        behind_ = true;
        if (!behindTold_) {
            behindTold_ = true;
            std::fprintf(stderr,
                         "%s: this computer cannot show every frame in time (%s); frames are "
                         "skipped, time and sound keep their pace\n",
                         programName_.c_str(), pathName_.c_str());
        }
    } else if (lateCount_ == 0) {
        behind_ = false;
    }
}

bool Window::Draw(const pc::FrameImage& frame, int firstLine, int lastLine) {
    if (frame.width <= 0 || frame.height <= 0)
        return false;
    return path_ == Path::Surface ? DrawSurface(frame, firstLine, lastLine) : DrawRenderer(frame);
}

// The frame straight into the window's pixels through our own scaler (the look of --scaling and
// --crt in one pass): only the rows that show lines firstLine..lastLine, and only they go to the
// screen; the borders are painted only when the picture's rectangle changes, and then the whole
// window goes to the screen.
bool Window::DrawSurface(const pc::FrameImage& frame, int firstLine, int lastLine) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (!surface)
        return false;
    const PictureRect rect = PictureRectFor(scaling_, frame.height, surface->w, surface->h);
    if (!surfaceCleared_ || !(rect == surfaceRect_)) {
        SDL_FillRect(surface, nullptr, 0);
        surfaceRect_ = rect;
        surfaceCleared_ = false; // the whole surface goes to the screen once
        firstLine = 0;
        lastLine = frame.height - 1;
    }
    if (rect.w <= 0 || rect.h <= 0 || rect.x + rect.w > surface->w || rect.y + rect.h > surface->h)
        return false;
    scaler_.Prepare(scaling_, crt_, frame.width, frame.height, rect.w, rect.h);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    auto* pixels = static_cast<uint8_t*>(surface->pixels) +
                   static_cast<size_t>(rect.y) * surface->pitch + static_cast<size_t>(rect.x) * 4;
    const FrameScaler::RowSpan rows = scaler_.Scale(
        frame.pixels, reinterpret_cast<uint32_t*>(pixels), surface->pitch, firstLine, lastLine);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    surfaceRows_ = {rect.x, rect.y + rows.first, rect.w, rows.last - rows.first + 1};
    return rows.last >= rows.first;
}

// The GPU's way to the same picture (GpuLook): the frame into the render target, enlarged by
// whole numbers and spread by the beam, then filtered into the rectangle, then the scan lines
// multiplied over it. Without render targets the frame goes into the rectangle directly,
// nearest-filtered, spread there.
bool Window::DrawRenderer(const pc::FrameImage& frame) {
    SDL_Renderer* renderer = renderer_.get();
    int outWidth = 0, outHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outWidth, &outHeight);
    const PictureRect rect = PictureRectFor(scaling_, frame.height, outWidth, outHeight);
    if (rect.w <= 0 || rect.h <= 0 || !PrepareLook(frame.width, frame.height, rect))
        return false;
    SDL_UpdateTexture(frameTexture_.get(), nullptr, frame.pixels,
                      frame.width * static_cast<int>(sizeof(uint32_t)));
    const SDL_Rect dest{rect.x, rect.y, rect.w, rect.h};
    if (targetTexture_) {
        int w = 0, h = 0;
        SDL_QueryTexture(targetTexture_.get(), nullptr, nullptr, &w, &h);
        SDL_SetRenderTarget(renderer, targetTexture_.get());
        DrawSpread(frameTexture_.get(), frame.width, frame.height,
                   {0, 0, static_cast<float>(w), static_cast<float>(h)});
        SDL_SetRenderTarget(renderer, nullptr);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer);
    if (targetTexture_) {
        SDL_RenderCopy(renderer, targetTexture_.get(), nullptr, &dest);
    } else {
        SDL_RenderSetClipRect(renderer, &dest); // the spread stays inside the picture
        DrawSpread(frameTexture_.get(), frame.width, frame.height,
                   {static_cast<float>(rect.x), static_cast<float>(rect.y),
                    static_cast<float>(rect.w), static_cast<float>(rect.h)});
        SDL_RenderSetClipRect(renderer, nullptr);
    }
    if (scanTexture_)
        SDL_RenderCopy(renderer, scanTexture_.get(), nullptr, &dest);
    return true;
}

// The frame into `into`: as it is, or under --crt at glowCentre of its light with glowSide of
// it added from each neighbouring dot (the whole frame drawn again a dot to the left and to the
// right), the first and the last column lending their own light for the neighbour they lack,
// as FrameScaler's spread does.
void Window::DrawSpread(SDL_Texture* frame, int frameWidth, int frameHeight,
                        const SDL_FRect& into) {
    SDL_Renderer* renderer = renderer_.get();
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(frame, look_.glowCentre, look_.glowCentre, look_.glowCentre);
    SDL_RenderCopyF(renderer, frame, nullptr, &into);
    if (look_.glowSide > 0) {
        const float dot = into.w / static_cast<float>(frameWidth);
        SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_ADD);
        SDL_SetTextureColorMod(frame, look_.glowSide, look_.glowSide, look_.glowSide);
        const SDL_FRect left{into.x - dot, into.y, into.w, into.h};
        const SDL_FRect right{into.x + dot, into.y, into.w, into.h};
        SDL_RenderCopyF(renderer, frame, nullptr, &left);
        SDL_RenderCopyF(renderer, frame, nullptr, &right);
        const SDL_Rect first{0, 0, 1, frameHeight}, last{frameWidth - 1, 0, 1, frameHeight};
        const SDL_FRect atFirst{into.x, into.y, dot, into.h};
        const SDL_FRect atLast{into.x + into.w - dot, into.y, dot, into.h};
        SDL_RenderCopyF(renderer, frame, &first, &atFirst);
        SDL_RenderCopyF(renderer, frame, &last, &atLast);
    }
    SDL_SetTextureColorMod(frame, 255, 255, 255);
}

// The frame texture follows the frame's size; the look (GpuLookFor), the render target and the
// scan lines' texture follow the rectangle, the scaling and the CRT. None is made per frame.
bool Window::PrepareLook(int frameWidth, int frameHeight, const PictureRect& rect) {
    SDL_Renderer* renderer = renderer_.get();
    if (!frameTexture_ || frameWidth != frameWidth_ || frameHeight != frameHeight_) {
        lookReady_ = false;
        frameTexture_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_STREAMING, frameWidth,
                                              frameHeight));
        if (!frameTexture_) {
            std::fprintf(stderr, "%s: cannot make a texture: %s\n", programName_.c_str(),
                         SDL_GetError());
            frameWidth_ = frameHeight_ = 0;
            return false;
        }
        SDL_SetTextureScaleMode(frameTexture_.get(), SDL_ScaleModeNearest);
        frameWidth_ = frameWidth;
        frameHeight_ = frameHeight;
    }
    if (lookReady_ && rect == lookRect_ && scaling_ == lookScaling_ && crt_ == lookCrt_)
        return true;
    lookReady_ = true;
    lookRect_ = rect;
    lookScaling_ = scaling_;
    lookCrt_ = crt_;
    look_ = GpuLookFor(scaling_, crt_, frameWidth, frameHeight, rect, maxTextureWidth_,
                       maxTextureHeight_);
    const int targetWidth = frameWidth * look_.prescaleX,
              targetHeight = frameHeight * look_.prescaleY;
    const bool wantsTarget = renderTargets_ && (look_.prescaleX * look_.prescaleY > 1 ||
                                                look_.glowSide > 0 || look_.linear);
    int w = 0, h = 0;
    if (targetTexture_)
        SDL_QueryTexture(targetTexture_.get(), nullptr, nullptr, &w, &h);
    if (!wantsTarget) {
        targetTexture_.reset();
    } else if (!targetTexture_ || w != targetWidth || h != targetHeight) {
        targetTexture_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_TARGET, targetWidth,
                                               targetHeight));
        if (!targetTexture_)
            renderTargets_ = false; // from now on the frame goes into the rectangle directly
    }
    if (targetTexture_) {
        SDL_SetTextureBlendMode(targetTexture_.get(), SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(targetTexture_.get(),
                                look_.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    scanTexture_.reset();
    if (!look_.scanlines.empty()) {
        scanTexture_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, 1, rect.h));
        if (scanTexture_) {
            std::vector<uint32_t> rows(look_.scanlines.size());
            for (size_t y = 0; y < rows.size(); ++y)
                rows[y] = 0xFF000000u | 0x010101u * look_.scanlines[y];
            SDL_UpdateTexture(scanTexture_.get(), nullptr, rows.data(), 4);
            SDL_SetTextureBlendMode(scanTexture_.get(), SDL_BLENDMODE_MOD);
            SDL_SetTextureScaleMode(scanTexture_.get(), SDL_ScaleModeNearest);
        }
    }
    return true;
}

void Window::Present() {
    lastPresent_ = Clock::now();
    if (path_ == Path::Renderer) {
        SDL_RenderPresent(renderer_.get());
    } else if (!surfaceCleared_) {
        SDL_UpdateWindowSurface(window_.get());
        surfaceCleared_ = true;
    } else {
        const SDL_Rect rect{surfaceRows_.x, surfaceRows_.y, surfaceRows_.w, surfaceRows_.h};
        SDL_UpdateWindowSurfaceRects(window_.get(), &rect, 1);
    }
    if (!firstShown_) {
        firstShown_ = true;
        placedBy_ = Clock::now() + kPlacedBy;
        if (presentLog_)
            presentLog_->Opened({Micros(opened_), Micros(Clock::now()), pathName_});
    }
}

void Window::LogFrame(uint64_t number, Clock::time_point due, Clock::time_point start,
                      Clock::time_point end, Shown shown) {
    // How far the device's queue is behind the start of this frame's sound, in frames: the
    // picture of frame n comes with block n.
    long long behind = 0;
    if (audioDevice_ != 0) {
        const uint64_t queued = SDL_GetQueuedAudioSize(audioDevice_) / 4;
        const int64_t played = static_cast<int64_t>(queuedTotal_ - queued) - audioShift_;
        behind = static_cast<long long>(machineAudio_ - lastBlock_) - played;
    }
    presentLog_->Add(
        {number, Micros(due), Micros(start), Micros(end), shown, queuedBeforeBlock_, behind});
}

void Window::HandleEvent(const SDL_Event& event, uint64_t number) {
    switch (event.type) {
    case SDL_QUIT: throw pc::ProgramEnd{0, "window closed"};
    case SDL_KEYDOWN:
    case SDL_KEYUP: OnKey(event.key, number); break;
    case SDL_MOUSEMOTION:
        if (!paused_)
            input_.Motion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (paused_)
            break;
        switch (input_.Button(event.button, *feed_)) {
        case WindowInput::Change::Capture: CaptureMouse(true); break;
        case WindowInput::Change::Free: CaptureMouse(false); break;
        case WindowInput::Change::None: break;
        }
        break;
    case SDL_WINDOWEVENT: OnWindowEvent(event.window); break;
    case SDL_RENDER_DEVICE_RESET: // the textures are gone: made again at the next picture
        frameTexture_.reset();
        targetTexture_.reset();
        scanTexture_.reset();
        lookReady_ = false;
        redraw_ = true;
        break;
    case SDL_RENDER_TARGETS_RESET: redraw_ = true; break;
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
            controllers_.emplace_back(pad);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        std::erase_if(controllers_, [&](const auto& pad) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.get())) ==
                   event.cdevice.which;
        });
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (const int button = JoystickButton(event.cbutton.button); button && !paused_)
            feed_->JoystickButton(button, event.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    default: break;
    }
}

// The left stick of the pad tilted furthest moves the mouse.
void Window::StickMotion(int* dx, int* dy) {
    if (paused_ || controllers_.empty())
        return;
    double bestX = 0, bestY = 0;
    for (const auto& pad : controllers_) {
        const double x = SDL_GameControllerGetAxis(pad.get(), SDL_CONTROLLER_AXIS_LEFTX) / 32767.0;
        const double y = SDL_GameControllerGetAxis(pad.get(), SDL_CONTROLLER_AXIS_LEFTY) / 32767.0;
        if (x * x + y * y > bestX * bestX + bestY * bestY) {
            bestX = x;
            bestY = y;
        }
    }
    StickToMickeys(bestX, bestY, stick_, dx, dy);
}

// Paused, the machine stands still: no frame passes, the sound device holds what it has, and
// the host's keys still work. Pause again goes on, with a fresh pace; F7 lets one frame pass
// and pauses again at the next.
void Window::WhilePaused(uint64_t number) {
    step_ = false;
    while (paused_ && !step_) {
        // A stop signal ends a paused run too, as the run loop would at the next frame.
        if (const int signal = StopSignal(); signal != 0)
            throw pc::ProgramEnd{128 + signal, StopReason(signal, number)};
        UpdateTitle(number);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 250)) {
            HandleEvent(event, number);
            while (SDL_PollEvent(&event))
                HandleEvent(event, number);
        }
        NoteWindowPlace(false);
        SaveSettings(false);
        const bool visible =
            (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
        if (redraw_ && visible && Draw(*shown_, 0, shown_->height - 1)) {
            redraw_ = false;
            Present();
        }
    }
    input_.dx = input_.dy = 0;
    pacer_.Restart();
}

void Window::SetPaused(bool paused) {
    if (paused == paused_)
        return;
    paused_ = paused;
    if (audioDevice_ != 0)
        SDL_PauseAudioDevice(audioDevice_, paused ? 1 : 0);
    if (paused) {
        SetFastForward(false);
        CaptureMouse(false);
        feed_->ReleaseHeldKeys();
    }
}

// F8 held: frames come due up to Pacer::kFastestRate times as often (the pace alone changes:
// the machine runs each frame as it would), a picture a frame of wall time, no sound.
void Window::SetFastForward(bool on) {
    if (on == fastForward_)
        return;
    fastForward_ = on;
    pacer_.SetRate(on ? Pacer::kFastestRate : 1);
}

// F5 and F6: the picture is drawn again at once in its new look, which is kept.
void Window::ChangeLook(std::optional<Scaling> scaling, std::optional<bool> crt, uint64_t number) {
    if (scaling)
        scaling_ = *scaling;
    if (crt)
        crt_ = *crt;
    redraw_ = true;
    surfaceCleared_ = false;
    ShowMessage(scaling ? "scaling " + std::string(ScalingName(scaling_))
                        : std::string(crt_ ? "CRT look on" : "CRT look off"),
                number);
    Remember(
        [&](ViewerSettings& s) {
            s.scaling = scaling_;
            s.crt = crt_;
        },
        Clock::duration::zero());
}

// The host's own keys (kWindowKeys); true when the key was one of them. They never reach
// the machine.
bool Window::OnHostKey(const SDL_KeyboardEvent& event, uint64_t number) {
    const SDL_Scancode code = event.keysym.scancode;
    const bool ctrl = (event.keysym.mod & KMOD_CTRL) != 0;
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    const bool once = !event.repeat;
    switch (code) {
    case SDL_SCANCODE_F5:
        if (once)
            ChangeLook(NextScaling(scaling_), std::nullopt, number);
        return true;
    case SDL_SCANCODE_F6:
        if (once)
            ChangeLook(std::nullopt, !crt_, number);
        return true;
    case SDL_SCANCODE_F7: // held, it steps on at the keyboard's repeat rate
        if (paused_)
            step_ = true;
        return true;
    case SDL_SCANCODE_F8:
        if (!paused_)
            SetFastForward(true);
        return true;
    case SDL_SCANCODE_F12:
        if (once)
            WriteScreenshot(number, picture_);
        return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        if (!alt)
            return false;
        if (once)
            ToggleFullscreen();
        return true;
    case SDL_SCANCODE_PAUSE:
        if (once)
            SetPaused(!paused_);
        return true;
    case SDL_SCANCODE_F9:
    case SDL_SCANCODE_MUTE:
        if (once)
            ChangeVolume(0, !muted_, number);
        return true;
    case SDL_SCANCODE_F10:
        if (ctrl)
            CaptureMouse(false);
        else
            ChangeVolume(-10, false, number);
        return true;
    case SDL_SCANCODE_VOLUMEDOWN: ChangeVolume(-10, false, number); return true;
    case SDL_SCANCODE_F11:
    case SDL_SCANCODE_VOLUMEUP: ChangeVolume(10, false, number); return true;
    default: return false;
    }
}

// F9 mutes and unmutes; F10 and F11 step the volume, and unmute. Kept, and said in the title
// bar; without a sound device they do nothing, and the title bar says that.
void Window::ChangeVolume(int step, bool mute, uint64_t number) {
    if (audioDevice_ == 0) {
        ShowMessage("no sound device", number);
        return;
    }
    volume_ = std::clamp(volume_ + step, 0, 100);
    muted_ = mute;
    ShowMessage(muted_ ? "sound off" : "sound " + std::to_string(volume_) + " %", number);
    Remember(
        [&](ViewerSettings& s) {
            s.volume = volume_;
            s.mute = muted_;
        },
        Clock::duration::zero());
}

void Window::OnKey(const SDL_KeyboardEvent& event, uint64_t number) {
    if (event.type == SDL_KEYDOWN && OnHostKey(event, number))
        return;
    if (event.type == SDL_KEYUP && event.keysym.scancode == SDL_SCANCODE_F8) {
        SetFastForward(false);
        return;
    }
    if (!paused_)
        input_.Key(event, pc::KeyboardLights(), *feed_);
}

// Keys and button held when the focus goes would otherwise stay down in the machine. A window
// uncovered or resized is drawn again.
void Window::OnWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: // F8's release may never come
        SetFastForward(false);
        CaptureMouse(false);
        feed_->ReleaseHeldKeys();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        redraw_ = true;
        surfaceCleared_ = false;
        break;
    default: break;
    }
}

void Window::CaptureMouse(bool capture) {
    if (capture == input_.captured)
        return;
    if (SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE) != 0)
        std::fprintf(stderr, "%s: cannot capture the mouse: %s\n", programName_.c_str(),
                     SDL_GetError());
    if (capture)
        input_.captured = true;
    else if (feed_)
        input_.Freed(*feed_);
    else {
        input_.captured = false;
        freeAtPoll_ = true; // the button comes up with the next Poll
    }
}

// Fullscreen on the display the window is on (SDL takes the display under the window's
// centre), and back; kept, with that display.
void Window::ToggleFullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    const int display = SDL_GetWindowDisplayIndex(window_.get());
    if (!fullscreen)
        NoteWindowPlace(false); // where the window was: it comes back there
    if (SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP)) {
        std::fprintf(stderr, "%s: cannot change to %s: %s\n", programName_.c_str(),
                     fullscreen ? "a window" : "fullscreen", SDL_GetError());
        return;
    }
    redraw_ = true;
    surfaceCleared_ = false;
    Remember(
        [&](ViewerSettings& s) {
            s.fullscreen = !fullscreen;
            if (display >= 0)
                s.display = display;
        },
        Clock::duration::zero());
}

// The picture as the window shows it (its scaling, and the CRT look when that is on), at
// 1280x960 or at the window's own whole multiple of 640x480 when it is larger, without the
// borders (integer: the 4:3 rectangle of whole rows a line inside that, 1067x800 in 1280x960):
// PROGRAM-DATE-TIME.png in the screenshots folder.
void Window::WriteScreenshot(uint64_t number, Picture* picture) {
    const pc::FrameImage& frame = paused_ || !picture ? *shown_ : picture->Get();
    if (frame.width <= 0)
        return;
    int outWidth = 0, outHeight = 0;
    SDL_GetWindowSizeInPixels(window_.get(), &outWidth, &outHeight);
    const int times = std::max(2, std::min(outWidth / kLogicalWidth, outHeight / kLogicalHeight));
    const PictureRect rect =
        PictureRectFor(scaling_, frame.height, kLogicalWidth * times, kLogicalHeight * times);
    const int width = rect.w, height = rect.h;
    FrameScaler scaler;
    scaler.Prepare(scaling_, crt_, frame.width, frame.height, width, height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    scaler.Scale(frame.pixels, pixels.data(), width * 4);

    const fs::path folder = ScreenshotFolder([](const char* name) { return std::getenv(name); });
    std::error_code ec;
    fs::create_directories(folder, ec);
    char stamp[32];
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    fs::path path = folder / (programName_ + "-" + stamp + ".png");
    for (int n = 2; fs::exists(path, ec); ++n)
        path = folder / (programName_ + "-" + stamp + "-" + std::to_string(n) + ".png");
    std::string error;
    if (WritePng(path.string(), pixels.data(), width, height, &error)) {
        std::fprintf(stderr, "%s: screenshot %s\n", programName_.c_str(), path.c_str());
        ShowMessage("screenshot saved: " + path.string(), number);
    } else {
        std::fprintf(stderr, "%s: no screenshot: %s\n", programName_.c_str(), error.c_str());
        ShowMessage("no screenshot: " + error, number);
    }
}

void Window::ShowMessage(std::string message, uint64_t number) {
    message_ = std::move(message);
    messageUntil_ = number + kMessageFrames;
    titleKey_ = ~uint64_t{0};
}

// "show86 - what is going on [NUM] [CAPS] [SCROLL]": the state that matters most first. The
// string is built only when something in it changes.
void Window::UpdateTitle(uint64_t number) {
    const int lights = pc::KeyboardLights() & (kScrollLight | kNumLight | kCapsLight);
    const bool message = number < messageUntil_;
    const bool help = number < helpUntil_ && !input_.captured;
    const bool silent = audioDevice_ == 0;
    const int perSecond = (kJudged - lateCount_) / 2;
    const uint64_t key =
        static_cast<uint64_t>(lights) | uint64_t{paused_} << 8 | uint64_t{input_.captured} << 9 |
        uint64_t{message} << 10 | uint64_t{help} << 11 | uint64_t{behind_} << 12 |
        uint64_t{fastForward_} << 13 | uint64_t{silent} << 14 |
        static_cast<uint64_t>(behind_ ? perSecond : 0) << 16 | (paused_ ? number : 0) << 24;
    if (key == titleKey_)
        return;
    titleKey_ = key;
    title_ = programName_;
    if (paused_)
        title_ +=
            " - paused at frame " + std::to_string(number) + ": Pause goes on, F7: next frame";
    if (fastForward_)
        title_ += silent ? " - fast forward: up to 8x" : " - fast forward: up to 8x, sound off";
    if (message)
        title_ += " - " + message_;
    if (input_.captured)
        title_ += " - mouse captured: Ctrl+F10 or middle click frees it";
    if (behind_)
        title_ +=
            " - cannot keep up: " + std::to_string(perSecond) + " of 70 frames a second shown";
    if (silent && !(message && message_ == "no sound device"))
        title_ += " - no sound device";
    if (help && !paused_ && !message)
        title_ += " - click: capture the mouse, Pause: pause, F5: scaling, F6: CRT look, "
                  "F8 (held): fast forward, F9/F10/F11: sound, F12: screenshot, Alt+Enter: "
                  "fullscreen";
    if (lights & kNumLight)
        title_ += " [NUM]";
    if (lights & kCapsLight)
        title_ += " [CAPS]";
    if (lights & kScrollLight)
        title_ += " [SCROLL]";
    SDL_SetWindowTitle(window_.get(), title_.c_str());
}

// The change goes over what waits to be written, or over what the file holds; it is written
// after `after`, or sooner when another change is due sooner.
void Window::Remember(const std::function<void(ViewerSettings&)>& change, Clock::duration after) {
    if (!keepsSettings_)
        return;
    ViewerSettings next = unsaved_.value_or(kept_);
    change(next);
    const auto due = Clock::now() + after;
    saveAt_ = unsaved_ ? std::min(saveAt_, due) : due;
    unsaved_ = next;
}

// The window's size and place, when the viewer has changed them: looked at every frame (SDL
// keeps them, asking the display server nothing), only in a window (neither fullscreen nor
// maximised: those are not sizes to open at), the place nowhere a window cannot place itself.
// Until a second after the first picture they are what the window manager made of the window,
// and not written.
void Window::NoteWindowPlace(bool closing) {
    if (!keepsSettings_ || !window_)
        return;
    const Uint32 flags = SDL_GetWindowFlags(window_.get());
    if (flags &
        (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))
        return;
    WindowSize size;
    WindowPosition place;
    SDL_GetWindowSize(window_.get(), &size.width, &size.height);
    SDL_GetWindowPosition(window_.get(), &place.x, &place.y);
    const bool settled = firstShown_ && (closing || Clock::now() >= placedBy_);
    if (!settled || !windowedSize_) {
        windowedSize_ = size;
        windowedPlace_ = place;
        return;
    }
    const bool resized = size != *windowedSize_;
    const bool moved = keepsPlace_ && place != *windowedPlace_;
    if (!resized && !moved)
        return;
    windowedSize_ = size;
    windowedPlace_ = place;
    const int display = SDL_GetWindowDisplayIndex(window_.get());
    Remember(
        [&](ViewerSettings& s) {
            if (resized)
                s.windowSize = size;
            if (moved) {
                s.windowPosition = place;
                if (display >= 0)
                    s.display = display;
            }
        },
        kPlaceWritten);
}

// What waits is written when it is due (`now`: at once), the file as it stands on the disk
// then; a failure is told once, and what failed is tried again with the next change.
void Window::SaveSettings(bool now) {
    if (!unsaved_ || (!now && Clock::now() < saveAt_))
        return;
    std::string error;
    if (SaveViewerSettings(settingsPath_, kept_, *unsaved_, &error)) {
        kept_ = *unsaved_;
        unsaved_.reset();
        return;
    }
    saveAt_ = Clock::time_point::max();
    if (!saveFailed_) {
        saveFailed_ = true;
        std::fprintf(stderr, "%s: the viewer's settings are not kept: %s\n", programName_.c_str(),
                     error.c_str());
    }
}

} // namespace host
