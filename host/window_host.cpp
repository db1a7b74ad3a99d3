#include "host/window_host.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <thread>

#include <unistd.h>

#include "host/png_writer.h"
#include "host/sdl_keys.h"
#include "host/terminal_page.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/host_link.h"

namespace host {
namespace {

// The logical picture: 4:3, as a VGA monitor showed every mode.
constexpr int kLogicalWidth = 640;
constexpr int kLogicalHeight = 480;

// Further behind than this, the program is not made to catch up (it would race through the
// frames it missed, after a long load for instance): the pace starts afresh instead.
constexpr std::chrono::milliseconds kMaxLag{250};

// Keyboard lights in the BIOS flag byte.
constexpr int kScrollLight = 0x10;
constexpr int kNumLight = 0x20;
constexpr int kCapsLight = 0x40;

// The largest rectangle of 4:3 inside width x height, centred.
SDL_Rect FitFourByThree(int width, int height) {
    SDL_Rect rect{0, 0, width, height};
    if (width * 3 > height * 4)
        rect.w = height * 4 / 3;
    else
        rect.h = width * 3 / 4;
    rect.x = (width - rect.w) / 2;
    rect.y = (height - rect.h) / 2;
    return rect;
}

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

} // namespace

WindowHost::SdlLibrary::~SdlLibrary() {
    if (started)
        SDL_Quit();
}

WindowHost::WindowHost(const HostOptions& options, std::string programName)
    : Session(options, std::move(programName)) {}

WindowHost::~WindowHost() {
    if (audioDevice_ != 0)
        SDL_CloseAudioDevice(audioDevice_);
    if (sdl_.started)
        SDL_SetRelativeMouseMode(SDL_FALSE);
}

bool WindowHost::Open(std::string* error) {
    // Presenting must never wait for the monitor; the pacing below keeps the 70 Hz.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *error = std::string("cannot start the display: ") + SDL_GetError();
        return false;
    }
    sdl_.started = true;
    // Without a display SDL falls back to drawing nowhere; that is a failure here unless the
    // user asked for such a driver by name.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    const char* const requested = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && (!requested || driver != requested)) {
        *error = "no display to open a window on";
        return false;
    }
    // Game controllers are welcome but not needed.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "%s: no game controllers: %s\n", ProgramName().c_str(),
                     SDL_GetError());
    OpenAudio();

    int width = 0, height = 0;
    InitialWindowSize(&width, &height);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (Options().fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_.reset(SDL_CreateWindow(ProgramName().c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, width, height, flags));
    if (!window_) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_.get(), kLogicalWidth / 2, kLogicalHeight / 2);
    return CreateRenderer(error);
}

// 44100 Hz stereo in buffers of 1024 frames: about 23 ms of latency. Without an audio device
// the demo still runs, silent, its sound following virtual time.
void WindowHost::OpenAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "%s: no sound: %s\n", ProgramName().c_str(), SDL_GetError());
        return;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(pc::kMixRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &WindowHost::AudioCallback;
    want.userdata = this;
    if (Options().wav) {
        recordRing_.assign(2 * pc::kMixRate, 0); // one second
        recordChunk_.assign(2 * pc::kMixRate, 0);
    }
    SDL_AudioSpec have{};
    audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audioDevice_ == 0) {
        std::fprintf(stderr, "%s: no sound: %s\n", ProgramName().c_str(), SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(audioDevice_, 0);
}

void WindowHost::AudioCallback(void* self, Uint8* stream, int length) {
    auto* host = static_cast<WindowHost*>(self);
    const size_t frames = static_cast<size_t>(length) / (2 * sizeof(int16_t));
    auto* samples = reinterpret_cast<int16_t*>(stream);
    pc::MixAudio(samples, frames);
    if (host->recordRing_.empty())
        return;
    std::lock_guard lock(host->recordLock_);
    const size_t ringSize = host->recordRing_.size();
    for (size_t i = 0; i < 2 * frames; ++i) {
        if (host->recordCount_ == ringSize)
            break; // the main thread fell a second behind: the rest of this buffer is lost
        host->recordRing_[(host->recordHead_ + host->recordCount_) % ringSize] = samples[i];
        ++host->recordCount_;
    }
}

void WindowHost::DrainRecordedAudio() {
    if (recordRing_.empty())
        return;
    size_t count = 0;
    {
        std::lock_guard lock(recordLock_);
        count = recordCount_ & ~size_t{1};
        for (size_t i = 0; i < count; ++i)
            recordChunk_[i] = recordRing_[(recordHead_ + i) % recordRing_.size()];
        recordHead_ = (recordHead_ + count) % recordRing_.size();
        recordCount_ -= count;
    }
    RecordAudio(recordChunk_.data(), count / 2);
}

bool WindowHost::CreateRenderer(std::string* error) {
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
    if (!renderer_)
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_) {
        *error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_.get(), &info) == 0) {
        maxTextureWidth_ = info.max_texture_width;
        maxTextureHeight_ = info.max_texture_height;
    }
    // The software renderer could prescale too, but at a cost per frame that can make it
    // fall behind; it goes straight into the rectangle with nearest filtering.
    renderTargets_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0 &&
                     SDL_RenderTargetSupported(renderer_.get()) == SDL_TRUE;
    return true;
}

