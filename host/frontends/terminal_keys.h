// The bytes a terminal sends for its keys, as the PC's keystrokes.
//
// A terminal in raw mode sends a character's UTF-8 for a character key, a control code for
// Enter (CR), Backspace (DEL or BS), Tab and Ctrl+letter, ESC for Esc, and an escape sequence
// (ESC [ ... or ESC O ...) for the arrows, the editing keys and the function keys, in the
// forms of xterm, VT220 and the Linux console. Each becomes the set-1 make code and the BIOS
// character code the US layout gave for that key; a character of code page 437 that the US
// keyboard has no key for comes with make code 0, as the BIOS put it for a character typed
// with Alt and the keypad.
#pragma once

#include "host/host_build.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "host/formats/script.h"
#include "host/run/input_feed.h"

namespace host {

// Decodes the key at the start of `bytes` into *key and returns the number of bytes it took;
// *key is nullopt when those bytes are no key the PC had (an escape sequence of another key,
// a character outside code page 437, a control code without a key). Returns 0 when `bytes`
// is empty or ends inside an escape sequence or a UTF-8 character that more bytes may
// complete, unless `complete`: then a lone ESC is the Esc key and what follows it is read on
// its own.
size_t DecodeTerminalKey(std::string_view bytes, bool complete, std::optional<KeyStroke>* key);

// The keys typed at the terminal, given to the machine through the feed one keystroke a frame
// (a keystroke comes up with the next frame, the feed's rule), so that a paste of many reaches
// the program as if typed fast and the BIOS buffer never overflows. A terminal has no mouse
// button and cannot hold a key: Space also clicks the button; in a graphics mode Esc is held
// down while the button clicks, which is how the demo's menu is left, until the screen is text
// again or kEscapeHold frames have passed.
class TerminalInput {
public:
    // Frames Esc stays down after it clicked in a graphics mode: the menu looks at the keyboard
    // once it has faded out, 64 frames after the click; a part may take longer to end.
    static constexpr uint64_t kEscapeHold = 350;

    // A keystroke typed; a full buffer drops it, as the BIOS did.
    void Push(const KeyStroke& key);
    // At the hand-off of frame `number`: the next keystroke, for the next frame.
    void Deliver(uint64_t number, bool textMode, InputFeed& feed);

private:
    std::array<KeyStroke, 64> queue_{};
    size_t head_ = 0, count_ = 0;
    bool escapeHeld_ = false;
    uint64_t escapeUpAt_ = 0; // frame
};

} // namespace host
