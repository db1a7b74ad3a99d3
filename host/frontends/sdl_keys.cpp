/*
 * Turns host key positions into PC keystrokes through one fixed table, and a leaning stick into
 * whole mouse steps. PcKeyFromSdl finds the key's row and settles its character from Shift and the
 * locks. WithControlAlt takes such a finished keystroke and changes only its character, so it has
 * to come second. Nothing here keeps state between calls: the fraction StickToMickeys carries over
 * lives in a remainder the caller owns and passes back each time.
 */
#include "host/frontends/sdl_keys.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace host {
namespace {

// How the lock keys act on a key's character.
enum class Kind : uint8_t {
    Plain,  // Shift picks the upper sign
    Letter, // Shift and Caps Lock, either one, give the capital
    Keypad, // Shift and Num Lock, either one, give the digit; otherwise no character
};

// One row per SDL key. Two rows may share a make code, as keypad 7 and Home share 47h, because the
// search goes by sdl alone. A character of 0 means the key gives none.
struct KeyEntry {
    SDL_Scancode sdl;
    uint8_t scan;
    char normal;
    char shifted;
    Kind kind = Kind::Plain;
};

// The capital lies a fixed distance from the small letter: 'q' is 71h, less 61h plus 41h gives
// 51h, 'Q'. This holds only for a to z.
constexpr KeyEntry Letter(SDL_Scancode sdl, uint8_t scan, char lower) {
    return {sdl, scan, lower, static_cast<char>(lower - 'a' + 'A'), Kind::Letter};
}

// Both characters are the digit; the case without a character is not in the row but made in
// PcKeyFromSdl.
constexpr KeyEntry Keypad(SDL_Scancode sdl, uint8_t scan, char digit) {
    return {sdl, scan, digit, digit, Kind::Keypad};
}

// The US layout, key by key, in the order of the set-1 make codes.
constexpr std::array kKeys = {
    KeyEntry{SDL_SCANCODE_ESCAPE, 0x01, 0x1B, 0x1B},
    KeyEntry{SDL_SCANCODE_1, 0x02, '1', '!'},
    KeyEntry{SDL_SCANCODE_2, 0x03, '2', '@'},
    KeyEntry{SDL_SCANCODE_3, 0x04, '3', '#'},
    KeyEntry{SDL_SCANCODE_4, 0x05, '4', '$'},
    KeyEntry{SDL_SCANCODE_5, 0x06, '5', '%'},
    KeyEntry{SDL_SCANCODE_6, 0x07, '6', '^'},
    KeyEntry{SDL_SCANCODE_7, 0x08, '7', '&'},
    KeyEntry{SDL_SCANCODE_8, 0x09, '8', '*'},
    KeyEntry{SDL_SCANCODE_9, 0x0A, '9', '('},
    KeyEntry{SDL_SCANCODE_0, 0x0B, '0', ')'},
    KeyEntry{SDL_SCANCODE_MINUS, 0x0C, '-', '_'},
    KeyEntry{SDL_SCANCODE_EQUALS, 0x0D, '=', '+'},
    KeyEntry{SDL_SCANCODE_BACKSPACE, 0x0E, 0x08, 0x08},
    KeyEntry{SDL_SCANCODE_TAB, 0x0F, 0x09, 0x00}, // Shift+Tab is 0F00h
    Letter(SDL_SCANCODE_Q, 0x10, 'q'),
    Letter(SDL_SCANCODE_W, 0x11, 'w'),
    Letter(SDL_SCANCODE_E, 0x12, 'e'),
    Letter(SDL_SCANCODE_R, 0x13, 'r'),
    Letter(SDL_SCANCODE_T, 0x14, 't'),
    Letter(SDL_SCANCODE_Y, 0x15, 'y'),
    Letter(SDL_SCANCODE_U, 0x16, 'u'),
    Letter(SDL_SCANCODE_I, 0x17, 'i'),
    Letter(SDL_SCANCODE_O, 0x18, 'o'),
    Letter(SDL_SCANCODE_P, 0x19, 'p'),
    KeyEntry{SDL_SCANCODE_LEFTBRACKET, 0x1A, '[', '{'},
    KeyEntry{SDL_SCANCODE_RIGHTBRACKET, 0x1B, ']', '}'},
    KeyEntry{SDL_SCANCODE_RETURN, 0x1C, 0x0D, 0x0D},
    KeyEntry{SDL_SCANCODE_KP_ENTER, 0x1C, 0x0D, 0x0D},
    Letter(SDL_SCANCODE_A, 0x1E, 'a'),
    Letter(SDL_SCANCODE_S, 0x1F, 's'),
    Letter(SDL_SCANCODE_D, 0x20, 'd'),
    Letter(SDL_SCANCODE_F, 0x21, 'f'),
    Letter(SDL_SCANCODE_G, 0x22, 'g'),
    Letter(SDL_SCANCODE_H, 0x23, 'h'),
    Letter(SDL_SCANCODE_J, 0x24, 'j'),
    Letter(SDL_SCANCODE_K, 0x25, 'k'),
    Letter(SDL_SCANCODE_L, 0x26, 'l'),
    KeyEntry{SDL_SCANCODE_SEMICOLON, 0x27, ';', ':'},
    KeyEntry{SDL_SCANCODE_APOSTROPHE, 0x28, '\'', '"'},
    KeyEntry{SDL_SCANCODE_GRAVE, 0x29, '`', '~'},
    KeyEntry{SDL_SCANCODE_BACKSLASH, 0x2B, '\\', '|'},
    Letter(SDL_SCANCODE_Z, 0x2C, 'z'),
    Letter(SDL_SCANCODE_X, 0x2D, 'x'),
    Letter(SDL_SCANCODE_C, 0x2E, 'c'),
    Letter(SDL_SCANCODE_V, 0x2F, 'v'),
    Letter(SDL_SCANCODE_B, 0x30, 'b'),
    Letter(SDL_SCANCODE_N, 0x31, 'n'),
    Letter(SDL_SCANCODE_M, 0x32, 'm'),
    KeyEntry{SDL_SCANCODE_COMMA, 0x33, ',', '<'},
    KeyEntry{SDL_SCANCODE_PERIOD, 0x34, '.', '>'},
    KeyEntry{SDL_SCANCODE_SLASH, 0x35, '/', '?'},
    KeyEntry{SDL_SCANCODE_KP_DIVIDE, 0x35, '/', '/'},
    KeyEntry{SDL_SCANCODE_KP_MULTIPLY, 0x37, '*', '*'},
    KeyEntry{SDL_SCANCODE_SPACE, 0x39, ' ', ' '},
    KeyEntry{SDL_SCANCODE_F1, 0x3B, 0, 0},
    KeyEntry{SDL_SCANCODE_F2, 0x3C, 0, 0},
    KeyEntry{SDL_SCANCODE_F3, 0x3D, 0, 0},
    KeyEntry{SDL_SCANCODE_F4, 0x3E, 0, 0},
    KeyEntry{SDL_SCANCODE_F5, 0x3F, 0, 0},
    KeyEntry{SDL_SCANCODE_F6, 0x40, 0, 0},
    KeyEntry{SDL_SCANCODE_F7, 0x41, 0, 0},
    KeyEntry{SDL_SCANCODE_F8, 0x42, 0, 0},
    KeyEntry{SDL_SCANCODE_F9, 0x43, 0, 0},
    KeyEntry{SDL_SCANCODE_F10, 0x44, 0, 0},
    Keypad(SDL_SCANCODE_KP_7, 0x47, '7'),
    KeyEntry{SDL_SCANCODE_HOME, 0x47, 0, 0},
    Keypad(SDL_SCANCODE_KP_8, 0x48, '8'),
    KeyEntry{SDL_SCANCODE_UP, 0x48, 0, 0},
    Keypad(SDL_SCANCODE_KP_9, 0x49, '9'),
    KeyEntry{SDL_SCANCODE_PAGEUP, 0x49, 0, 0},
    KeyEntry{SDL_SCANCODE_KP_MINUS, 0x4A, '-', '-'},
    Keypad(SDL_SCANCODE_KP_4, 0x4B, '4'),
    KeyEntry{SDL_SCANCODE_LEFT, 0x4B, 0, 0},
    Keypad(SDL_SCANCODE_KP_5, 0x4C, '5'),
    Keypad(SDL_SCANCODE_KP_6, 0x4D, '6'),
    KeyEntry{SDL_SCANCODE_RIGHT, 0x4D, 0, 0},
    KeyEntry{SDL_SCANCODE_KP_PLUS, 0x4E, '+', '+'},
    Keypad(SDL_SCANCODE_KP_1, 0x4F, '1'),
    KeyEntry{SDL_SCANCODE_END, 0x4F, 0, 0},
    Keypad(SDL_SCANCODE_KP_2, 0x50, '2'),
    KeyEntry{SDL_SCANCODE_DOWN, 0x50, 0, 0},
    Keypad(SDL_SCANCODE_KP_3, 0x51, '3'),
    KeyEntry{SDL_SCANCODE_PAGEDOWN, 0x51, 0, 0},
    Keypad(SDL_SCANCODE_KP_0, 0x52, '0'),
    KeyEntry{SDL_SCANCODE_INSERT, 0x52, 0, 0},
    Keypad(SDL_SCANCODE_KP_PERIOD, 0x53, '.'),
    KeyEntry{SDL_SCANCODE_DELETE, 0x53, 0, 0},
    KeyEntry{SDL_SCANCODE_NONUSBACKSLASH, 0x56, '\\', '|'}, // the 102nd key
    KeyEntry{SDL_SCANCODE_F11, 0x57, 0, 0},
    KeyEntry{SDL_SCANCODE_F12, 0x58, 0, 0},
};

} // namespace