// --scale N asks for N times 640x480; otherwise the largest whole multiple that fits on the
// screen beside its panels and the window's title bar.
void WindowHost::InitialWindowSize(int* width, int* height) const {
    int scale = 2;
    if (Options().scale) {
        scale = *Options().scale;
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
void WindowHost::OnFinish() {
    if (!pc::DisplayIsText())
        return;
    uint8_t chars[2000], attributes[2000];
    pc::TextPage(chars, attributes);
    std::fputs(FormatTextPage(chars, attributes, isatty(fileno(stdout)) != 0).c_str(), stdout);
    std::fflush(stdout);
}

void WindowHost::OnFrame(uint64_t number) {
    DrainRecordedAudio();
    if (!renderer_)
        return;
    // A minimised window gets no pictures, but time goes on at the same pace.
    const bool visible =
        (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
    if (visible)
        Draw(Picture());
    Pace(number);
    if (visible)
        SDL_RenderPresent(renderer_.get());
    PumpEvents(number);
    UpdateTitle();
}

void WindowHost::Draw(const pc::FrameImage& frame) {
    if (frame.width <= 0 || frame.height <= 0)
        return;
    SDL_Renderer* renderer = renderer_.get();
    int outWidth = 0, outHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outWidth, &outHeight);
    const SDL_Rect dest = FitFourByThree(outWidth, outHeight);
    if (!PrepareTextures(frame.width, frame.height, dest))
        return;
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
    SDL_RenderCopy(renderer, shown, nullptr, &dest);
}

// The frame texture follows the frame's size; the enlarged one follows the factors the
// window's size asks for. Both are made only when these change, never per frame. Without
// render targets the frame goes into the rectangle directly, nearest-filtered.
bool WindowHost::PrepareTextures(int frameWidth, int frameHeight, const SDL_Rect& dest) {
    SDL_Renderer* renderer = renderer_.get();
    if (!frameTexture_ || frameWidth != frameWidth_ || frameHeight != frameHeight_) {
        scaledTexture_.reset();
        scaleX_ = scaleY_ = 0;
        frameTexture_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_STREAMING, frameWidth,
                                              frameHeight));
        if (!frameTexture_) {
            std::fprintf(stderr, "%s: cannot make a texture: %s\n", ProgramName().c_str(),
                         SDL_GetError());
            frameWidth_ = frameHeight_ = 0;
            return false;
        }
        SDL_SetTextureScaleMode(frameTexture_.get(), SDL_ScaleModeNearest);
        frameWidth_ = frameWidth;
        frameHeight_ = frameHeight;
    }
    if (!renderTargets_)
        return true;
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

// Frame n is due at n frames of virtual time after the first frame this host saw. The
// program is held back until its frame is due; when it has fallen far behind, the pace
// starts afresh from now.
void WindowHost::Pace(uint64_t number) {
    const auto now = std::chrono::steady_clock::now();
    if (!paced_ || number < paceFrame_) {
        paced_ = true;
        paceStart_ = now;
        paceFrame_ = number;
        return;
    }
    const auto due = paceStart_ + std::chrono::nanoseconds((number - paceFrame_) * pc::kFrameNs);
    if (now < due) {
        std::this_thread::sleep_until(due);
    } else if (now - due > kMaxLag) {
        paceStart_ = now;
        paceFrame_ = number;
    }
}

void WindowHost::PumpEvents(uint64_t number) {
    int dx = 0, dy = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT: throw pc::ProgramEnd{0, "window closed"};
        case SDL_KEYDOWN:
        case SDL_KEYUP: OnKey(event.key, number); break;
        case SDL_MOUSEMOTION:
            // SDL's y grows downwards, towards the viewer, as the mouse driver's does.
            if (mouseCaptured_) {
                dx += event.motion.xrel;
                dy += event.motion.yrel;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: OnMouseButton(event.button); break;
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
            if (const int button = JoystickButton(event.cbutton.button))
                pc::InjectJoystickButton(button, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default: break;
        }
    }
    if (dx != 0 || dy != 0)
        pc::InjectMouseMotion(dx, dy);
}

void WindowHost::OnKey(const SDL_KeyboardEvent& event, uint64_t number) {
    const SDL_Scancode code = event.keysym.scancode;
    const bool down = event.type == SDL_KEYDOWN;
    const bool ctrl = (event.keysym.mod & KMOD_CTRL) != 0;
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    const bool shift = (event.keysym.mod & KMOD_SHIFT) != 0;

    // The host's own keys never reach the machine.
    if (down) {
        if (code == SDL_SCANCODE_F12) {
            if (!event.repeat)
                WriteScreenshot(number);
            return;
        }
        if (alt && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER)) {
            if (!event.repeat)
                ToggleFullscreen();
            return;
        }
        if (ctrl && code == SDL_SCANCODE_F10) {
            CaptureMouse(false);
            return;
        }
    }

    // Characters follow the machine's lock state (its BIOS flag byte), not this keyboard's.
    const int lights = pc::KeyboardLights();
    const std::optional<PcKey> key =
        PcKeyFromSdl(code, shift, (lights & kCapsLight) != 0, (lights & kNumLight) != 0);
    if (!key)
        return;
    if (down) {
        // A repeat is one more keystroke with its make code, as the keyboard's typematic sent.
        const PcKey stroke = WithControlAlt(*key, ctrl, alt);
        keyDown_[stroke.scan] = true;
        pc::InjectKeyDown(stroke.scan, stroke.ascii);
    } else if (keyDown_[key->scan]) {
        keyDown_[key->scan] = false;
        pc::InjectKeyUp(key->scan);
    }
}

