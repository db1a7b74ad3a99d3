// The input that reached the machine, written back as a script (--save-script).
//
// Every event is logged with the frame of the script line that delivers it at the same point:
// what a host injects at the hand-off of frame n reaches the program in frame n + 1, as a
// script line "n+1 ..." does. Written out, the log replays the same injections in the same
// order, frame by frame: keys become hold/release, or "key" where the release came first thing
// in the next frame (as a script's keystroke comes up); mouse buttons down/up, motion move,
// joystick buttons joy B down/up.
#pragma once

#include "host/host_build.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/formats/script.h"

namespace host {

struct LoggedInput {
    enum class Kind : uint8_t { MouseDown, MouseUp, Move, KeyDown, KeyUp, JoyDown, JoyUp };
    uint64_t frame = 0;
    Kind kind = Kind::Move;
    int32_t dx = 0, dy = 0;      // Move; JoyDown/JoyUp: dx is the button
    uint8_t scan = 0, ascii = 0; // KeyDown; KeyUp: scan

    bool operator==(const LoggedInput&) const = default;
};

struct InputLog {
    std::vector<LoggedInput> entries;

    void Add(const LoggedInput& entry) { entries.push_back(entry); }
};

// The script text: a comment, the start line, the events and, when given, the end line.
std::string ScriptText(const InputLog& log, const ScriptStart& start, std::optional<uint64_t> end);

} // namespace host
