// The window: the virtual PC in an SDL2 window, played in real time (a front end, front_end.h).
//
// Time is the machine's: frame n is due n frames of virtual time after the first, and the
// program is held back until its frame is due. When the picture cannot be shown in time the
// host skips showing it, never the time, so that the sound (mixed frame by frame in virtual
// time, as the headless host mixes it, and played through a short device queue) stays with
// the picture. A frame that did not change is not drawn again.
//
// The picture is shown at 4:3 (or by whole numbers with --integer-scale) in a resizable window,
// by the GPU where there is one (prescaled by whole numbers with nearest filtering, the rest
// filtered linearly), and otherwise by our own nearest-neighbour scaling straight into the
// window's surface: a renderer that rasterises on the CPU is recognised and not used.
//
// The keys of the host itself are listed in kWindowKeys (options.h); the title bar shows them
// at start, says when the mouse is captured and how to free it, when the run is paused, where a
// screenshot went, and when this computer cannot keep up.
#pragma once

#include "host/host_build.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "host/frontends/frame_scaler.h"
#include "host/frontends/front_end.h"
#include "host/frontends/sdl_keys.h"
#include "host/frontends/window_input.h"
#include "host/options.h"
#include "host/outputs/outputs.h"
#include "host/run/pacer.h"

namespace host {

class Window final : public FrontEnd {
public:
    // `presentLog`: where the window's timing goes (--present-log), or null.
    Window(const HostOptions& options, std::string programName, PresentLogOutput* presentLog);
    ~Window() override;

    FrontEndKind Kind() const override { return FrontEndKind::Window; }
    // Starts SDL video and opens the window. On failure (no display, say) returns false with a
    // one-line message in *error.
    bool Open(std::string* error) override;
    bool PlaysSound() const override { return true; }
    void Play(const int16_t* interleaved, size_t frames) override;
    void Show(uint64_t number, Picture& picture) override;
    void Poll(uint64_t number, InputFeed& feed) override;
    void Leave(std::ostream& console) override;

private:
    using Clock = std::chrono::steady_clock;
    struct SdlDeleter {
        void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
        void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
        void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
        void operator()(SDL_GameController* pad) const { SDL_GameControllerClose(pad); }
    };
    // Shuts SDL down after every SDL object has been destroyed (it is the first member).
    struct SdlLibrary {
        bool started = false;
        ~SdlLibrary();
    };
    // How the picture reaches the screen.
    enum class Path { Renderer, Surface };

    bool CreateWindow(std::string* error);
    bool ChoosePath(std::string* error);
    bool UseSurface();
    void OpenAudio();
    void SetIcon();
    void InitialWindowSize(int* width, int* height) const;

    // Drawing and showing.
    bool Draw(const pc::FrameImage& frame);
    bool DrawRenderer(const pc::FrameImage& frame);
    bool DrawSurface(const pc::FrameImage& frame);
    bool PrepareTextures(int frameWidth, int frameHeight, const PictureRect& dest);
    PictureRect Destination(int outWidth, int outHeight, const pc::FrameImage& frame) const;
    void Present();
    void NoteLateness(bool dropped);
    void SwitchToSurface(const char* why);

    // Input and the window's own keys.
    void HandleEvent(const SDL_Event& event, uint64_t number);
    void WhilePaused(uint64_t number);
    void OnKey(const SDL_KeyboardEvent& event, uint64_t number);
    bool OnHostKey(const SDL_KeyboardEvent& event, uint64_t number);
    void OnWindowEvent(const SDL_WindowEvent& event);
    void StickMotion(int* dx, int* dy);
    void CaptureMouse(bool capture);
    void ToggleFullscreen();
    void SetPaused(bool paused);
    void ChangeVolume(int step);
    void WriteScreenshot(uint64_t number, Picture* picture);
    void ShowMessage(std::string message, uint64_t number);
    void UpdateTitle(uint64_t number);
    void LogFrame(uint64_t number, Clock::time_point due, Clock::time_point start,
                  Clock::time_point end, Shown shown);

    HostOptions options_;
    std::string programName_;
    PresentLogOutput* presentLog_;
    InputFeed* feed_ = nullptr;  // while Poll runs
    Picture* picture_ = nullptr; // the frame being shown, while Show and Poll run

    SdlLibrary sdl_;
    std::unique_ptr<SDL_Window, SdlDeleter> window_;
    std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
    Path path_ = Path::Surface;
    bool rendererChosenByUser_ = false;
    std::string pathName_;
    // Renderer path: the frame as the machine drew it, and the same enlarged by whole numbers
    // with nearest filtering; the latter is then filtered linearly into the 4:3 rectangle.
    std::unique_ptr<SDL_Texture, SdlDeleter> frameTexture_;
    std::unique_ptr<SDL_Texture, SdlDeleter> scaledTexture_;
    int frameWidth_ = 0, frameHeight_ = 0;
    int scaleX_ = 0, scaleY_ = 0;
    bool renderTargets_ = false;
    int maxTextureWidth_ = 0, maxTextureHeight_ = 0;
    // Surface path: the picture's place in the window surface and the maps that fill it.
    NearestScaler scaler_;
    PictureRect surfaceRect_{};
    bool surfaceCleared_ = false;
    // The last frame shown, so that an unchanged frame is not drawn again.
    std::unique_ptr<pc::FrameImage> shown_;
    bool redraw_ = true;

    Pacer pacer_;
    // Frames of the last two seconds whose picture was due but not shown in time.
    std::array<bool, 140> late_{};
    size_t lateAt_ = 0;
    int lateCount_ = 0;
    int framesJudged_ = 0;
    bool behind_ = false, behindTold_ = false;
    bool switchedPath_ = false;

    // Sound: the device and its queue of SDL's (frames kept between the two marks), the
    // volume (percent) and the samples as the device gets them.
    SDL_AudioDeviceID audioDevice_ = 0;
    int audioBuffer_ = 512;
    uint32_t queueLow_ = 0, queueHigh_ = 0;
    double queueLevel_ = 0; // the queue's mean level before a block, in frames
    bool audioStarted_ = false;
    std::vector<int16_t> deviceSamples_;
    uint64_t queuedTotal_ = 0;  // frames ever queued, silence included
    int64_t audioShift_ = 0;    // frames of silence added minus frames of the machine's dropped
    uint64_t machineAudio_ = 0; // frames of the machine's sound received, up to this frame's
    uint32_t lastBlock_ = 0;    // frames of this frame's block
    uint32_t queuedBeforeBlock_ = 0;
    int volume_ = 100;
    bool muted_ = false;

    // Input.
    std::vector<std::unique_ptr<SDL_GameController, SdlDeleter>> controllers_;
    StickRemainder stick_; // mickeys of the left stick not yet given
    WindowInput input_;
    bool freeAtPoll_ = false; // the mouse was freed outside Poll: its button comes up there
    bool paused_ = false;

    // Title bar.
    std::string title_;
    std::string message_;
    uint64_t messageUntil_ = 0; // frame
    uint64_t helpUntil_ = 0;    // frame
    uint64_t titleKey_ = ~uint64_t{0};

    Clock::time_point opened_{};
    bool firstShown_ = false;
};

} // namespace host
