#include "host/frontends/window.h"

#include <algorithm>
#include <cmath>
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

// Keyboard lights in the BIOS flag byte.
constexpr int kScrollLight = 0x10;
constexpr int kNumLight = 0x20;
constexpr int kCapsLight = 0x40;

// The whole-number enlargement that first reaches `target` from `size` (at least 1, at most
// what fits in `limit`); the rest of the way is filtered linearly, downwards.
int PrescaleFactor(int size, int target, int limit) {
    const int factor = std::max(1, (target + size - 1) / size);
    return limit > 0 ? std::clamp(limit / size, 1, factor) : factor;
}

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
    if (!CreateWindow(error) || !ChoosePath(error))
        return false;
    SetIcon();
    SDL_ShowWindow(window_.get());
    OpenAudio();
    // Game controllers are welcome but not needed; those plugged in arrive as events.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "%s: no game controllers: %s\n", programName_.c_str(), SDL_GetError());
    helpUntil_ = kHelpFrames;
    return true;
}

bool Window::CreateWindow(std::string* error) {
    int width = 0, height = 0;
    InitialWindowSize(&width, &height);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (options_.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_.reset(SDL_CreateWindow(programName_.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, width, height, flags));
    if (!window_) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_.get(), kLogicalWidth / 2, kLogicalHeight / 2);
    return true;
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

// A rasterising renderer that turned out too slow is left for the surface, once.
void Window::SwitchToSurface(const char* why) {
    switchedPath_ = true;
    CaptureMouse(false);
    frameTexture_.reset();
    scaledTexture_.reset();
    renderer_.reset();
    window_.reset();
    std::string error;
    if (!CreateWindow(&error) || (!UseSurface() && !ChoosePath(&error)))
        throw pc::ProgramEnd{1, "cannot draw into the window any more: " + error};
    SetIcon();
    SDL_ShowWindow(window_.get());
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
    want.samples = static_cast<Uint16>(options_.audioBuffer.value_or(512));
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

// --scale N asks for N times 640x480; otherwise the largest whole multiple that fits on the
// screen beside its panels and the window's title bar.
void Window::InitialWindowSize(int* width, int* height) const {
    int scale = 2;
    if (options_.scale) {
        scale = *options_.scale;
    } else if (SDL_Rect usable{}; SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        constexpr int kDecoration = 40;
        scale = std::max(
            1, std::min(usable.w / kLogicalWidth, (usable.h - kDecoration) / kLogicalHeight));
    }
    *width = kLogicalWidth * scale;
    *height = kLogicalHeight * scale;
}

// The window closes, but the last text screen stays in the terminal as it did on DOS: in its
// colours on a terminal, as plain text otherwise.
void Window::Leave(std::ostream& console) {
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
void Window::Show(uint64_t number, Picture& picture) {
    picture_ = &picture;
    const Clock::time_point due = pacer_.Due(number);
    const bool visible =
        (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
    Shown shown = Shown::NotVisible;
    bool present = false;
    if (visible) {
        if (Clock::now() - due > kLate) {
            shown = Shown::Late;
        } else {
            const pc::FrameImage& frame = picture.Get();
            const size_t bytes = static_cast<size_t>(frame.width) * frame.height * 4;
            if (!redraw_ && frame.width == shown_->width && frame.height == shown_->height &&
                std::memcmp(frame.pixels, shown_->pixels, bytes) == 0) {
                shown = Shown::Unchanged;
            } else if (Draw(frame)) {
                shown_->width = frame.width;
                shown_->height = frame.height;
                std::memcpy(shown_->pixels, frame.pixels, bytes);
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
    if (visible)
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

PictureRect Window::Destination(int outWidth, int outHeight, const pc::FrameImage& frame) const {
    // A window too small for the frame even once takes the 4:3 picture, smaller.
    if (options_.integerScale && frame.width <= outWidth && frame.height <= outHeight)
        return FitWholeNumbers(frame.width, frame.height, outWidth, outHeight);
    return FitFourByThree(outWidth, outHeight);
}

bool Window::Draw(const pc::FrameImage& frame) {
    if (frame.width <= 0 || frame.height <= 0)
        return false;
    return path_ == Path::Surface ? DrawSurface(frame) : DrawRenderer(frame);
}

// The frame straight into the window's pixels, scaled by nearest neighbour; the borders are
// painted only when the window's size changes.
bool Window::DrawSurface(const pc::FrameImage& frame) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (!surface)
        return false;
    const PictureRect rect = Destination(surface->w, surface->h, frame);
    if (!surfaceCleared_ || !(rect == surfaceRect_)) {
        SDL_FillRect(surface, nullptr, 0);
        surfaceRect_ = rect;
        surfaceCleared_ = false; // the whole surface goes to the screen once
    }
    const int x0 = std::max(0, rect.x), y0 = std::max(0, rect.y);
    if (rect.w > surface->w || rect.h > surface->h)
        return false;
    scaler_.Prepare(frame.width, frame.height, rect.w, rect.h);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    auto* pixels = static_cast<uint8_t*>(surface->pixels) +
                   static_cast<size_t>(y0) * surface->pitch + static_cast<size_t>(x0) * 4;
    scaler_.Scale(frame.pixels, reinterpret_cast<uint32_t*>(pixels), surface->pitch);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return true;
}

bool Window::DrawRenderer(const pc::FrameImage& frame) {
    SDL_Renderer* renderer = renderer_.get();
    int outWidth = 0, outHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outWidth, &outHeight);
    const PictureRect rect = Destination(outWidth, outHeight, frame);
    if (!PrepareTextures(frame.width, frame.height, rect))
        return false;
    SDL_UpdateTexture(frameTexture_.get(), nullptr, frame.pixels,
                      frame.width * static_cast<int>(sizeof(uint32_t)));
    SDL_Texture* shown = frameTexture_.get();
    if (scaledTexture_) {
        SDL_SetRenderTarget(renderer, scaledTexture_.get());
        SDL_RenderCopy(renderer, frameTexture_.get(), nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
        shown = scaledTexture_.get();
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer);
    const SDL_Rect dest{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderCopy(renderer, shown, nullptr, &dest);
    return true;
}

// The frame texture follows the frame's size; the enlarged one follows the factors the
// window's size asks for. Both are made only when these change, never per frame. Without
// render targets, or at whole-number sizes, the frame goes into the rectangle directly,
// nearest-filtered.
bool Window::PrepareTextures(int frameWidth, int frameHeight, const PictureRect& dest) {
    SDL_Renderer* renderer = renderer_.get();
    if (!frameTexture_ || frameWidth != frameWidth_ || frameHeight != frameHeight_) {
        scaledTexture_.reset();
        scaleX_ = scaleY_ = 0;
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
    if (!renderTargets_ || options_.integerScale) {
        scaledTexture_.reset();
        return true;
    }
    const int scaleX = PrescaleFactor(frameWidth, dest.w, maxTextureWidth_);
    const int scaleY = PrescaleFactor(frameHeight, dest.h, maxTextureHeight_);
    if (scaledTexture_ && scaleX == scaleX_ && scaleY == scaleY_)
        return true;
    scaledTexture_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, frameWidth * scaleX,
                                           frameHeight * scaleY));
    if (!scaledTexture_) {
        renderTargets_ = false; // from now on the plain nearest path
        return true;
    }
    SDL_SetTextureScaleMode(scaledTexture_.get(), SDL_ScaleModeLinear);
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    return true;
}

void Window::Present() {
    if (path_ == Path::Renderer) {
        SDL_RenderPresent(renderer_.get());
    } else if (!surfaceCleared_) {
        SDL_UpdateWindowSurface(window_.get());
        surfaceCleared_ = true;
    } else {
        const SDL_Rect rect{surfaceRect_.x, surfaceRect_.y, surfaceRect_.w, surfaceRect_.h};
        SDL_UpdateWindowSurfaceRects(window_.get(), &rect, 1);
    }
    if (!firstShown_) {
        firstShown_ = true;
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
// the host's keys still work. Pause again goes on, with a fresh pace.
void Window::WhilePaused(uint64_t number) {
    while (paused_) {
        UpdateTitle(number);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 250)) {
            HandleEvent(event, number);
            while (SDL_PollEvent(&event))
                HandleEvent(event, number);
        }
        const bool visible =
            (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
        if (redraw_ && visible && Draw(*shown_)) {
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
        CaptureMouse(false);
        feed_->ReleaseHeldKeys();
    }
}

// The host's own keys (kWindowKeys); true when the key was one of them. They never reach
// the machine.
bool Window::OnHostKey(const SDL_KeyboardEvent& event, uint64_t number) {
    const SDL_Scancode code = event.keysym.scancode;
    const bool ctrl = (event.keysym.mod & KMOD_CTRL) != 0;
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    const bool once = !event.repeat;
    switch (code) {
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
        if (once) {
            muted_ = !muted_;
            ShowMessage(muted_ ? "sound off" : "sound " + std::to_string(volume_) + " %", number);
        }
        return true;
    case SDL_SCANCODE_F10:
        if (ctrl) {
            CaptureMouse(false);
            return true;
        }
        ChangeVolume(-10);
        ShowMessage("sound " + std::to_string(volume_) + " %", number);
        return true;
    case SDL_SCANCODE_VOLUMEDOWN:
        ChangeVolume(-10);
        ShowMessage("sound " + std::to_string(volume_) + " %", number);
        return true;
    case SDL_SCANCODE_F11:
    case SDL_SCANCODE_VOLUMEUP:
        ChangeVolume(10);
        ShowMessage("sound " + std::to_string(volume_) + " %", number);
        return true;
    default: return false;
    }
}

void Window::ChangeVolume(int step) {
    volume_ = std::clamp(volume_ + step, 0, 100);
    muted_ = false;
}

void Window::OnKey(const SDL_KeyboardEvent& event, uint64_t number) {
    if (event.type == SDL_KEYDOWN && OnHostKey(event, number))
        return;
    if (!paused_)
        input_.Key(event, pc::KeyboardLights(), *feed_);
}

// Keys and button held when the focus goes would otherwise stay down in the machine. A window
// uncovered or resized is drawn again.
void Window::OnWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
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

void Window::ToggleFullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP))
        std::fprintf(stderr, "%s: cannot change to %s: %s\n", programName_.c_str(),
                     fullscreen ? "a window" : "fullscreen", SDL_GetError());
    redraw_ = true;
    surfaceCleared_ = false;
}

// The frame at 4:3, nearest-neighbour, at 1280x960 or at the window's own whole multiple of
// 640x480 when it is larger: PROGRAM-DATE-TIME.png in the screenshots folder.
void Window::WriteScreenshot(uint64_t number, Picture* picture) {
    const pc::FrameImage& frame = paused_ || !picture ? *shown_ : picture->Get();
    if (frame.width <= 0)
        return;
    int outWidth = 0, outHeight = 0;
    SDL_GetWindowSizeInPixels(window_.get(), &outWidth, &outHeight);
    const int times = std::max(2, std::min(outWidth / kLogicalWidth, outHeight / kLogicalHeight));
    const int width = kLogicalWidth * times, height = kLogicalHeight * times;
    NearestScaler scaler;
    scaler.Prepare(frame.width, frame.height, width, height);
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
    const int perSecond = (kJudged - lateCount_) / 2;
    const uint64_t key = static_cast<uint64_t>(lights) | uint64_t{paused_} << 8 |
                         uint64_t{input_.captured} << 9 | uint64_t{message} << 10 |
                         uint64_t{help} << 11 | uint64_t{behind_} << 12 |
                         static_cast<uint64_t>(behind_ ? perSecond : 0) << 16;
    if (key == titleKey_)
        return;
    titleKey_ = key;
    title_ = programName_;
    if (paused_)
        title_ += " - paused: Pause goes on";
    if (message)
        title_ += " - " + message_;
    if (input_.captured)
        title_ += " - mouse captured: Ctrl+F10 or middle click frees it";
    if (behind_)
        title_ +=
            " - cannot keep up: " + std::to_string(perSecond) + " of 70 frames a second shown";
    if (help && !paused_ && !message)
        title_ += " - click: capture the mouse, Pause: pause, F9/F10/F11: sound, "
                  "F12: screenshot, Alt+Enter: fullscreen";
    if (lights & kNumLight)
        title_ += " [NUM]";
    if (lights & kCapsLight)
        title_ += " [CAPS]";
    if (lights & kScrollLight)
        title_ += " [SCROLL]";
    SDL_SetWindowTitle(window_.get(), title_.c_str());
}

} // namespace host
