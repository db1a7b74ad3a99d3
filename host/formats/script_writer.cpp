#include "host/formats/script_writer.h"

#include <cstdio>

namespace host {
namespace {

using Kind = LoggedInput::Kind;

bool IsKey(const LoggedInput& e) { return e.kind == Kind::KeyDown || e.kind == Kind::KeyUp; }

// Marks the key downs that a "key" line can stand for, with the release they pair with. A
// script's keystroke comes up at the start of the next frame, before anything else of that
// frame, in the order the keys went down; so a down of frame f pairs with an up of frame f + 1
// when the ups of frame f + 1 that come before any other key event are, in order, ups of
// downs of frame f with the same scan code. (Which of two downs of one scan code is written as
// the keystroke does not matter: a release names the scan code only.)
void PairKeystrokes(const std::vector<LoggedInput>& e, std::vector<int>& pairedWith) {
    pairedWith.assign(e.size(), -1);
    size_t begin = 0;
    while (begin < e.size()) {
        size_t end = begin;
        while (end < e.size() && e[end].frame == e[begin].frame)
            ++end;
        size_t next = end; // the next frame's events
        while (next < e.size() && e[next].frame == e[begin].frame + 1) {
            if (IsKey(e[next]))
                break;
            ++next;
        }
        std::vector<size_t> downs;
        for (size_t i = begin; i < end; ++i)
            if (e[i].kind == Kind::KeyDown)
                downs.push_back(i);
        size_t d = 0;
        for (size_t i = next; i < e.size() && e[i].frame == e[begin].frame + 1; ++i) {
            if (!IsKey(e[i]))
                continue;
            if (e[i].kind != Kind::KeyUp)
                break;
            while (d < downs.size() && e[downs[d]].scan != e[i].scan)
                ++d;
            if (d == downs.size())
                break;
            pairedWith[downs[d]] = static_cast<int>(i);
            pairedWith[i] = static_cast<int>(downs[d]);
            ++d;
        }
        begin = end;
    }
}

} // namespace

std::string ScriptText(const InputLog& log, const ScriptStart& start, std::optional<uint64_t> end) {
    std::string text =
        "# input saved from a show86 run: show86 --headless --script FILE repeats it\n";
    text += "start";
    if (start.seed)
        text += " --seed " + std::to_string(*start.seed);
    if (start.part)
        text += " --part " + std::to_string(*start.part);
    for (const std::string& arg : start.dosArgs)
        text += " " + arg;
    text += "\n";

    const std::vector<LoggedInput>& e = log.entries;
    std::vector<int> pairedWith;
    PairKeystrokes(e, pairedWith);
    uint8_t lastAscii[0x80] = {}; // the character of each key as it last went down
    for (size_t i = 0; i < e.size(); ++i) {
        const LoggedInput& x = e[i];
        std::string line = std::to_string(x.frame) + " ";
        switch (x.kind) {
        case Kind::MouseDown: line += "down"; break;
        case Kind::MouseUp: line += "up"; break;
        case Kind::Move: line += "move " + std::to_string(x.dx) + " " + std::to_string(x.dy); break;
        case Kind::KeyDown:
            lastAscii[x.scan & 0x7F] = x.ascii;
            line += (pairedWith[i] >= 0 ? "key " : "hold ") + KeyName(x.scan, x.ascii);
            break;
        case Kind::KeyUp:
            if (pairedWith[i] >= 0)
                continue; // the "key" line's release
            line += "release " + KeyName(x.scan, lastAscii[x.scan & 0x7F]);
            break;
        case Kind::JoyDown: line += "joy " + std::to_string(x.dx) + " down"; break;
        case Kind::JoyUp: line += "joy " + std::to_string(x.dx) + " up"; break;
        }
        text += line + "\n";
    }
    if (end)
        text += std::to_string(*end) + " end\n";
    return text;
}

} // namespace host
