// A saved log, read back as a script and delivered as the headless host delivers it, gives the
// machine the same input in the same frames.
#include "host/formats/script_writer.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace host {
namespace {

using K = LoggedInput::Kind;

LoggedInput Down(uint64_t f, uint8_t scan, uint8_t ascii) {
    return {f, K::KeyDown, 0, 0, scan, ascii};
}
LoggedInput Up(uint64_t f, uint8_t scan) { return {f, K::KeyUp, 0, 0, scan, 0}; }

// Per frame, the keyboard's injections in order and everything else in order (the two do not
// see each other, so their interleaving within a frame cannot matter).
using Stream = std::vector<std::tuple<int, int, int, int>>;
struct Frame {
    Stream keys, rest;
    bool operator==(const Frame&) const = default;
};
using Replay = std::map<uint64_t, Frame>;

void Put(Replay& r, uint64_t f, const LoggedInput& e) {
    const bool key = e.kind == K::KeyDown || e.kind == K::KeyUp;
    const int a = key ? e.scan : e.dx, b = key ? (e.kind == K::KeyDown ? e.ascii : -1) : e.dy;
    (key ? r[f].keys : r[f].rest).emplace_back(static_cast<int>(e.kind), a, b, 0);
}

Replay FromLog(const std::vector<LoggedInput>& log) {
    Replay r;
    for (const LoggedInput& e : log)
        Put(r, e.frame, e);
    return r;
}

// What the headless host does with the script: a keystroke comes up first thing next frame.
Replay FromScript(const std::vector<ScriptEvent>& events) {
    Replay r;
    std::map<uint64_t, std::vector<uint8_t>> breaks;
    uint64_t frame = 0;
    auto flush = [&](uint64_t upTo) {
        for (auto it = breaks.begin(); it != breaks.end() && it->first <= upTo;) {
            for (const uint8_t scan : it->second)
                Put(r, it->first, Up(it->first, scan));
            it = breaks.erase(it);
        }
    };
    using S = ScriptEvent::Kind;
    for (const ScriptEvent& e : events) {
        if (e.frame != frame)
            flush(e.frame);
        frame = e.frame;
        flush(frame);
        switch (e.kind) {
        case S::MouseDown: Put(r, frame, {frame, K::MouseDown}); break;
        case S::MouseUp: Put(r, frame, {frame, K::MouseUp}); break;
        case S::Move: Put(r, frame, {frame, K::Move, e.dx, e.dy}); break;
        case S::Key:
            Put(r, frame, Down(frame, e.key.scan, e.key.ascii));
            breaks[frame + 1].push_back(e.key.scan);
            break;
        case S::Hold: Put(r, frame, Down(frame, e.key.scan, e.key.ascii)); break;
        case S::Release: Put(r, frame, Up(frame, e.key.scan)); break;
        case S::JoyDown: Put(r, frame, {frame, K::JoyDown, e.joyButton}); break;
        case S::JoyUp: Put(r, frame, {frame, K::JoyUp, e.joyButton}); break;
        }
    }
    flush(~uint64_t{0});
    return r;
}

TEST(SavedScript, ReplaysTheSameInputFrameByFrame) {
    InputLog log;
    log.entries = {
        {1, K::Move, 5, -3},  Down(3, 0x1E, 'a'),  Up(4, 0x1E),  // a keystroke
        Down(10, 0x2A, 0),    Down(11, 0x1E, 'A'), Up(12, 0x1E), // shift held over a keystroke
        {12, K::MouseDown},   Up(13, 0x2A),        {20, K::MouseUp},
        Down(30, 0x48, 0),    Down(30, 0x4B, 0),                 // two keys in one frame
        {31, K::Move, 1, 1},  Up(31, 0x48),        Up(31, 0x4B), // up in the same order
        Down(40, 0x1C, 0x0D), Down(40, 0x39, ' '), Up(41, 0x39),
        Up(41, 0x1C),                                            // up in the other order
        Down(50, 0x3B, 0),    Down(50, 0x3B, 0),   Up(51, 0x3B), // a repeat, then up
        Down(60, 0x2E, 0x03), Up(75, 0x2E),                      // Ctrl+C held
        {80, K::JoyDown, 2},  {81, K::JoyUp, 2},
    };
    const std::string text = ScriptText(log, ScriptStart{7u, std::nullopt, {"/SB"}}, 90);
    const ScriptResult read = ParseScript(text);
    ASSERT_EQ(read.error, "") << text;
    EXPECT_EQ(FromScript(read.events), FromLog(log.entries)) << text;
    EXPECT_EQ(read.start, (ScriptStart{7u, std::nullopt, {"/SB"}}));
    EXPECT_EQ(read.end, 90u);
    // Keystrokes read as such where the replay allows it.
    EXPECT_NE(text.find("3 key a\n"), std::string::npos) << text;
    EXPECT_NE(text.find("11 key A\n"), std::string::npos) << text;
    EXPECT_NE(text.find("30 key Up\n30 key Left\n"), std::string::npos) << text;
    EXPECT_NE(text.find("40 hold Enter\n40 key Space\n41 release Enter\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("60 hold 2E:03\n"), std::string::npos) << text;
}

} // namespace
} // namespace host
