// The browser's page: the virtual PC compiled to WebAssembly, shown on a canvas of the page
// (web/) and played in real time (a front end, front_end.h).
//
// The machine runs on the page's main thread; where it waits for wall time it yields to the
// browser (Asyncify), and the page resumes it at its next display refresh
// (requestAnimationFrame), whatever the display's rate. Frame n is due n frames of virtual time
// after the frame the pace started from (pacer.h) and is shown at the first refresh at or after
// that time; when the next frame is due by that refresh too, this one is not drawn: a present
// is dropped, never time, so that the sound (each frame's mix, in virtual time, handed to the
// page's AudioWorklet) stays with the picture. A frame that did not change is not drawn again.
// While the tab is hidden the page gives no refresh and the machine stands still; it goes on
// with a fresh pace.
//
// The picture is scaled here, as the window's software path scales it (frame_scaler.h: sharp,
// integer, nearest, the CRT look), into the canvas at the size of its place on the page in
// device pixels, at 4:3; in the test view (`frame`) the canvas is the frame itself, 1:1.
//
// Input arrives from the page as records (kRecord* below), collected by its event handlers and
// taken at every Poll: keys by their position on the keyboard (KeyboardEvent.code as the USB HID
// usage, which SDL's scancodes are too, so that the window's table of the PC's keys serves
// here), the mouse's motion under Pointer Lock and its button, the gamepad's left stick and its
// buttons A, B, X, Y as the joystick's. The page keeps the host's own keys (pause, sound,
// fullscreen, freeing the mouse) to itself; none reaches the machine. The rules of timing
// (a click's four frames, a keystroke's release) are the input feed's.
#pragma once

#include "host/host_build.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/formats/script.h"
#include "host/frontends/frame_scaler.h"
#include "host/frontends/front_end.h"
#include "host/frontends/sdl_keys.h"
#include "host/options.h"
#include "host/run/pacer.h"

namespace host {

// The page's input records, five 32-bit integers each: the kind, then its values.
enum WebRecord : int32_t {
    kRecordKeyDown = 1,     // usage, modifiers (1 Shift, 2 Ctrl, 4 Alt)
    kRecordKeyUp = 2,       // usage
    kRecordMotion = 3,      // dx, dy in mickeys (y > 0 towards the viewer)
    kRecordButton = 4,      // down (the left button while the mouse is captured)
    kRecordMouseFreed = 5,  // the page let the mouse go: a button held comes up now
    kRecordStick = 6,       // x, y in -32767..32767: the left stick tilted furthest
    kRecordJoystick = 7,    // button 1..4, down
    kRecordReleaseKeys = 8, // the page lost the focus: every key held comes up
    kRecordView = 9,        // scaling (0 sharp, 1 integer, 2 nearest, 3 the frame 1:1), crt,
                            // canvas width, height in device pixels
    kRecordSaveScript = 10, // the viewer asks for the run's script so far (--save-script's)
};
inline constexpr int kRecordInts = 5;
// Records the page may hand over at one Poll; more wait for the next.
inline constexpr int kRecordsPerPoll = 256;

// How the page wants the frames paced.
enum class WebPace {
    RealTime, // at wall time, by the display's refreshes
    Unpaced,  // as fast as the machine goes (tests): the page is given a turn every few ms
};

class WebPage final : public FrontEnd {
public:
    // `grabs`: frames the page is told of once drawn (tests read the canvas then). `start`: the
    // start line of the run's script, when the viewer saves it (the feed logs its input).
    WebPage(const HostOptions& options, WebPace pace, std::vector<uint64_t> grabs,
            ScriptStart start);

    FrontEndKind Kind() const override { return FrontEndKind::Web; }
    bool Open(std::string* error) override;
    bool PlaysSound() const override { return pace_ == WebPace::RealTime; }
    void Play(const int16_t* interleaved, size_t frames) override;
    void Show(uint64_t number, Picture& picture) override;
    void Poll(uint64_t number, InputFeed& feed) override;
    void Leave(std::ostream& console) override;

private:
    enum class View { Scaled, Frame };

    void Draw(const pc::FrameImage& frame);
    void Apply(const int32_t* record, InputFeed& feed);
    bool Grabbed(uint64_t number) const;

    WebPace pace_;
    std::vector<uint64_t> grabs_;
    ScriptStart start_;
    uint64_t frame_ = 0; // the frame being polled
    Pacer pacer_;
    Scaling scaling_ = Scaling::Sharp;
    bool crt_ = false;
    View view_ = View::Scaled;
    int canvasWidth_ = 640, canvasHeight_ = 480;
    FrameScaler scaler_;
    std::vector<uint32_t> source_; // the frame as RGBA bytes, to be scaled
    std::vector<uint32_t> out_;    // the picture as the canvas takes it: RGBA bytes
    // The last frame drawn, so that an unchanged frame is not drawn again.
    std::unique_ptr<pc::FrameImage> shown_;
    bool redraw_ = true;
    double lastYield_ = 0; // unpaced: when the page last had a turn, in ms

    std::array<int32_t, kRecordInts * kRecordsPerPoll> records_{};
    int dx_ = 0, dy_ = 0; // motion not yet given
    double stickX_ = 0, stickY_ = 0;
    StickRemainder stick_;
};

} // namespace host
