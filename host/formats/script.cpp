/*
 * Turns script text into a list of input events, and translates between keystrokes and the names
 * scripts give them. LoadScript reads a bounded file and ParseScript takes text directly; both run
 * the same line loop and differ only in how an error names its line. The loop handles comments,
 * "start", frame order and "end" itself, then hands the rest of a line to a table of actions,
 * whose parsers append events. The first error ends the parse and discards the events gathered so
 * far.
 */
#include "host/formats/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <span>

#include "host/formats/message_text.h"
#include "host/options.h"

namespace host {
namespace {

// One key of the US layout: its scan code and the characters it types without and with shift.
struct LayoutKey {
    uint8_t scan;
    char normal;
    char shifted;
};

// Space is absent because KeyFromChar answers it before searching here. Both characters of a row
// share one scan code, so '1' and '!' differ only in character and shift.
constexpr LayoutKey kLayout[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'},  {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'},  {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'},  {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'}, {0x14, 't', 'T'},  {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'},  {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'}, {0x20, 'd', 'D'},  {0x21, 'f', 'F'}, {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'}, {0x25, 'k', 'K'},  {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'},  {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'}, {0x35, '/', '?'},
};

struct NamedKey {
    std::string_view name;
    KeyStroke key;
};

// The arrow keys type no character, hence the 0x00. KeyFromName and KeyName both search this table
// first, so a name added here is both read and written.
constexpr NamedKey kNamedKeys[] = {
    {"Esc", {0x01, 0x1B, false}},   {"Enter", {0x1C, 0x0D, false}},
    {"Space", {0x39, 0x20, false}}, {"Backspace", {0x0E, 0x08, false}},
    {"Up", {0x48, 0x00, false}},    {"Left", {0x4B, 0x00, false}},
    {"Right", {0x4D, 0x00, false}}, {"Down", {0x50, 0x00, false}},
};

// The casts matter: tolower is undefined for a negative char, which a byte above 0x7F can be.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits off the next blank-separated token of rest; "" when none is left.
std::string_view NextToken(std::string_view& rest) {
    size_t start = 0;
    while (start < rest.size() && IsBlank(rest[start]))
        ++start;
    size_t end = start;
    while (end < rest.size() && !IsBlank(rest[end]))
        ++end;
    std::string_view token = rest.substr(start, end - start);
    // The blank that ended the token stays at the front of rest. Type depends on this to find its
    // single separator.
    rest.remove_prefix(end);
    return token;
}

template <typename T> std::optional<T> ParseNumber(std::string_view s) {
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string must be the number: "12x" fails on the end check, and a value too large for
    // T fails through ec. from_chars also takes no leading '+', and no '-' for an unsigned T.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

using Kind = ScriptEvent::Kind;

// One line's action as its parser sees it: the frame, the rest of the line after the action's
// name, and that rest split at blanks.
struct ActionLine {
    uint64_t frame;
    std::string_view text;
    std::span<const std::string_view> args;
};

// Appends the line's events to out. Returns an error message, or "" on success.
using ActionParser = std::string (*)(const ActionLine& line, std::vector<ScriptEvent>& out);

// For "5 type  hi" the text is "  hi": one space is dropped and the events are Space, h, i and
// Enter, all at frame 5. A character that cannot be typed may leave earlier keystrokes in out,
// which Parse then throws away.
std::string Type(const ActionLine& line, std::vector<ScriptEvent>& out) {
    // The text keeps its leading and trailing spaces, so only one separator is dropped.
    if (line.text.size() < 2 || line.text[0] != ' ')
        return "'type' needs text after a single space";
    for (char c : line.text.substr(1)) {
        std::optional<KeyStroke> key = KeyFromChar(c);
        if (!key)
            return "cannot type character code " + std::to_string(static_cast<unsigned char>(c)) +
                   " (only printable ASCII)";
        out.push_back({line.frame, Kind::Key, 0, 0, *key, 0});
    }
    // The dereference relies on "Enter" being in kNamedKeys.
    out.push_back({line.frame, Kind::Key, 0, 0, *KeyFromName("Enter"), 0});
    return {};
}

template <Kind kind> std::string Button(const ActionLine& line, std::vector<ScriptEvent>& out) {
    out.push_back({line.frame, kind});
    return {};
}

// Here and in the other parsers, args may be indexed without a check because ParseAction has
// already matched their count to the action's argc.
std::string Move(const ActionLine& line, std::vector<ScriptEvent>& out) {
    std::optional<int> dx = ParseNumber<int>(line.args[0]);
    std::optional<int> dy = ParseNumber<int>(line.args[1]);
    if (!dx || !dy)
        return "'move' needs integer DX DY, got " + QuoteForMessage(line.args[0]) + " " +
               QuoteForMessage(line.args[1]);
    out.push_back({line.frame, Kind::Move, *dx, *dy});
    return {};
}

template <Kind kind> std::string Key(const ActionLine& line, std::vector<ScriptEvent>& out) {
    std::optional<KeyStroke> key = KeyFromName(line.args[0]);
    if (!key)
        return "unknown key " + QuoteForMessage(line.args[0]);
    out.push_back({line.frame, kind, 0, 0, *key, 0});
    return {};
}

std::string Joy(const ActionLine& line, std::vector<ScriptEvent>& out) {
    std::optional<int> button = ParseNumber<int>(line.args[0]);
    if (!button || *button < 1 || *button > 4)
        return "joystick button must be 1..4, got " + QuoteForMessage(line.args[0]);
    if (line.args[1] != "down" && line.args[1] != "up")
        return "'joy' needs 'down' or 'up', got " + QuoteForMessage(line.args[1]);
    out.push_back(
        {line.frame, line.args[1] == "down" ? Kind::JoyDown : Kind::JoyUp, 0, 0, {}, *button});
    return {};
}

inline constexpr int kWholeText = -1; // the action reads the rest of the line as it stands

struct Action {
    std::string_view name;
    int argc;               // blank-separated arguments, exactly; or kWholeText
    std::string_view usage; // what the arguments are, for the error when some are missing
    ActionParser parse;
};

// Action names match exactly, case included, unlike key names. The template argument fixes the
// event kind, so one function serves several rows.
constexpr Action kActions[] = {
    {"down", 0, "", Button<Kind::MouseDown>},
    {"up", 0, "", Button<Kind::MouseUp>},
    {"click", 0, "", Button<Kind::Click>},
    {"move", 2, "DX DY", Move},
    {"key", 1, "a key name", Key<Kind::Key>},
    {"type", kWholeText, "", Type},
    {"hold", 1, "a key name", Key<Kind::Hold>},
    {"release", 1, "a key name", Key<Kind::Release>},
    {"joy", 2, "a button 1..4 and 'down' or 'up'", Joy},
};
// Sizes the argument array in ParseAction. An action with three arguments needs this raised, which
// the assertion below enforces; kWholeText is negative and passes.
constexpr size_t kMostArgs = 2;
// std::all_of, not std::ranges::all_of: the web build's libc++ 14 has no range algorithms yet.
static_assert(std::all_of(std::begin(kActions), std::end(kActions),
                          [](const Action& a) { return a.argc <= int{kMostArgs}; }));

// Parses the part of a line after its frame number, appending its events to out.
// Returns an error message, or "" on success.
std::string ParseAction(uint64_t frame, std::string_view rest, std::vector<ScriptEvent>& out) {
    const std::string_view name = NextToken(rest);
    if (name.empty())
        return "missing action after frame " + std::to_string(frame);
    const Action* action = nullptr;
    for (const Action& a : kActions)
        if (a.name == name)
            action = &a;
    if (!action)
        return "unknown action " + QuoteForMessage(name);
    // The rest goes on unsplit, since splitting at blanks would lose the spacing that Type has to
    // keep.
    if (action->argc == kWholeText)
        return action->parse({frame, rest, {}}, out);

    std::string_view args[kMostArgs];
    size_t argc = 0;
    const std::string_view text = rest;
    for (std::string_view t = NextToken(rest); !t.empty(); t = NextToken(rest)) {
        // Checked before storing, so args cannot overflow: in "3 move 1 2 3" the third argument
        // arrives with argc already 2 and is reported as unexpected.
        if (argc == static_cast<size_t>(action->argc))
            return "unexpected " + QuoteForMessage(t) + " after " + QuoteForMessage(name);
        args[argc++] = t;
    }
    if (argc < static_cast<size_t>(action->argc))
        return QuoteForMessage(name) + " needs " + std::string(action->usage);
    return action->parse({frame, text, std::span(args, argc)}, out);
}

// "start --seed N --part N DOS parameters": returns an error message or "".
std::string ParseStart(std::string_view rest, ScriptStart& start) {
    std::vector<std::string> words;
    for (std::string_view t = NextToken(rest); !t.empty(); t = NextToken(rest))
        words.emplace_back(t);
    const ParseResult parsed = ParseHostOptions("start", words);
    // The name "start" passed above is taken to head the parser's message as "start: "; those 7
    // characters are cut because Parse puts its own line prefix there.
    if (!parsed.error.empty())
        return parsed.error.substr(std::string_view("start: ").size());
    // Starts from default options and copies over just the three permitted settings. If the parsed
    // options still differ, some other option was changed and the line is refused.
    HostOptions allowed;
    allowed.seed = parsed.opts.seed;
    allowed.part = parsed.opts.part;
    allowed.dosArgs = parsed.opts.dosArgs;
    if (!(allowed == parsed.opts))
        return "'start' takes only --seed, --part and DOS parameters";
    start = {parsed.opts.seed, parsed.opts.part, parsed.opts.dosArgs};
    return {};
}

// linePrefix(n) gives the text that starts an error about line n.
template <typename Prefix> ScriptResult Parse(std::string_view text, Prefix linePrefix) {
    std::vector<ScriptEvent> events;
    ScriptStart start;
    bool started = false, anyEvent = false;
    std::optional<uint64_t> end;
    uint64_t lastFrame = 0;
    size_t lineNo = 0;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // The last line may lack a newline: find then gives npos, line takes all that is left, and
        // text becomes empty, which ends the loop.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Only a '#' in the first column makes a comment. After a blank it is read as a frame
        // number and fails.
        if (!line.empty() && line[0] == '#')
            continue;
        std::string_view rest = line;
        std::string_view frameText = NextToken(rest);
        if (frameText.empty())
            continue;

        // The result carries no events and a default start, so a caller cannot run half a script.
        auto fail = [&](const std::string& message) {
            return ScriptResult{{}, linePrefix(lineNo) + message, {}, {}};
        };
        if (frameText == "start") {
            if (started || anyEvent)
                return fail("'start' comes once, before the first event");
            started = true;
            if (std::string err = ParseStart(rest, start); !err.empty())
                return fail(err);
            continue;
        }
        // Set for every line that gets this far, "end" included, so a "start" after any of them is
        // refused.
        anyEvent = true;
        std::optional<uint64_t> frame = ParseNumber<uint64_t>(frameText);
        if (!frame)
            return fail("frame must be a non-negative integer, got " + QuoteForMessage(frameText));
        // Equal frames pass, which lets several lines act within one frame.
        if (*frame < lastFrame)
            return fail("frame " + std::to_string(*frame) + " comes after frame " +
                        std::to_string(lastFrame));
        lastFrame = *frame;
        // Looks ahead on a copy, so that rest still begins with the action name when ParseAction
        // gets it.
        if (std::string_view r = rest; NextToken(r) == "end") {
            if (!NextToken(r).empty())
                return fail("'end' takes nothing after it");
            // The first "end" wins. Later lines are still parsed and their events kept, so errors
            // after it are reported too.
            if (!end)
                end = *frame;
            continue;
        }
        if (std::string err = ParseAction(*frame, rest, events); !err.empty())
            return fail(err);
    }
    return {std::move(events), {}, std::move(start), end};
}

} // namespace

std::optional<KeyStroke> KeyFromChar(char c) {
    if (c == ' ')
        return KeyStroke{0x39, 0x20, false};
    for (const LayoutKey& k : kLayout) {
        // 'k' matches the unshifted column and 'K' the shifted one of the same row, so both give
        // scan 0x25, with shift false and true.
        if (c == k.normal)
            return KeyStroke{k.scan, static_cast<uint8_t>(c), false};
        if (c == k.shifted)
            return KeyStroke{k.scan, static_cast<uint8_t>(c), true};
    }
    return std::nullopt;
}

// Tries names, then a single character, then the raw form. The forms cannot clash: no name is one
// character long, and none has a colon in third place.
std::optional<KeyStroke> KeyFromName(std::string_view name) {
    for (const NamedKey& k : kNamedKeys) {
        if (EqualsNoCase(name, k.name))
            return k.key;
    }
    if (name.size() == 1 && name[0] != ' ')
        return KeyFromChar(name[0]);
    // "SS:CC", two hex digits each.
    auto hex = [](std::string_view digits) -> std::optional<uint8_t> {
        uint8_t v = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
        if (digits.size() != 2 || ec != std::errc() || end != digits.data() + digits.size())
            return std::nullopt;
        return v;
    };
    if (name.size() == 5 && name[2] == ':') {
        const std::optional<uint8_t> scan = hex(name.substr(0, 2)), ascii = hex(name.substr(3));
        // Scan code 0 is refused, and so is 0x80 and above, where set 1 has its release codes. A
        // zero character is fine, as in "3B:00". The raw form carries no shift.
        if (scan && ascii && *scan != 0 && *scan < 0x80)
            return KeyStroke{*scan, *ascii, false};
    }
    return std::nullopt;
}

// Gives a name that KeyFromName reads back to the same scan and character, for scan codes 0x01 to
// 0x7F. Shift is not an input and may differ after the raw form.
std::string KeyName(uint8_t scan, uint8_t ascii) {
    for (const NamedKey& k : kNamedKeys)
        if (k.key.scan == scan && k.key.ascii == ascii)
            return std::string(k.name);
    // The character alone is enough only if the layout puts it on this very key. Scan 0x02 with
    // '1' gives "1", but scan 0x4F with '1' gives "4F:31".
    if (ascii > ' ' && ascii < 0x7F)
        if (const std::optional<KeyStroke> key = KeyFromChar(static_cast<char>(ascii));
            key && key->scan == scan)
            return std::string(1, static_cast<char>(ascii));
    char raw[8];
    std::snprintf(raw, sizeof raw, "%02X:%02X", scan, ascii);
    return raw;
}

ScriptResult ParseScript(std::string_view text) {
    return Parse(text, [](size_t line) { return "line " + std::to_string(line) + ": "; });
}

ScriptResult LoadScript(const std::string& path) {
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    // Opening a directory as a stream can succeed on some systems, so it is ruled out by name;
    // passing ec keeps that test from throwing.
    if (!in || std::filesystem::is_directory(path, ec))
        return {{}, "cannot read script " + QuoteForMessage(path), {}, {}};
    // Read with a bound, so that a device or a pipe that never ends (/dev/zero) is refused
    // instead of read for ever.
    std::string text;
    char chunk[64 * 1024];
    // A short final read sets the fail bit but still has a count, so its bytes are appended before
    // the next read returns none. Text of exactly kMaxScriptBytes is read once more to see whether
    // anything follows; the excess is at most one chunk.
    while (text.size() <= kMaxScriptBytes && in.read(chunk, sizeof chunk).gcount() > 0)
        text.append(chunk, static_cast<size_t>(in.gcount()));
    if (in.bad())
        return {{}, "cannot read script " + QuoteForMessage(path), {}, {}};
    if (text.size() > kMaxScriptBytes)
        return {{},
                "script " + QuoteForMessage(path) + " is longer than " +
                    std::to_string(kMaxScriptBytes >> 20) + " MiB: not a script",
                {},
                {}};
    const std::string shownPath = EscapeForMessage(path);
    // Parse works on views into the local text, but its result owns its strings, so nothing in it
    // points here after the return.
    return Parse(text, [&](size_t line) { return shownPath + ":" + std::to_string(line) + ": "; });
}

} // namespace host
