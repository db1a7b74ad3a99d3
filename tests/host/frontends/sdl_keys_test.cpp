#include "host/frontends/sdl_keys.h"

#include <gtest/gtest.h>

namespace host {
namespace {

struct KeyCase {
    SDL_Scancode key;
    bool shift, caps, num;
    uint8_t scan, ascii;
};

// The keystrokes a PC with the US layout put into the BIOS buffer, scan code and character.
TEST(PcKeyFromSdl, GivesTheUsLayoutKeystroke) {
    const KeyCase cases[] = {
        {SDL_SCANCODE_A, false, false, false, 0x1E, 'a'},
        {SDL_SCANCODE_A, true, false, false, 0x1E, 'A'},
        {SDL_SCANCODE_Q, false, true, false, 0x10, 'Q'}, // Caps Lock gives the capital
        {SDL_SCANCODE_M, true, true, false, 0x32, 'm'},  // and Shift undoes it
        {SDL_SCANCODE_Z, false, false, false, 0x2C, 'z'},
        {SDL_SCANCODE_1, false, false, false, 0x02, '1'},
        {SDL_SCANCODE_1, true, false, false, 0x02, '!'},
        {SDL_SCANCODE_2, true, true, false, 0x03, '@'}, // Caps Lock leaves digits alone
        {SDL_SCANCODE_0, false, false, false, 0x0B, '0'},
        {SDL_SCANCODE_9, true, false, false, 0x0A, '('},
        {SDL_SCANCODE_MINUS, true, false, false, 0x0C, '_'},
        {SDL_SCANCODE_EQUALS, false, false, false, 0x0D, '='},
        {SDL_SCANCODE_SEMICOLON, true, false, false, 0x27, ':'},
        {SDL_SCANCODE_APOSTROPHE, true, false, false, 0x28, '"'},
        {SDL_SCANCODE_COMMA, false, true, false, 0x33, ','},
        {SDL_SCANCODE_SLASH, true, false, false, 0x35, '?'},
        {SDL_SCANCODE_BACKSLASH, false, false, false, 0x2B, '\\'},
        {SDL_SCANCODE_GRAVE, true, false, false, 0x29, '~'},
        {SDL_SCANCODE_RETURN, false, false, false, 0x1C, 0x0D},
        {SDL_SCANCODE_KP_ENTER, false, false, false, 0x1C, 0x0D},
        {SDL_SCANCODE_ESCAPE, true, false, false, 0x01, 0x1B},
        {SDL_SCANCODE_BACKSPACE, false, false, false, 0x0E, 0x08},
        {SDL_SCANCODE_TAB, false, false, false, 0x0F, 0x09},
        {SDL_SCANCODE_TAB, true, false, false, 0x0F, 0x00},
        {SDL_SCANCODE_SPACE, true, false, false, 0x39, ' '},
        {SDL_SCANCODE_UP, false, false, false, 0x48, 0},
        {SDL_SCANCODE_LEFT, false, false, false, 0x4B, 0},
        {SDL_SCANCODE_RIGHT, true, false, false, 0x4D, 0},
        {SDL_SCANCODE_DOWN, false, false, true, 0x50, 0}, // Num Lock is for the keypad only
        {SDL_SCANCODE_F1, false, false, false, 0x3B, 0},
        {SDL_SCANCODE_F10, false, false, false, 0x44, 0},
        {SDL_SCANCODE_KP_8, false, false, false, 0x48, 0}, // keypad arrow
        {SDL_SCANCODE_KP_8, false, false, true, 0x48, '8'},
        {SDL_SCANCODE_KP_2, true, false, false, 0x50, '2'},
        {SDL_SCANCODE_KP_PERIOD, false, false, true, 0x53, '.'},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        SCOPED_TRACE(testing::Message()
                     << "shift " << c.shift << " caps " << c.caps << " num " << c.num);
        const std::optional<PcKey> key = PcKeyFromSdl(c.key, c.shift, c.caps, c.num);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(key->scan, c.scan);
        EXPECT_EQ(key->ascii, c.ascii);
    }
}

// Modifiers and lock keys are not keystrokes; keys the PC lacked have no code at all.
TEST(PcKeyFromSdl, GivesNothingForModifiersAndUnknownKeys) {
    for (SDL_Scancode key :
         {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_CAPSLOCK,
          SDL_SCANCODE_NUMLOCKCLEAR, SDL_SCANCODE_SCROLLLOCK, SDL_SCANCODE_LGUI, SDL_SCANCODE_F13,
          SDL_SCANCODE_AUDIOPLAY}) {
        SCOPED_TRACE(SDL_GetScancodeName(key));
        EXPECT_FALSE(PcKeyFromSdl(key, false, false).has_value());
    }
}

// Every make code leaves bit 7 free for the break code, and no two keys of the main block
// share one (only the keypad shares its codes, with the grey keys and Enter, as on the PC).
TEST(PcKeyFromSdl, MakeCodesAreDistinctAndBelow80h) {
    SDL_Scancode owner[0x80] = {};
    for (int i = 0; i < SDL_NUM_SCANCODES; ++i) {
        const auto sdl = static_cast<SDL_Scancode>(i);
        const auto key = PcKeyFromSdl(sdl, false, false);
        if (!key)
            continue;
        SCOPED_TRACE(SDL_GetScancodeName(sdl));
        ASSERT_LT(key->scan, 0x80);
        const bool sharing = (sdl >= SDL_SCANCODE_INSERT && sdl <= SDL_SCANCODE_UP) ||
                             (sdl >= SDL_SCANCODE_KP_DIVIDE && sdl <= SDL_SCANCODE_KP_PERIOD);
        if (sharing)
            continue;
        EXPECT_EQ(owner[key->scan], SDL_SCANCODE_UNKNOWN)
            << "same code as " << SDL_GetScancodeName(owner[key->scan]);
        owner[key->scan] = sdl;
    }
}

TEST(WithControlAlt, AppliesTheBiosRules) {
    struct Case {
        PcKey in;
        bool ctrl, alt;
        PcKey out;
    };
    const Case cases[] = {
        {{0x2E, 'c'}, true, false, {0x2E, 0x03}},  // Ctrl+C
        {{0x1E, 'A'}, true, false, {0x1E, 0x01}},  // Ctrl+Shift+A
        {{0x1C, 0x0D}, true, false, {0x1C, 0x0A}}, // Ctrl+Enter
        {{0x0E, 0x08}, true, false, {0x0E, 0x7F}}, // Ctrl+Backspace
        {{0x02, '1'}, true, false, {0x02, '1'}},   // Ctrl+1 unchanged
        {{0x2D, 'x'}, false, true, {0x2D, 0x00}},  // Alt+X
        {{0x2D, 'x'}, true, true, {0x2D, 0x00}},   // Ctrl+Alt+X
        {{0x2D, 'x'}, false, false, {0x2D, 'x'}},  // neither
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "scan " << int(c.in.scan) << " ctrl " << c.ctrl << " alt " << c.alt);
        EXPECT_EQ(WithControlAlt(c.in, c.ctrl, c.alt), c.out);
    }
}

// The stick steers the UFO: still in the dead zone, 8 mickeys a frame at full tilt, slow and
// steady (the fractions carried over) when barely leaning.
TEST(StickToMickeys, DeadZoneFullTiltAndCarriedFractions) {
    StickRemainder rest;
    int dx = 0, dy = 0;
    StickToMickeys(0.15, -0.1, rest, &dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    StickToMickeys(1.0, 0.0, rest, &dx, &dy);
    EXPECT_EQ(dx, 8);
    EXPECT_EQ(dy, 0);
    StickToMickeys(0.0, -1.0, rest, &dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, -8);
    int sum = 0;
    for (int frame = 0; frame < 70; ++frame) { // 0.4: a quarter of the way past the dead zone
        StickToMickeys(0.0, 0.4, rest, &dx, &dy);
        sum += dy;
    }
    EXPECT_EQ(sum, 35); // 0.5 mickey a frame
}

} // namespace
} // namespace host