std::optional<PcKey> PcKeyFromSdl(SDL_Scancode key, bool shift, bool capsLock, bool numLock) {
    for (const KeyEntry& entry : kKeys) {
        if (entry.sdl != key)
            continue;
        // Final for Plain keys only; the two other kinds replace it below.
        char ascii = shift ? entry.shifted : entry.normal;
        // Unequal bools act as exclusive or: Caps Lock alone gives 'A', Caps Lock with Shift gives
        // 'a' again. On the keypad, Num Lock alone gives '7', while with Shift the character is 0
        // and scan 47h remains, just what Home gives.
        if (entry.kind == Kind::Letter)
            ascii = shift != capsLock ? entry.shifted : entry.normal;
        else if (entry.kind == Kind::Keypad)
            ascii = shift != numLock ? entry.normal : 0;
        return PcKey{entry.scan, static_cast<uint8_t>(ascii)};
    }
    return std::nullopt;
}

PcKey WithControlAlt(PcKey key, bool ctrl, bool alt) {
    // Alt is tested first, so Ctrl+Alt clears the character too.
    if (alt) {
        key.ascii = 0;
    } else if (ctrl) {
        // Shift or Caps Lock may already have made the letter a capital, so both ranges count.
        const bool letter =
            (key.ascii >= 'a' && key.ascii <= 'z') || (key.ascii >= 'A' && key.ascii <= 'Z');
        // 'c' (63h) and 'C' (43h) both become 03h. The else branches see only the original
        // character, so Ctrl+M stays 0Dh and is not turned into 0Ah as Enter is.
        if (letter)
            key.ascii &= 0x1F;
        else if (key.ascii == 0x0D)
            key.ascii = 0x0A;
        else if (key.ascii == 0x08)
            key.ascii = 0x7F;
    }
    return key;
}

