// A saved log, read back as a script and delivered through the input feed as a run delivers
// it, gives the machine the same input in the same frames.
#include "host/formats/script_writer.h"

#include "host/run/input_feed.h"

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

// The script delivered frame by frame through the input feed, as a run delivers it, and what
// the feed gave the machine.
Replay FromScript(const std::vector<ScriptEvent>& events, uint64_t frames) {
    InputFeed feed(events, true);
    for (uint64_t f = 0; f <= frames; ++f) {
        feed.BeginFrame(f);
        feed.DeliverScript(f);
    }
    return FromLog(feed.Log().entries);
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
        Up(41, 0x1C),                                                  // up in the other order
        Down(50, 0x3B, 0),    Down(50, 0x3B, 0),   Up(51, 0x3B),       // a repeat, then up
        Down(55, 0x4D, 0),    Down(55, 0x4D, 0),   Down(55, 0x1C, 13), // keystrokes, one twice
        Up(56, 0x4D),         Up(56, 0x4D),        Up(56, 0x1C),
        Down(60, 0x2E, 0x03), Up(75, 0x2E), // Ctrl+C held
        {80, K::JoyDown, 2},  {81, K::JoyUp, 2},
    };
    const std::string text = ScriptText(log, ScriptStart{7u, std::nullopt, {"/SB"}}, 90);
    const ScriptResult read = ParseScript(text);
    ASSERT_EQ(read.error, "") << text;
    EXPECT_EQ(FromScript(read.events, 100), FromLog(log.entries)) << text;
    EXPECT_EQ(read.start, (ScriptStart{7u, std::nullopt, {"/SB"}}));
    EXPECT_EQ(read.end, 90u);
    // Keystrokes read as such where the replay allows it.
    EXPECT_NE(text.find("3 key a\n"), std::string::npos) << text;
    EXPECT_NE(text.find("11 key A\n"), std::string::npos) << text;
    EXPECT_NE(text.find("30 key Up\n30 key Left\n"), std::string::npos) << text;
    EXPECT_NE(text.find("40 hold Enter\n40 key Space\n41 release Enter\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("55 key Right\n55 key Right\n55 key Enter\n"), std::string::npos) << text;
    EXPECT_NE(text.find("60 hold 2E:03\n"), std::string::npos) << text;
}

} // namespace
} // namespace host
