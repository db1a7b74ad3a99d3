// Command line of the host programs (show86, setup).
//
// Parameters that begin with "--" belong to the host; every other parameter is a DOS parameter
// and reaches the demo unchanged and in its original order. A bare "--" ends the host's
// options: everything after it is passed to the demo as-is. "-h" and "-?" ask for the help, as
// "--help" does (the demo's own list of its options is "/H"). Each program takes the options
// that apply to it: setup has no sound, no parts and no random numbers.
#pragma once

#include "host/host_build.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/frontends/frame_scaler.h"

namespace host {

// One "--shot N:FILE" request: write displayed frame N to the PNG file FILE.
struct ShotRequest {
    uint64_t frame = 0;
    std::string path;

    bool operator==(const ShotRequest&) const = default;
};

// --audio-buffer N and the settings file's audio_buffer: the sound device's buffer in frames.
inline constexpr int kAudioBufferFewest = 64, kAudioBufferMost = 8192;
// --display N and the settings file's display: 0 is the first display.
inline constexpr int kDisplayLast = 63;

// The two programs of the host.
enum class Program { Show86, Setup };

struct HostOptions {
    std::optional<std::string> data;       // --data DIR
    bool headless = false;                 // --headless
    bool terminal = false;                 // --terminal
    std::optional<std::string> script;     // --script FILE
    std::optional<uint64_t> frames;        // --frames N
    std::vector<ShotRequest> shots;        // --shot N:FILE, in command-line order
    std::optional<std::string> record;     // --record DIR | FILE.mp4 | FILE.mkv
    bool overwrite = false;                // --overwrite: an earlier recording in DIR goes
    std::optional<std::string> wav;        // --wav FILE
    std::optional<std::string> textDump;   // --text-dump FILE
    std::optional<std::string> frameLog;   // --frame-log FILE
    uint64_t frameLogStep = 1;             // --frame-log-step N, 1..
    bool fullscreen = false;               // --fullscreen
    std::optional<int> scale;              // --scale N, 1..16
    std::optional<uint32_t> seed;          // --seed N
    std::optional<int> part;               // --part N, 1..15
    std::optional<std::string> saveScript; // --save-script FILE (window)
    std::optional<int> audioBuffer;        // --audio-buffer N, sound device buffer in frames
    std::optional<Scaling> scaling;        // --scaling MODE (--integer-scale: integer)
    bool crt = false;                      // --crt
    std::optional<int> display;            // --display N, 0..kDisplayLast
    bool noSettings = false;               // --no-settings
    std::optional<std::string> presentLog; // --present-log FILE (window)
    bool help = false;                     // --help
    bool version = false;                  // --version
    std::vector<std::string> dosArgs;      // everything else, unchanged and in order

    bool operator==(const HostOptions&) const = default;
};

// error is empty on success; otherwise it is a one-line message starting with "PROGRAM: "
// and opts holds whatever had been parsed before the fault.
struct ParseResult {
    HostOptions opts;
    std::string error;
};

// Parses args (without the program name) as `kind` takes them; `program` names it in error
// messages. When an option is given more than once the last value wins, except --shot, which
// collects. An option of the other program only is refused as such.
ParseResult ParseHostOptions(std::string_view program, const std::vector<std::string>& args,
                             Program kind = Program::Show86);

// Same, for main()'s arguments; the program name is the file-name part of argv[0].
ParseResult ParseHostOptions(int argc, const char* const* argv, Program kind = Program::Show86);

// Where a run meets its viewer (host/frontends/): a window, the terminal, a page in a web
// browser (the WebAssembly build), or none (headless).
enum class FrontEndKind { None, Window, Terminal, Web };

// "headless", "in a window", "in the terminal", "in the browser": for messages.
const char* FrontEndName(FrontEndKind kind);

// The first option of `options` that a run with front end `kind` would ignore, as a one-line
// message ("option '--present-log' needs a window, and this run is headless"); empty when there
// is none. A headless run takes no window or terminal option, the terminal no window option;
// the browser's page takes the picture's options (--scaling, --crt) and no other.
std::string OptionIgnoredBy(const HostOptions& options, FrontEndKind kind);

// True when a --record target names a video file (.mp4 or .mkv, any case) rather than a
// directory of numbered PNGs.
bool RecordTargetIsVideo(std::string_view path);

// The window's own keys, in the order --help, the manual page and the title bar list them.
// None of them reaches the demo.
struct WindowKey {
    std::string_view keys;
    std::string_view effect;
    bool setup; // the key means something for setup too (it has no mouse and no sound)
};
inline constexpr WindowKey kWindowKeys[] = {
    {"click", "capture the mouse: it steers the UFO (that click is not passed on)", false},
    {"Ctrl+F10", "release the mouse (a middle click or leaving the window too)", false},
    {"Pause", "pause time, sound and picture; Pause again goes on", true},
    {"F5", "scaling: sharp, integer, nearest in turn", true},
    {"F6", "the CRT look (scan lines, glow) on / off", true},
    {"F7", "while paused: on by one frame", true},
    {"F8 (held)", "fast forward: time at up to 8 times its pace, the sound off", false},
    {"F9", "sound off / on", false},
    {"F10, F11", "sound quieter, louder", false},
    {"F12", "screenshot of the picture as shown (4:3 PNG) into the screenshots folder", true},
    {"Alt+Enter", "fullscreen on the window's display / window", true},
};

// "Keys in the window:" and one line per key of `kind`'s; for show86, what a game controller
// does.
std::string WindowKeysHelp(Program kind = Program::Show86);

// Where the programs' settings and the window's screenshots go, as found for this user; for
// show86 also the viewer's settings file and its keys.
std::string FilesHelp(Program kind = Program::Show86);

// What the terminal host does with the keys, for --help.
std::string TerminalKeysHelp(Program kind = Program::Show86);

// The --help text of `kind`: a usage line, one line per option it takes, where the files go,
// then the keys of the window and of the terminal.
std::string HostUsage(std::string_view program, Program kind = Program::Show86);

} // namespace host