// With x = 0.5 and y = 0 the speed is (0.3 / 0.8) squared times 8, about 1.125: one step now, and
// 0.125 kept towards a later one.
void StickToMickeys(double x, double y, StickRemainder& rest, int* dx, int* dy) {
    constexpr double kDeadZone = 0.2, kFullTilt = 8.0;
    *dx = *dy = 0;
    // A corner such as (1, 1) has length 1.41; the cap keeps speed from passing kFullTilt.
    const double tilt = std::min(1.0, std::sqrt(x * x + y * y));
    // Leaving here also keeps a centred stick from dividing by a zero tilt below.
    if (tilt <= kDeadZone) {
        // Drops the old fraction, so an earlier lean adds nothing to the next movement.
        rest = {};
        return;
    }
    // Measured from the dead zone's edge, so motion starts from zero there instead of with a jump.
    const double speed = std::pow((tilt - kDeadZone) / (1 - kDeadZone), 2) * kFullTilt;
    rest.x += x / tilt * speed;
    rest.y += y / tilt * speed;
    *dx = static_cast<int>(rest.x);
    *dy = static_cast<int>(rest.y);
    // The casts cut towards zero, so the rest keeps its sign and stays below one step: -1.125
    // moves -1 and leaves -0.125.
    rest.x -= *dx;
    rest.y -= *dy;
}

} // namespace host
