// The viewer's mouse and keyboard in the window, as the machine gets them through the input
// feed: kept apart from the window itself so that what a press or a key becomes can be checked
// without a display.
//
// The first click into the window only captures the mouse; while it is captured the left button
// is the mouse's button (a quick press is held as a hand holds a click: the feed's rule), the
// middle one frees the mouse, and motion is the mouse's motion. Keys become the PC's keystrokes
// (sdl_keys.h): a key down is held until it comes up, a repeat is one more keystroke with its
// make code, as the keyboard's typematic sent.
#pragma once

#include "host/host_build.h"

#include <SDL.h>

#include "host/run/input_feed.h"

namespace host {

struct WindowInput {
    bool captured = false;     // the mouse is the machine's
    bool ignoreLeftUp = false; // the release of the click that captured it
    int dx = 0, dy = 0;        // motion of this frame's events, not yet given

    // What the window has to do after a button: capture the mouse, or free it.
    enum class Change { None, Capture, Free };
    Change Button(const SDL_MouseButtonEvent& event, InputFeed& feed);
    void Motion(const SDL_MouseMotionEvent& event);
    // A key that is not one of the window's own (options.h kWindowKeys). `lights` is the
    // machine's BIOS lock state: characters follow it, not this keyboard's.
    void Key(const SDL_KeyboardEvent& event, int lights, InputFeed& feed);
    // The frame's motion, with the stick's, to the machine.
    void GiveMotion(int stickDx, int stickDy, InputFeed& feed);
    // The mouse is freed (Ctrl+F10, the middle button, the focus lost, a pause): a button held
    // comes up now.
    void Freed(InputFeed& feed);
};

} // namespace host
