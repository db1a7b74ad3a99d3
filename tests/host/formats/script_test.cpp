/*
 * Checks the host's script reader as a text-in, events-out function: a table pairs each script
 * text with the exact events or the exact error message it must give. The key tests go one level
 * lower, to the lookups from names and characters to keystrokes and back. The file tests write
 * real files and a pipe to a temporary directory, load them, and compare the outcome with parsed
 * text or with messages that name the path. Events are compared whole, so a field that an action
 * doesn't use must keep its default value.
 */
#include "host/formats/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

using Kind = ScriptEvent::Kind;
using Events = std::vector<ScriptEvent>;

// Typed text ends with this keystroke, so it closes the expected events of each `type` line below.
constexpr KeyStroke kEnter{0x1C, 0x0D, false};
constexpr KeyStroke kSpace{0x39, 0x20, false};

// The fields left out here take their defaults, which is also what the parser must leave in them
// for the comparison to hold.
ScriptEvent Ev(uint64_t frame, Kind kind) { return {frame, kind}; }
ScriptEvent Key(uint64_t frame, KeyStroke k, Kind kind = Kind::Key) {
    return {frame, kind, 0, 0, k, 0};
}
ScriptEvent Joy(uint64_t frame, Kind kind, int button) { return {frame, kind, 0, 0, {}, button}; }

// A non-empty error fails the test but doesn't stop it: the events are still returned, so the
// remaining table rows run too.
Events ParseOk(std::string_view text) {
    ScriptResult r = ParseScript(text);
    EXPECT_EQ(r.error, "") << text;
    return r.events;
}

TEST(Script, EachActionGivesItsEvents) {
    // Just one space separates `type` from its text. In "3 type  Hi!" the second space is
    // therefore typed, giving space, H, i, ! and Enter, and "a " keeps its trailing space. Other
    // actions split on spaces and tabs and ignore trailing blanks. Shift follows from the
    // character: k and K share scan code 0x25.
    const std::pair<const char*, Events> cases[] = {
        {"0 down", {Ev(0, Kind::MouseDown)}},
        {"4 up", {Ev(4, Kind::MouseUp)}},
        {"2 click", {Ev(2, Kind::Click)}},
        {"1 move -3 40", {{1, Kind::Move, -3, 40}}},
        {"1 key Esc", {Key(1, {0x01, 0x1B, false})}},
        {"1 key bAcKsPaCe", {Key(1, {0x0E, 0x08, false})}},
        {"1 key k", {Key(1, {0x25, 'k', false})}},
        {"1 key K", {Key(1, {0x25, 'K', true})}},
        {"1 key #", {Key(1, {0x04, '#', true})}},
        {"5 hold Left", {Key(5, {0x4B, 0x00, false}, Kind::Hold)}},
        {"6 release left", {Key(6, {0x4B, 0x00, false}, Kind::Release)}},
        {"7 joy 1 down", {Joy(7, Kind::JoyDown, 1)}},
        {"7 joy 4 up", {Joy(7, Kind::JoyUp, 4)}},
        {"9\tkey\tUp  ", {Key(9, {0x48, 0x00, false})}},
        {"3 type  Hi!",
         {Key(3, kSpace), Key(3, {0x23, 'H', true}), Key(3, {0x17, 'i', false}),
          Key(3, {0x02, '!', true}), Key(3, kEnter)}},
        {"3 type a ", {Key(3, {0x1E, 'a', false}), Key(3, kSpace), Key(3, kEnter)}},
    };
    for (const auto& [line, want] : cases)
        EXPECT_EQ(ParseOk(line), want) << line;
}

TEST(Script, CommentsBlankLinesAndCarriageReturnsAreSkipped) {
    // "#9 down" is skipped because its # is the first character of the line. The carriage return
    // after "type x" must go before the text is typed, otherwise it would be refused as an
    // unprintable character. The last line counts without a newline.
    Events got = ParseOk("# start\r\n\r\n   \n#9 down\n2 down\r\n2 type x\r\n3 up");
    EXPECT_EQ(got, (Events{Ev(2, Kind::MouseDown), Key(2, {0x2D, 'x', false}), Key(2, kEnter),
                           Ev(3, Kind::MouseUp)}));
    EXPECT_EQ(ParseOk(""), Events{});
}

TEST(Script, BadLinesNameTheirLineNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"# c\n\n7 jump", "line 3: unknown action 'jump'"},
        {"5 down\n4 up", "line 2: frame 4 comes after frame 5"},
        {"-1 down", "line 1: frame must be a non-negative integer, got '-1'"},
        {"x down", "line 1: frame must be a non-negative integer, got 'x'"},
        {"  # not at line start", "line 1: frame must be a non-negative integer, got '#'"},
        {"3", "line 1: missing action after frame 3"},
        {"1 down now", "line 1: unexpected 'now' after 'down'"},
        {"1 click 2", "line 1: unexpected '2' after 'click'"},
        {"1 move 3", "line 1: 'move' needs DX DY"},
        {"1 move 3 4 5", "line 1: unexpected '5' after 'move'"},
        {"1 move 3 y", "line 1: 'move' needs integer DX DY, got '3' 'y'"},
        {"1 key", "line 1: 'key' needs a key name"},
        {"1 key Foo", "line 1: unknown key 'Foo'"},
        {"1 hold \xe9", "line 1: unknown key '\\xe9'"},
        {"1 key a b", "line 1: unexpected 'b' after 'key'"},
        {"1 joy 5 down", "line 1: joystick button must be 1..4, got '5'"},
        {"1 joy 0 down", "line 1: joystick button must be 1..4, got '0'"},
        {"1 joy 2 left", "line 1: 'joy' needs 'down' or 'up', got 'left'"},
        {"1 joy 2", "line 1: 'joy' needs a button 1..4 and 'down' or 'up'"},
        {"1 type", "line 1: 'type' needs text after a single space"},
        {"1 type\tab", "line 1: 'type' needs text after a single space"},
        {"1 type caf\xc3\xa9", "line 1: cannot type character code 195 (only printable ASCII)"},
        {"1 type a\tb", "line 1: cannot type character code 9 (only printable ASCII)"},
    };
    for (const auto& [text, error] : cases) {
        ScriptResult r = ParseScript(text);
        EXPECT_EQ(r.error, error) << text;
        // One bad line voids the whole script: in "5 down\n4 up" the valid first event is dropped
        // as well.
        EXPECT_TRUE(r.events.empty()) << text;
    }
}

TEST(Keys, NamedKeys) {
    const std::pair<const char*, KeyStroke> cases[] = {
        {"Esc", {0x01, 0x1B, false}},   {"ENTER", {0x1C, 0x0D, false}},
        {"space", {0x39, 0x20, false}}, {"Backspace", {0x0E, 0x08, false}},
        {"Up", {0x48, 0, false}},       {"Left", {0x4B, 0, false}},
        {"Right", {0x4D, 0, false}},    {"Down", {0x50, 0, false}},
    };
    for (const auto& [name, key] : cases)
        EXPECT_EQ(KeyFromName(name), key) << name;
    // Names must match in full, and a lone space is no name, although the word "space" is.
    for (const char* bad : {"", " ", "Escape", "aa", "\x7f", "\t"})
        EXPECT_EQ(KeyFromName(bad), std::nullopt) << bad;
}

// Both characters of a key give the same scan code and differ in ASCII code and shift state, as 1
// and ! do on 0x02.
TEST(Keys, UsLayoutSamples) {
    // One or two keys from each row, unshifted and shifted.
    const std::pair<char, KeyStroke> cases[] = {
        {'1', {0x02, '1', false}}, {'!', {0x02, '!', true}},  {'0', {0x0B, '0', false}},
        {')', {0x0B, ')', true}},  {'=', {0x0D, '=', false}}, {'+', {0x0D, '+', true}},
        {'q', {0x10, 'q', false}}, {'P', {0x19, 'P', true}},  {'}', {0x1B, '}', true}},
        {'a', {0x1E, 'a', false}}, {'A', {0x1E, 'A', true}},  {':', {0x27, ':', true}},
        {'"', {0x28, '"', true}},  {'~', {0x29, '~', true}},  {'\\', {0x2B, '\\', false}},
        {'z', {0x2C, 'z', false}}, {'m', {0x32, 'm', false}}, {'<', {0x33, '<', true}},
        {'/', {0x35, '/', false}}, {'?', {0x35, '?', true}},  {' ', {0x39, ' ', false}},
    };
    for (const auto& [c, key] : cases)
        EXPECT_EQ(KeyFromChar(c), key) << c;
}

TEST(Keys, EveryPrintableCharacterHasItsOwnKeyAndShiftState) {
    std::map<std::pair<uint8_t, bool>, char> seen;
    // The range starts at 33 because the space breaks two of the checks below: its scan code 0x39
    // lies above 0x35, and it can't be looked up by its own character as a name.
    for (int c = 33; c <= 126; ++c) {
        std::optional<KeyStroke> k = KeyFromChar(static_cast<char>(c));
        ASSERT_TRUE(k) << c;
        EXPECT_EQ(k->ascii, c);
        EXPECT_TRUE(k->scan >= 0x02 && k->scan <= 0x35) << c;
        EXPECT_EQ(KeyFromName(std::string(1, static_cast<char>(c))), k) << c;
        // A failed emplace leaves the earlier entry in place, so the message can name both
        // characters that collide.
        auto [it, fresh] = seen.emplace(std::pair{k->scan, k->shift}, static_cast<char>(c));
        EXPECT_TRUE(fresh) << char(c) << " shares its keystroke with " << it->second;
    }
    // Where char is signed, 128 and 255 arrive as negative values, which the lookup must refuse
    // too.
    for (int c : {0, 9, 10, 31, 127, 128, 255})
        EXPECT_EQ(KeyFromChar(static_cast<char>(c)), std::nullopt) << c;
}

class ScriptFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test name keep tests that run at the same time out of each
        // other's files.
        dir = std::filesystem::temp_directory_path() /
              ("orv_script_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& text) {
        std::string path = (dir / name).string();
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is returned. Binary mode keeps line endings as given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path dir;
};

TEST_F(ScriptFile, LoadsLikeParse) {
    const std::string text = "1 click\n2 type ok\n3 joy 3 down\n";
    ScriptResult r = LoadScript(Write("good.txt", text));
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.events, ParseScript(text).events);
    // One click, then o, k and Enter, then one joystick event.
    EXPECT_EQ(r.events.size(), 5u);
}

TEST_F(ScriptFile, ErrorsNameTheFile) {
    std::string path = Write("script.txt", "1 down\n\n2 jump\n");
    EXPECT_EQ(LoadScript(path).error, path + ":3: unknown action 'jump'");

    std::string missing = (dir / "missing.txt").string();
    EXPECT_EQ(LoadScript(missing).error, "cannot read script '" + missing + "'");
    // On POSIX systems a directory can be opened for reading and fails only at the read, so the
    // loader has to notice read errors as well.
    EXPECT_EQ(LoadScript(dir.string()).error, "cannot read script '" + dir.string() + "'");
}

TEST_F(ScriptFile, APipeIsReadAndAFileThatDoesNotEndIsRefused) {
    const std::string pipe = (dir / "pipe").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe blocks until its other end is opened, so the writer needs its own thread.
    // Joining it before the load would hang.
    std::thread writer([&] { std::ofstream(pipe) << "1 click\n"; });
    const ScriptResult r = LoadScript(pipe);
    writer.join();
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.events.size(), 1u);

    // This device never reports an end, so the limit has to apply to the bytes read.
    EXPECT_EQ(LoadScript("/dev/zero").error,
              "script '/dev/zero' is longer than 16 MiB: not a script");
}

} // namespace
} // namespace host

namespace host {
namespace {

TEST(Script, RawKeystrokesStartLineAndEnd) {
    // A raw keystroke is scan code and ASCII code as two hex numbers, in either letter case, and
    // leaves shift off.
    const ScriptResult r = ParseScript("# saved\nstart --seed 42 --part 2 /SB /NOZIK\n"
                                       "5 hold 3B:00\n6 release 3b:00\n7 key 2E:03\n9 end\n"
                                       "12 end\n");
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.events,
              (Events{Key(5, {0x3B, 0x00, false}, Kind::Hold),
                      Key(6, {0x3B, 0x00, false}, Kind::Release), Key(7, {0x2E, 0x03, false})}));
    EXPECT_EQ(r.start, (ScriptStart{42u, 2, {"/SB", "/NOZIK"}}));
    EXPECT_EQ(r.end, 9u); // the first end ends the run
    // Scan codes stop at 7F, so 80:00 is no key. A `start` line takes only some of the options,
    // and an event before it makes it an error.
    const std::pair<const char*, const char*> bad[] = {
        {"1 key 80:00", "line 1: unknown key '80:00'"},
        {"1 key 3G:00", "line 1: unknown key '3G:00'"},
        {"1 down\nstart --seed 1", "line 2: 'start' comes once, before the first event"},
        {"start --frames 9", "line 1: 'start' takes only --seed, --part and DOS parameters"},
        {"start --seed x", "line 1: option '--seed' needs an unsigned 32-bit number, got 'x'"},
        {"3 end now", "line 1: 'end' takes nothing after it"},
    };
    for (const auto& [text, error] : bad)
        EXPECT_EQ(ParseScript(text).error, error) << text;
}

TEST(Keys, EveryKeystrokeHasANameThatReadsBack) {
    // Shift isn't compared, as KeyName is never given it. Most of these pairs belong to no real
    // key: 0x61 with scan code 0x1F can't be named "a", because "a" reads back as 0x1E.
    for (int scan = 1; scan < 0x80; ++scan)
        for (const int ascii : {0x00, 0x03, 0x0D, 0x1B, 0x20, 0x61, 0x41, 0x37, 0x7E, 0x7F, 0xE0}) {
            const std::string name =
                KeyName(static_cast<uint8_t>(scan), static_cast<uint8_t>(ascii));
            const std::optional<KeyStroke> key = KeyFromName(name);
            ASSERT_TRUE(key) << name;
            EXPECT_EQ(key->scan, scan) << name;
            EXPECT_EQ(key->ascii, ascii) << name;
        }
    EXPECT_EQ(KeyName(0x1E, 'a'), "a");
    EXPECT_EQ(KeyName(0x01, 0x1B), "Esc");
    EXPECT_EQ(KeyName(0x3B, 0x00), "3B:00");
}

} // namespace
} // namespace host
