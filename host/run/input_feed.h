// The one way input reaches the machine: the script, the viewer's input from a front end and a
// tool's pilot all become the same events here, and here alone are the rules of their timing
// applied, so that a run fed by hand, by a script or by a pilot gets the same input for the
// same events.
//
// Time: what is given at the hand-off of frame n reaches the program in frame n + 1 (the
// machine sees it at once, and the program looks after the hand-off). The feed delivers, at
// each hand-off, first what is due from earlier input (a keystroke's release, a click's
// release), then what the front end and the pilots give, then the script's lines of the next
// frame, in their order. Everything delivered is logged with its frame when the run's input is
// saved (--save-script), so that the script written replays the same injections in the same
// order.
//
// The rules:
// - A keystroke goes down and comes up with the next frame (a script's "key", a terminal's
//   key, a pilot's key), so that a program reading port 60h sees the make code for a frame;
//   a key held by the viewer that comes up in the frame it went down (a quick tap in the
//   window) comes up with the next frame too.
// - A click holds the button kClickFrames frames, as a hand holds it: a loop that looks at the
//   button once every two retraces still sees it. A viewer's own press and release (the
//   window's mouse) is held as long, at least.
#pragma once

#include "host/host_build.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/formats/script.h"
#include "host/formats/script_writer.h"

namespace host {

// Frames a click holds the button down.
inline constexpr uint64_t kClickFrames = 4;

class InputFeed {
public:
    // `script`: the events of a --script (sorted by frame, as the parser gives them). `logged`:
    // keep every delivered event for ScriptText (--save-script, a pilot's tour).
    explicit InputFeed(std::vector<ScriptEvent> script = {}, bool logged = false);

    // The hand-off of frame n begins the input of frame n + 1: what is due by then from earlier
    // input is delivered first.
    void BeginFrame(uint64_t frame);
    // The script's events of `frame` and of every frame before it not yet delivered.
    void DeliverScript(uint64_t frame);
    // The frame that input given now reaches.
    uint64_t Frame() const { return frame_; }

    // Input for the current frame.
    void Keystroke(uint8_t scan, uint8_t ascii); // down now, up with the next frame
    void KeyDown(uint8_t scan, uint8_t ascii);   // held until KeyUp
    void KeyUp(uint8_t scan);
    void MouseButton(bool down); // exactly now (a script's down and up)
    void Click();                // down now, up kClickFrames later
    // The viewer's own button: a press (a quick click's release still due comes first), and
    // the release, which comes now or kClickFrames after the press if that is later.
    void HandPress();
    void HandRelease();
    // The viewer's button comes up now, whatever its click is due (the mouse was freed).
    void HandReleaseNow();
    void MouseMotion(int dx, int dy);
    void JoystickButton(int button, bool down);

    // Every key the viewer holds comes up (the window lost the focus, the run paused).
    void ReleaseHeldKeys();
    bool ButtonDown() const { return buttonDown_; }
    const InputLog& Log() const { return log_; }

private:
    void Deliver(const ScriptEvent& event);
    void Log(LoggedInput entry);

    std::vector<ScriptEvent> script_;
    size_t nextEvent_ = 0;
    uint64_t frame_ = 0;
    bool logged_ = false;
    InputLog log_;
    // Releases due later: keystrokes of this frame (up with the next), the button of a click.
    std::vector<uint8_t> keyUps_;
    uint64_t buttonUpAt_ = 0; // 0: none due
    bool buttonDown_ = false;
    uint64_t buttonDownAt_ = 0;
    std::array<bool, 0x80> held_{};          // keys down through KeyDown
    std::array<uint64_t, 0x80> heldSince_{}; // the frame each went down
};

} // namespace host
