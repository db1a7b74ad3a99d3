// The window host: the virtual PC in an SDL2 window, played in real time.
//
// At every frame hand-off it shows the picture at 4:3 in a resizable window (black bars
// around it, integer pre-scaling for sharp pixels), feeds this computer's keyboard, mouse and
// game controllers into the machine, and holds the program back so that virtual time never
// runs ahead of wall time. It never waits for vsync: the program's 70 Hz does not depend on
// the monitor.
//
// Keys of the host itself: Alt+Enter toggles fullscreen, F12 writes a screenshot, Ctrl+F10
// releases the mouse. A click into the window captures the mouse (that click is not passed
// on); losing the focus releases it. Closing the window ends the run.
#pragma once

#include "host/host_build.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <SDL.h>

#include "host/session.h"

namespace host {

class WindowHost : public Session {
public:
    WindowHost(const HostOptions& options, std::string programName);
    ~WindowHost() override;

    // Starts SDL video and opens the window. On failure (no display, say) returns false with a
    // one-line message in *error.
    bool Open(std::string* error);

protected:
    void OnFrame(uint64_t number) override;
    bool PullsAudioPerFrame() const override { return audioDevice_ == 0; }
    void OnFinish() override;

private:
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

    bool CreateRenderer(std::string* error);
    void OpenAudio();
    static void AudioCallback(void* self, Uint8* stream, int length);
    void DrainRecordedAudio();
    void InitialWindowSize(int* width, int* height) const;
    void Draw(const pc::FrameImage& frame);
    bool PrepareTextures(int frameWidth, int frameHeight, const SDL_Rect& dest);
    void Pace(uint64_t number);
    void PumpEvents(uint64_t number);
    void OnKey(const SDL_KeyboardEvent& event, uint64_t number);
    void OnMouseButton(const SDL_MouseButtonEvent& event);
    void OnWindowEvent(const SDL_WindowEvent& event);
    void CaptureMouse(bool capture);
    void ReleaseHeldKeys();
    void ToggleFullscreen();
    void WriteScreenshot(uint64_t number);
    void UpdateTitle();

    SdlLibrary sdl_;
    // The audio device pulls the mixer on SDL's audio thread; what it played is handed to the
    // main thread through this ring for --wav.
    SDL_AudioDeviceID audioDevice_ = 0;
    std::mutex recordLock_;
    std::vector<int16_t> recordRing_;
    size_t recordHead_ = 0, recordCount_ = 0;
    std::vector<int16_t> recordChunk_;
    std::unique_ptr<SDL_Window, SdlDeleter> window_;
    std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
    // The frame as the machine drew it, and the same enlarged by whole numbers with nearest
    // filtering; the latter is then filtered linearly into the 4:3 rectangle.
    std::unique_ptr<SDL_Texture, SdlDeleter> frameTexture_;
    std::unique_ptr<SDL_Texture, SdlDeleter> scaledTexture_;
    std::vector<std::unique_ptr<SDL_GameController, SdlDeleter>> controllers_;
    int frameWidth_ = 0, frameHeight_ = 0;
    int scaleX_ = 0, scaleY_ = 0;
    bool renderTargets_ = false;
    int maxTextureWidth_ = 0, maxTextureHeight_ = 0;

    // Pacing: wall time at which frame paceFrame_ was due.
    bool paced_ = false;
    std::chrono::steady_clock::time_point paceStart_{};
    uint64_t paceFrame_ = 0;

    bool mouseCaptured_ = false;
    bool ignoreLeftUp_ = false;        // the release of the click that captured the mouse
    bool leftDown_ = false;            // as the machine last heard it
    std::array<bool, 0x80> keyDown_{}; // make codes the machine has seen without a break

    int lights_ = -1; // the lights shown in the title; -1 before the first title
    std::string title_;
};

} // namespace host
