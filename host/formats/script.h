// Scripted input: a text file of timed mouse, keyboard and joystick events.
//
// One event per line: "FRAME ACTION [ARGS]". A line whose first character is '#' is a comment;
// blank lines are ignored; a trailing '\r' is dropped. FRAME is a non-negative integer and
// must not be smaller than the previous line's frame; lines that share a frame act in order.
//
//   down | up               left mouse button pressed / released
//   click                   pressed at FRAME and held as a hand holds it, so that a loop
//                           that looks once every two retraces still sees it (the input
//                           feed's kClickFrames, host/run/input_feed.h)
//   move DX DY              relative mouse motion in mickeys (signed)
//   key NAME                one keystroke
//   type TEXT               one keystroke per character of TEXT, then Enter; TEXT is the
//                           rest of the line after the single space following "type"
//   hold NAME | release NAME   key held down / let go
//   joy B down | joy B up   joystick button B (1..4)
//   end                     the run ends after FRAME has been displayed (as --frames FRAME)
//
// NAME is Esc, Enter, Space, Left, Right, Up, Down or Backspace (any case), exactly one
// printable ASCII character other than space (case matters: "K" is shift+k), or a raw
// keystroke "SS:CC": the make code and the BIOS character code in two hex digits each
// ("3B:00" is F1, "2E:03" Ctrl+C), for keys that have no name.
//
// One line without a frame may come before the first event: "start" followed by the run's
// settings in command-line form, --seed N, --part N and the DOS parameters
// ("start --seed 42 /SB"). A saved window run begins with it, so that the script alone
// repeats the run; what the command line gives wins over it.
#pragma once

#include "host/host_build.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A PC keystroke: set-1 make scan code, BIOS character code, and whether shift is held
// (US keyboard layout).
struct KeyStroke {
    uint8_t scan = 0;
    uint8_t ascii = 0;
    bool shift = false;

    bool operator==(const KeyStroke&) const = default;
};

// A named key (see above) or a single printable non-space character; nullopt otherwise.
std::optional<KeyStroke> KeyFromName(std::string_view name);

// The keystroke that types c on a US keyboard; ' ' gives Space. nullopt outside 32..126.
std::optional<KeyStroke> KeyFromChar(char c);

struct ScriptEvent {
    enum class Kind { MouseDown, MouseUp, Click, Move, Key, Hold, Release, JoyDown, JoyUp };

    uint64_t frame = 0;
    Kind kind = Kind::Key;
    int dx = 0, dy = 0; // Move
    KeyStroke key{};    // Key, Hold, Release
    int joyButton = 0;  // JoyDown, JoyUp: 1..4

    bool operator==(const ScriptEvent&) const = default;
};

// The settings of a "start" line.
struct ScriptStart {
    std::optional<uint32_t> seed;
    std::optional<int> part;
    std::vector<std::string> dosArgs;

    bool operator==(const ScriptStart&) const = default;
};

// The name a script uses for a keystroke: its name, its character, or "SS:CC".
std::string KeyName(uint8_t scan, uint8_t ascii);

// events in the order of their lines (their frames never descend). On error, error names the
// line and events is empty.
struct ScriptResult {
    std::vector<ScriptEvent> events;
    std::string error;
    ScriptStart start;
    std::optional<uint64_t> end; // the frame of an "end" line
};

// Errors read "line N: message".
ScriptResult ParseScript(std::string_view text);

// The longest script LoadScript reads: about four hours of a saved window run that moves the
// mouse at every frame.
inline constexpr size_t kMaxScriptBytes = size_t{16} << 20;

// Errors read "PATH:N: message", or say the file could not be read or is longer than
// kMaxScriptBytes (a device or a pipe that does not end).
ScriptResult LoadScript(const std::string& path);

} // namespace host
