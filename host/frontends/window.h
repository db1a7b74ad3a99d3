// The window: the virtual PC in an SDL2 window, played in real time (a front end, front_end.h).
//
// Time is the machine's: frame n is due n frames of virtual time after the first, and the
// program is held back until its frame is due. When the picture cannot be shown in time the
// host skips showing it, never the time, so that the sound (mixed frame by frame in virtual
// time, as the headless host mixes it, and played through a short device queue) stays with
// the picture. A frame that did not change is not drawn again. Fast forward (F8 held) only
// makes frames due sooner, up to eight to a frame of wall time, shows one picture a frame of
// wall time and plays no sound; a step (F7 while paused) lets one frame pass. Either way the
// machine's frames, sound and input are those of the same run at its pace.
//
// The picture is shown at 4:3 in a resizable window as --scaling and --crt (or F5 and F6)
// ask (frame_scaler.h): by the GPU where there is one (prescaled by whole numbers with nearest
// filtering, the rest filtered linearly, the CRT's spread and scan lines drawn over it), and
// otherwise by our own scaler straight into the window's surface: a renderer that rasterises
// on the CPU is recognised and not used.
//
// show86 keeps what the viewer changes here (size, place, fullscreen and its display, scaling,
// CRT, volume, mute) in its settings file (viewer_settings.h), read when the window opens.
//
// The keys of the host itself are listed in kWindowKeys (options.h); the title bar shows them
// at start, says when the mouse is captured and how to free it, when the run is paused or
// fast-forwarded, where a screenshot went, that there is no sound device, and when this
// computer cannot keep up.
#pragma once

#include "host/host_build.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "host/frontends/frame_scaler.h"
#include "host/frontends/front_end.h"
#include "host/frontends/sdl_keys.h"
#include "host/frontends/viewer_settings.h"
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

    // Where and how large the window opens.
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
        bool fullscreen = false;
    };

    void ReadSettings();
    Placement InitialPlacement() const;
    bool CreateWindow(std::string* error);
    void ShowWindow();
    bool ChoosePath(std::string* error);
    bool UseSurface();
    void OpenAudio();
    void SetIcon();

    // Drawing and showing.
    // The frame, of which lines firstLine..lastLine changed since the picture shown (the
    // renderer draws it whole).
    bool Draw(const pc::FrameImage& frame, int firstLine, int lastLine);
    bool DrawRenderer(const pc::FrameImage& frame);
    bool DrawSurface(const pc::FrameImage& frame, int firstLine, int lastLine);
    bool PrepareLook(int frameWidth, int frameHeight, const PictureRect& rect);
    void DrawSpread(SDL_Texture* frame, int frameWidth, int frameHeight, const SDL_FRect& into);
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
    void SetFastForward(bool on);
    void ChangeLook(std::optional<Scaling> scaling, std::optional<bool> crt, uint64_t number);
    void ChangeVolume(int step, bool mute, uint64_t number);
    void WriteScreenshot(uint64_t number, Picture* picture);
    void ShowMessage(std::string message, uint64_t number);
    void UpdateTitle(uint64_t number);
    void LogFrame(uint64_t number, Clock::time_point due, Clock::time_point start,
                  Clock::time_point end, Shown shown);

    // The viewer's settings: a change is written at once, a window's size or place a second
    // after it began to change (so that a drag writes the file once a second at most), and
    // whatever is waiting when the window closes.
    void Remember(const std::function<void(ViewerSettings&)>& change, Clock::duration after);
    void NoteWindowPlace(bool closing);
    void SaveSettings(bool now);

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
    Placement placement_;
    // The picture's look (--scaling, --crt; F5, F6).
    Scaling scaling_ = Scaling::Sharp;
    bool crt_ = false;
    // Renderer path (GpuLook): the frame as the machine drew it; the same enlarged by whole
    // numbers with nearest filtering (and spread by the CRT's beam), which is then filtered
    // into the picture's rectangle; the scan lines' brightness, a row a pixel, multiplied over
    // it. Each made only when the frame's size, the rectangle or the look change.
    std::unique_ptr<SDL_Texture, SdlDeleter> frameTexture_;
    std::unique_ptr<SDL_Texture, SdlDeleter> targetTexture_;
    std::unique_ptr<SDL_Texture, SdlDeleter> scanTexture_;
    int frameWidth_ = 0, frameHeight_ = 0;
    GpuLook look_;
    bool lookReady_ = false;
    PictureRect lookRect_{};
    Scaling lookScaling_ = Scaling::Sharp;
    bool lookCrt_ = false;
    bool renderTargets_ = false;
    int maxTextureWidth_ = 0, maxTextureHeight_ = 0;
    // Surface path: the picture's place in the window surface, the scaler that fills it, the
    // rows of it drawn last.
    FrameScaler scaler_;
    PictureRect surfaceRect_{};
    PictureRect surfaceRows_{};
    bool surfaceCleared_ = false;
    // The last frame shown, so that an unchanged frame is not drawn again.
    std::unique_ptr<pc::FrameImage> shown_;
    bool redraw_ = true;

    Pacer pacer_;
    bool fastForward_ = false;
    bool step_ = false; // F7 while paused: one frame passes
    Clock::time_point lastPresent_{};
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

    // The viewer's settings: whether this run keeps them (show86 without --no-settings), the
    // file, what it holds as this run last read or wrote it, what waits to be written.
    bool keepsSettings_ = false;
    bool keepsPlace_ = false; // not on Wayland, where a window cannot place itself
    std::filesystem::path settingsPath_;
    ViewerSettings kept_;
    ViewerSettings run_; // the kept ones with the command line's over them
    std::optional<ViewerSettings> unsaved_;
    Clock::time_point saveAt_{};
    bool saveFailed_ = false;
    // The window's size and place as last seen in a window (not fullscreen, not maximised);
    // until a second after the first picture, what the window manager made of them.
    std::optional<WindowSize> windowedSize_;
    std::optional<WindowPosition> windowedPlace_;
    Clock::time_point placedBy_{};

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