// The first click into the window only captures the mouse; while captured, the left button
// is the mouse's button.
void WindowHost::OnMouseButton(const SDL_MouseButtonEvent& event) {
    if (event.button != SDL_BUTTON_LEFT || event.which == SDL_TOUCH_MOUSEID)
        return;
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        if (!mouseCaptured_) {
            CaptureMouse(true);
            ignoreLeftUp_ = true;
            return;
        }
        leftDown_ = true;
        pc::InjectMouseButton(true);
    } else if (ignoreLeftUp_) {
        ignoreLeftUp_ = false;
    } else if (leftDown_) {
        leftDown_ = false;
        pc::InjectMouseButton(false);
    }
}

// Keys and button held when the focus goes would otherwise stay down in the machine.
void WindowHost::OnWindowEvent(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        CaptureMouse(false);
        ReleaseHeldKeys();
    }
}

void WindowHost::CaptureMouse(bool capture) {
    if (capture == mouseCaptured_)
        return;
    if (SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE) != 0)
        std::fprintf(stderr, "%s: cannot capture the mouse: %s\n", ProgramName().c_str(),
                     SDL_GetError());
    mouseCaptured_ = capture;
    if (!capture) {
        ignoreLeftUp_ = false;
        if (leftDown_) {
            leftDown_ = false;
            pc::InjectMouseButton(false);
        }
    }
}

void WindowHost::ReleaseHeldKeys() {
    for (size_t scan = 0; scan < keyDown_.size(); ++scan) {
        if (keyDown_[scan]) {
            keyDown_[scan] = false;
            pc::InjectKeyUp(static_cast<uint8_t>(scan));
        }
    }
}

void WindowHost::ToggleFullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP))
        std::fprintf(stderr, "%s: cannot change to %s: %s\n", ProgramName().c_str(),
                     fullscreen ? "a window" : "fullscreen", SDL_GetError());
}

// PROGRAM-NNNNNN.png (the frame number) in the current directory.
void WindowHost::WriteScreenshot(uint64_t number) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%06llu", static_cast<unsigned long long>(number));
    const std::string path = ProgramName() + "-" + digits + ".png";
    const pc::FrameImage& frame = Picture();
    std::string error;
    if (WritePng(path, frame.pixels, frame.width, frame.height, &error))
        std::fprintf(stderr, "%s: screenshot %s\n", ProgramName().c_str(), path.c_str());
    else
        std::fprintf(stderr, "%s: no screenshot: %s\n", ProgramName().c_str(), error.c_str());
}

// The machine's lock lights in the title bar, e.g. "show86 [NUM] [CAPS]". The string is
// built only when the lights change.
void WindowHost::UpdateTitle() {
    const int lights = pc::KeyboardLights() & (kScrollLight | kNumLight | kCapsLight);
    if (lights == lights_)
        return;
    lights_ = lights;
    title_ = ProgramName();
    if (lights & kNumLight)
        title_ += " [NUM]";
    if (lights & kCapsLight)
        title_ += " [CAPS]";
    if (lights & kScrollLight)
        title_ += " [SCROLL]";
    SDL_SetWindowTitle(window_.get(), title_.c_str());
}

} // namespace host
