/*
 * Turns SDL's mouse and keyboard events into calls on the machine's input feed. Button leaves the
 * captured flag alone and returns the change wanted, while Freed clears it. Keys and buttons reach
 * the feed at once, but Motion only adds up until GiveMotion hands over the sum.
 */
#include "host/frontends/window_input.h"

#include <optional>

#include "host/frontends/sdl_keys.h"

namespace host {

namespace {

// Keyboard lights in the BIOS flag byte.
constexpr int kNumLight = 0x20;
constexpr int kCapsLight = 0x40;

} // namespace

WindowInput::Change WindowInput::Button(const SDL_MouseButtonEvent& event, InputFeed& feed) {
    // SDL also reports touches as mouse events, under this id.
    if (event.which == SDL_TOUCH_MOUSEID)
        return Change::None;
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    if (event.button == SDL_BUTTON_MIDDLE)
        return down && captured ? Change::Free : Change::None;
    if (event.button != SDL_BUTTON_LEFT)
        return Change::None;
    if (down) {
        if (!captured) {
            // The capturing click is kept from the machine, so its release must be swallowed too,
            // or the feed would get a release without a press.
            ignoreLeftUp = true;
            return Change::Capture;
        }
        feed.HandPress();
    } else if (ignoreLeftUp) {
        ignoreLeftUp = false;
    } else {
        feed.HandRelease();
    }
    return Change::None;
}

// SDL's y grows downwards, towards the viewer, as the mouse driver's does.
void WindowInput::Motion(const SDL_MouseMotionEvent& event) {
    if (!captured)
        return;
    dx += event.xrel;
    dy += event.yrel;
}

void WindowInput::Key(const SDL_KeyboardEvent& event, int lights, InputFeed& feed) {
    const SDL_Keymod mod = static_cast<SDL_Keymod>(event.keysym.mod);
    const std::optional<PcKey> key =
        PcKeyFromSdl(event.keysym.scancode, (mod & KMOD_SHIFT) != 0, (lights & kCapsLight) != 0,
                     (lights & kNumLight) != 0);
    if (!key)
        return;
    if (event.type == SDL_KEYDOWN) {
        const PcKey stroke = WithControlAlt(*key, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0);
        feed.KeyDown(stroke.scan, stroke.ascii);
    } else {
        feed.KeyUp(key->scan);
    }
}

void WindowInput::GiveMotion(int stickDx, int stickDy, InputFeed& feed) {
    // Motions of 3 and -1 with a stick share of 2 become one call with 4.
    if (dx != 0 || dy != 0 || stickDx != 0 || stickDy != 0)
        feed.MouseMotion(dx + stickDx, dy + stickDy);
    dx = dy = 0;
}

void WindowInput::Freed(InputFeed& feed) {
    // Motion gathered before this stays in dx and dy for the next GiveMotion.
    captured = false;
    ignoreLeftUp = false;
    feed.HandReleaseNow();
}

} // namespace host
