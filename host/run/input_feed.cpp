/*
 * Turns script events and live input into pc::Inject calls, logging each with the frame it belongs
 * to. BeginFrame must run first at a hand-off, since it sets the frame that later calls stamp and
 * sends the releases left from earlier ones. Those wait in two places: a list of keys that come up
 * at the next BeginFrame, and one due frame for the mouse button.
 */
#include "host/run/input_feed.h"

#include <algorithm>
#include <limits>

#include "platform/host_link.h"

namespace host {

namespace {

// A frame that far on is never reached; a release due then is simply never delivered.
uint64_t Later(uint64_t frame, uint64_t frames) {
    // Comparing by subtraction cannot overflow; a wrapped sum would put the release in the past
    // and end the press at once.
    return frame > std::numeric_limits<uint64_t>::max() - frames
               ? std::numeric_limits<uint64_t>::max()
               : frame + frames;
}

} // namespace

InputFeed::InputFeed(std::vector<ScriptEvent> script, bool logged)
    : script_(std::move(script)), logged_(logged) {
    keyUps_.reserve(64);
    if (logged_)
        log_.entries.reserve(4096);
}

void InputFeed::BeginFrame(uint64_t frame) {
    // Set before the releases go out, so a keystroke given in frame 10 is logged as coming up in
    // frame 11.
    frame_ = frame;
    for (const uint8_t scan : keyUps_) {
        pc::InjectKeyUp(scan);
        Log({0, LoggedInput::Kind::KeyUp, 0, 0, scan, 0});
    }
    keyUps_.clear();
    if (buttonUpAt_ != 0 && frame >= buttonUpAt_) {
        buttonUpAt_ = 0;
        MouseButton(false);
    }
}

void InputFeed::DeliverScript(uint64_t frame) {
    // Stops at the first later event, so the script must be sorted by frame.
    while (nextEvent_ < script_.size() && script_[nextEvent_].frame <= frame)
        Deliver(script_[nextEvent_++]);
}

void InputFeed::Deliver(const ScriptEvent& e) {
    using Kind = ScriptEvent::Kind;
    switch (e.kind) {
    case Kind::MouseDown: MouseButton(true); break;
    case Kind::MouseUp: MouseButton(false); break;
    case Kind::Click: Click(); break;
    case Kind::Move: MouseMotion(e.dx, e.dy); break;
    case Kind::Key: Keystroke(e.key.scan, e.key.ascii); break;
    case Kind::Hold:
        // A script's held key is the script's to release; it is not the viewer's.
        pc::InjectKeyDown(e.key.scan, e.key.ascii);
        Log({0, LoggedInput::Kind::KeyDown, 0, 0, e.key.scan, e.key.ascii});
        break;
    case Kind::Release:
        pc::InjectKeyUp(e.key.scan);
        Log({0, LoggedInput::Kind::KeyUp, 0, 0, e.key.scan, 0});
        break;
    case Kind::JoyDown: JoystickButton(e.joyButton, true); break;
    case Kind::JoyUp: JoystickButton(e.joyButton, false); break;
    }
}

void InputFeed::Log(LoggedInput entry) {
    if (!logged_)
        return;
    entry.frame = frame_;
    log_.Add(entry);
}

void InputFeed::Keystroke(uint8_t scan, uint8_t ascii) {
    pc::InjectKeyDown(scan, ascii);
    Log({0, LoggedInput::Kind::KeyDown, 0, 0, scan, ascii});
    keyUps_.push_back(scan);
}

void InputFeed::KeyDown(uint8_t scan, uint8_t ascii) {
    // The mask keeps the index inside the 128 entries; the injected scan code stays whole.
    held_[scan & 0x7F] = true;
    heldSince_[scan & 0x7F] = frame_;
    pc::InjectKeyDown(scan, ascii);
    Log({0, LoggedInput::Kind::KeyDown, 0, 0, scan, ascii});
}

void InputFeed::KeyUp(uint8_t scan) {
    // A key not down through KeyDown is ignored, so a release arriving after ReleaseHeldKeys is
    // not sent twice.
    if (!held_[scan & 0x7F])
        return;
    held_[scan & 0x7F] = false;
    if (heldSince_[scan & 0x7F] == frame_) {
        keyUps_.push_back(scan); // a tap: it comes up with the next frame, as a keystroke does
        return;
    }
    pc::InjectKeyUp(scan);
    Log({0, LoggedInput::Kind::KeyUp, 0, 0, scan, 0});
}

// Going through KeyUp keeps the one-frame minimum for a key pressed this frame. Keys held by the
// script are not in held_ and stay down.
void InputFeed::ReleaseHeldKeys() {
    for (size_t scan = 0; scan < held_.size(); ++scan)
        if (held_[scan])
            KeyUp(static_cast<uint8_t>(scan));
}

void InputFeed::MouseButton(bool down) {
    buttonDown_ = down;
    if (down)
        buttonDownAt_ = frame_;
    pc::InjectMouseButton(down);
    Log({0, down ? LoggedInput::Kind::MouseDown : LoggedInput::Kind::MouseUp});
}

void InputFeed::Click() {
    MouseButton(true);
    buttonUpAt_ = Later(frame_, kClickFrames);
}

void InputFeed::HandPress() {
    // Left pending, the old due frame would cut the new press short.
    if (buttonUpAt_ != 0) {
        buttonUpAt_ = 0;
        MouseButton(false); // the quick click before this press comes up first
    }
    MouseButton(true);
}

void InputFeed::HandRelease() {
    // A release already due stands; a second one does not move it.
    if (!buttonDown_ || buttonUpAt_ != 0)
        return;
    // Pressed in frame 10 and let go in 12, the button comes up at 14; let go in 20, it comes up
    // now.
    const uint64_t up = std::max(frame_, Later(buttonDownAt_, kClickFrames));
    if (up == frame_)
        MouseButton(false);
    else
        buttonUpAt_ = up;
}

void InputFeed::HandReleaseNow() {
    // Cleared so that BeginFrame does not send a second release.
    buttonUpAt_ = 0;
    if (buttonDown_)
        MouseButton(false);
}

void InputFeed::MouseMotion(int dx, int dy) {
    pc::InjectMouseMotion(dx, dy);
    Log({0, LoggedInput::Kind::Move, dx, dy});
}

void InputFeed::JoystickButton(int button, bool down) {
    pc::InjectJoystickButton(button, down);
    Log({0, down ? LoggedInput::Kind::JoyDown : LoggedInput::Kind::JoyUp, button});
}

} // namespace host
