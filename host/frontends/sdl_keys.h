// SDL keys to the keystrokes of a PC keyboard and its BIOS.
//
// A key of this computer, named by its position (SDL_Scancode), becomes the set-1 make code
// the PC keyboard sent for the key at that position and the character code the BIOS put
// beside it in the keyboard buffer, as the US layout gives it. Shift picks the upper sign;
// Caps Lock inverts Shift for letters only; Num Lock inverts Shift for the keypad's digits.
// Keys without a character (arrows, F1..F10, Home...) have character code 0. The modifier and
// lock keys themselves give no keystroke.
#pragma once

#include "host/host_build.h"

#include <cstdint>
#include <optional>

#include <SDL.h>

namespace host {

struct PcKey {
    uint8_t scan = 0;  // set-1 make code; the break code is scan | 80h
    uint8_t ascii = 0; // BIOS character code, 0 for keys without a character

    bool operator==(const PcKey&) const = default;
};

// The keystroke of the key at `key`, or nothing for keys the PC keyboard did not have and for
// the modifier and lock keys.
std::optional<PcKey> PcKeyFromSdl(SDL_Scancode key, bool shift, bool capsLock,
                                  bool numLock = false);

// Ctrl and Alt as the BIOS applied them: Alt clears the character (Alt+X is scan code, 0);
// Ctrl turns a letter into its control code (Ctrl+C is 03h), Enter into 0Ah and Backspace
// into 7Fh, and leaves other keys as they are.
PcKey WithControlAlt(PcKey key, bool ctrl, bool alt);

// A game controller's stick as mouse motion: nothing inside the dead zone (a fifth of the
// way), then faster the further it leans, squared for fine steering near the centre, up to 8
// mickeys a frame; x, y in -1..1 (y > 0 towards the viewer). What is left of a mickey is kept
// for the next frame.
struct StickRemainder {
    double x = 0, y = 0;
};
void StickToMickeys(double x, double y, StickRemainder& rest, int* dx, int* dy);

} // namespace host
