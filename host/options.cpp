/*
 * Turns a command line into HostOptions and builds the messages and help texts that concern those
 * options. ParseHostOptions walks the arguments from left to right, looks each "--" name up in
 * kOptions, and passes it to a Parser that fills its opts. Errors travel as strings: an empty one
 * means success, and the first one that is not empty ends the parse. The front end of the run
 * plays no part in parsing, so OptionIgnoredBy is a separate check on the finished options. The
 * help functions only build text and leave the printing to their caller.
 */
#include "host/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <limits>

#include "host/formats/message_text.h"
#include "host/frontends/viewer_settings.h"
#include "host/user_dirs.h"

namespace host {
namespace {

// Ties the tables and the switches below together. A new option needs a value here, a row in
// kOptions, and a case in Parser::Apply or Parser::SetFlag, depending on whether its row names a
// value. One that belongs to a front end also needs a row in kFrontEndOptions and a case in Given.
enum class Opt {
    Data,
    Headless,
    Terminal,
    Script,
    Frames,
    Shot,
    Record,
    Overwrite,
    Wav,
    TextDump,
    FrameLog,
    FrameLogStep,
    Fullscreen,
    Scale,
    Seed,
    Part,
    SaveScript,
    AudioBuffer,
    Scaling,
    IntegerScale,
    Crt,
    Display,
    NoSettings,
    PresentLog,
    Help,
    Version
};

// `arg` also decides how an option is parsed: an empty one sends it to SetFlag and refuses
// "--name=value", any other makes a value compulsory and sends it to Apply.
struct OptionInfo {
    std::string_view name; // without the leading "--"
    std::string_view arg;  // name of the value in the usage text; empty for a flag
    std::string_view help;
    Opt id;
};

// One table drives both the parser and the usage text, so the two cannot drift apart.
constexpr OptionInfo kOptions[] = {
    {"data", "DIR",
     "the demo's current directory (default: the content pack installed or built with the "
     "program); settings go into DIR when you can write it",
     Opt::Data},
    {"headless", "",
     "no window and no audio device; virtual time runs as fast as the machine allows",
     Opt::Headless},
    {"terminal", "",
     "text screens in this terminal (ANSI colours, raw keys); the default without a display "
     "when stdin is a terminal",
     Opt::Terminal},
    {"script", "FILE", "scripted input", Opt::Script},
    {"frames", "N", "end the run after frame N has been displayed", Opt::Frames},
    {"shot", "N:FILE", "write displayed frame N as a PNG (repeatable)", Opt::Shot},
    {"record", "DIR",
     "write every displayed frame as a numbered PNG and the audio as audio.wav (or a .mp4/.mkv "
     "file through ffmpeg); a folder that holds an earlier recording is refused",
     Opt::Record},
    {"overwrite", "",
     "with --record DIR, first remove the frames and audio.wav of an earlier recording there "
     "(nothing else)",
     Opt::Overwrite},
    {"wav", "FILE",
     "write the mixed audio as a 16-bit stereo WAV; '-' streams it to stdout (the program's "
     "own text then goes to stderr)",
     Opt::Wav},
    {"text-dump", "FILE", "at the end, write the displayed 80x25 text page as UTF-8",
     Opt::TextDump},
    {"frame-log", "FILE",
     "write one line per displayed frame: number, mode, picture hash, brightness, lit share, "
     "sound level (for checking a whole run)",
     Opt::FrameLog},
    {"frame-log-step", "N",
     "with --frame-log, a line every N frames only (sound measured over all)", Opt::FrameLogStep},
    {"fullscreen", "", "start in fullscreen", Opt::Fullscreen},
    {"scale", "N", "window scale (1..16)", Opt::Scale},
    {"seed", "N", "fix the random seed (0..4294967295)", Opt::Seed},
    {"part", "N", "run menu zone N at once (1..15)", Opt::Part},
    {"save-script", "FILE",
     "(window) write the viewer's input as a script: --headless --script FILE repeats the run",
     Opt::SaveScript},
    {"audio-buffer", "N",
     "(window) sound device buffer in frames, 64..8192 (default 512: about 12 ms)",
     Opt::AudioBuffer},
    {"scaling", "MODE",
     "(window, F12) sharp: the largest 4:3 picture, every pixel the same size, soft only at "
     "its edges (the default); integer: each display line the same whole number of rows, 4:3, "
     "black borders; nearest: nearest neighbour",
     Opt::Scaling},
    {"integer-scale", "", "(window) the same as --scaling integer", Opt::IntegerScale},
    {"crt", "",
     "(window) the period monitor's look: a darker gap below each of the 400 display lines "
     "(where the picture is 800 rows or more) and the beam's slight glow",
     Opt::Crt},
    {"display", "N", "(window) open on display N (0 is the first)", Opt::Display},
    {"no-settings", "",
     "(window) the viewer's default settings, not those kept in show86.conf, and keep none",
     Opt::NoSettings},
    {"present-log", "FILE",
     "(window) one line per frame: when it was presented and where the sound was", Opt::PresentLog},
    {"help", "", "show this help and exit", Opt::Help},
    {"version", "", "show the version and exit", Opt::Version},
};

// The options that belong to a front end: a run whose front end would ignore one refuses it.
struct FrontEndOption {
    Opt id;
    bool window, terminal, web; // the front ends that use it; a headless run uses none of these
};
// OptionIgnoredBy goes through the rows in this order and reports the first that applies: a
// headless run with both --crt and --fullscreen is told about --fullscreen. An option without a
// row here is not refused on account of the front end.
constexpr FrontEndOption kFrontEndOptions[] = {
    {Opt::Fullscreen, true, false, false},  {Opt::Scale, true, false, false},
    {Opt::Scaling, true, false, true},      {Opt::Crt, true, false, true},
    {Opt::Display, true, false, false},     {Opt::NoSettings, true, false, false},
    {Opt::AudioBuffer, true, false, false}, {Opt::PresentLog, true, false, false},
    {Opt::SaveScript, true, true, false},
};

// Whether `options` gives option `id`.
bool Given(const HostOptions& o, Opt id) {
    // Each id in kFrontEndOptions needs a case here, since the default would report a forgotten
    // one as not given and the option would then be ignored without a message. The plain bool
    // fields start as false and parsing only sets them to true, so true means given.
    switch (id) {
    case Opt::Fullscreen: return o.fullscreen;
    case Opt::Scale: return o.scale.has_value();
    case Opt::Scaling: return o.scaling.has_value(); // --integer-scale too
    case Opt::Crt: return o.crt;
    case Opt::Display: return o.display.has_value();
    case Opt::NoSettings: return o.noSettings;
    case Opt::AudioBuffer: return o.audioBuffer.has_value();
    case Opt::PresentLog: return o.presentLog.has_value();
    case Opt::SaveScript: return o.saveScript.has_value();
    default: return false;
    }
}

// The options of show86 alone: setup plays no sound, runs no part and draws no random numbers,
// and a recording or a saved script of its dialogue would keep nothing a --script does not.
// The viewer's settings file is show86's as well: setup's window reads and keeps none.
constexpr Opt kShow86Only[] = {Opt::Record,       Opt::Overwrite,  Opt::Wav,       Opt::FrameLog,
                               Opt::FrameLogStep, Opt::Seed,       Opt::Part,      Opt::SaveScript,
                               Opt::AudioBuffer,  Opt::PresentLog, Opt::NoSettings};

// The list names what setup refuses, so a new option is accepted by setup unless it is added to
// kShow86Only.
bool Takes(Program kind, Opt id) {
    return kind == Program::Show86 ||
           std::find(std::begin(kShow86Only), std::end(kShow86Only), id) == std::end(kShow86Only);
}

// Names must match exactly, in the same case and unshortened: "--head" does not find "headless".
// The pointer refers to the constant table, so it stays valid for the whole run.
const OptionInfo* FindOption(std::string_view name) {
    for (const OptionInfo& o : kOptions) {
        if (o.name == name)
            return &o;
    }
    return nullptr;
}

// Whole-string decimal number without sign; nullopt on anything else, including overflow.
std::optional<uint64_t> ParseUnsigned(std::string_view s) {
    // from_chars stops at the first character that is not a digit, so the comparison of `end` is
    // what refuses "12x", while `ec` catches "-1", " 5" and numbers beyond 64 bits. Leading zeros
    // are accepted: "007" is 7.
    uint64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

// The state of one parse. `program` is only a view, so the caller's string has to outlive the
// Parser; `opts` fills up as arguments are read and keeps what was stored before an error.
struct Parser {
    std::string_view program;
    HostOptions opts;

    // Only builds the text; the caller has to return it to stop the parse. `message` goes in as it
    // stands, so text typed by the user must pass through QuoteForMessage first.
    std::string Fail(std::string_view message) const {
        return EscapeForMessage(program) + ": " + std::string(message);
    }

    std::string BadNumber(const OptionInfo& o, std::string_view want,
                          std::string_view value) const {
        return Fail("option '--" + std::string(o.name) + "' needs " + std::string(want) + ", got " +
                    QuoteForMessage(value));
    }

    // Reads an integer option value limited to lo..hi.
    std::string Ranged(const OptionInfo& o, std::string_view value, uint64_t lo, uint64_t hi,
                       std::string_view want, uint64_t& out) const {
        // Both limits are inclusive and the comparison is made in 64 bits, before the caller
        // narrows the number: --seed 4294967296 is refused here rather than wrapping to 0. `out`
        // is written only on success, which is why the callers look at the error before they store
        // anything.
        std::optional<uint64_t> v = ParseUnsigned(value);
        if (!v || *v < lo || *v > hi)
            return BadNumber(o, want, value);
        out = *v;
        return {};
    }

    // Stores the value of a value-taking option; returns an error message or "".
    std::string Apply(const OptionInfo& o, std::string_view value) {
        // ParseHostOptions has already refused an empty value, so the cases need not test for one.
        // Each case but --shot overwrites its field, which is how the last of several wins.
        uint64_t n = 0;
        std::string err;
        switch (o.id) {
        case Opt::Data: opts.data = std::string(value); break;
        case Opt::Script: opts.script = std::string(value); break;
        case Opt::Record: opts.record = std::string(value); break;
        case Opt::Wav: opts.wav = std::string(value); break;
        case Opt::TextDump: opts.textDump = std::string(value); break;
        case Opt::FrameLog: opts.frameLog = std::string(value); break;
        case Opt::FrameLogStep:
            // Zero is refused, so frameLogStep is at least 1 whether it is given or left at its
            // default.
            err = Ranged(o, value, 1, std::numeric_limits<uint32_t>::max(), "a number >= 1", n);
            if (err.empty())
                opts.frameLogStep = n;
            break;
        case Opt::SaveScript: opts.saveScript = std::string(value); break;
        case Opt::PresentLog: opts.presentLog = std::string(value); break;
        case Opt::AudioBuffer:
            // The limits in the message come from the same constants as the check, so a change in
            // options.h alters both. They also keep the number well within an int for the cast.
            err = Ranged(o, value, kAudioBufferFewest, kAudioBufferMost,
                         "a number of frames from " + std::to_string(kAudioBufferFewest) + " to " +
                             std::to_string(kAudioBufferMost),
                         n);
            if (err.empty())
                opts.audioBuffer = static_cast<int>(n);
            break;
        case Opt::Display:
            err = Ranged(o, value, 0, kDisplayLast,
                         "a display number from 0 to " + std::to_string(kDisplayLast), n);
            if (err.empty())
                opts.display = static_cast<int>(n);
            break;
        case Opt::Scaling:
            // ParseScaling decides which words are accepted. A refused word leaves the earlier
            // opts.scaling as it was.
            if (std::optional<Scaling> mode = ParseScaling(value))
                SetScaling(*mode);
            else
                return Fail("option '--scaling' needs sharp, integer or nearest, got " +
                            QuoteForMessage(value));
            break;
        case Opt::Frames:
            // The range is all of uint64_t, so only text that ParseUnsigned rejects fails here.
            // --frames 0 is stored, and the optional keeps it distinct from no --frames at all.
            err = Ranged(o, value, 0, std::numeric_limits<uint64_t>::max(), "a number >= 0", n);
            if (err.empty())
                opts.frames = n;
            break;
        case Opt::Scale:
            err = Ranged(o, value, 1, 16, "a number from 1 to 16", n);
            if (err.empty())
                opts.scale = static_cast<int>(n);
            break;
        case Opt::Part:
            err = Ranged(o, value, 1, 15, "a number from 1 to 15", n);
            if (err.empty())
                opts.part = static_cast<int>(n);
            break;
        case Opt::Seed:
            err = Ranged(o, value, 0, std::numeric_limits<uint32_t>::max(),
                         "an unsigned 32-bit number", n);
            if (err.empty())
                opts.seed = static_cast<uint32_t>(n);
            break;
        case Opt::Shot: {
            // The first ':' separates, so FILE may itself contain ':'.
            size_t colon = value.find(':');
            // "120:a:b.png" gives frame 120 and the file "a:b.png". Without a colon, or with
            // nothing before it as in ":x.png", `frame` is empty.
            std::optional<uint64_t> frame = colon == std::string_view::npos
                                                ? std::nullopt
                                                : ParseUnsigned(value.substr(0, colon));
            // `frame` has to be tested first: without a colon, `colon` is npos and the sum after
            // it would wrap to 0. The second test refuses "120:", which names no file.
            if (!frame || colon + 1 == value.size())
                return Fail("option '--shot' needs N:FILE (frame number, file), got " +
                            QuoteForMessage(value));
            // Requests are appended without looking for duplicates, so one frame can be asked for
            // several times.
            opts.shots.push_back({*frame, std::string(value.substr(colon + 1))});
            break;
        }
        // Flags do not get here, because ParseHostOptions sends them to SetFlag. They are listed
        // in place of a default, so a compiler that checks switches over enums can point out a new
        // Opt that has no case.
        case Opt::Headless:
        case Opt::Terminal:
        case Opt::Fullscreen:
        case Opt::IntegerScale:
        case Opt::Crt:
        case Opt::Overwrite:
        case Opt::NoSettings:
        case Opt::Help:
        case Opt::Version: break;
        }
        return err;
    }

    // --scaling and --integer-scale both write this one field, so the later of the two wins:
    // "--integer-scale --scaling nearest" ends as nearest.
    void SetScaling(Scaling mode) { opts.scaling = mode; }

    // Flags can only be switched on, and repeating one changes nothing. The default accepts any
    // other id silently, so a new flag without a case here would parse without error and have no
    // effect.
    void SetFlag(Opt id) {
        switch (id) {
        case Opt::Headless: opts.headless = true; break;
        case Opt::Terminal: opts.terminal = true; break;
        case Opt::Fullscreen: opts.fullscreen = true; break;
        case Opt::IntegerScale: SetScaling(Scaling::Integer); break;
        case Opt::Crt: opts.crt = true; break;
        case Opt::Overwrite: opts.overwrite = true; break;
        case Opt::NoSettings: opts.noSettings = true; break;
        case Opt::Help: opts.help = true; break;
        case Opt::Version: opts.version = true; break;
        default: break;
        }
    }
};

// True for a bare "--" as well, so "--wav --" counts as a missing value. A single "-" is not
// matched and can therefore be a value, as in "--wav -".
bool StartsWithDashes(std::string_view s) { return s.size() >= 2 && s[0] == '-' && s[1] == '-'; }

} // namespace

// Asking for help does not end the parse: "--help --bogus" still returns the error, with `help`
// already set in the options beside it. The caller should therefore look at `error` first.
ParseResult ParseHostOptions(std::string_view program, const std::vector<std::string>& args,
                             Program kind) {
    Parser p{program, {}};
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // This test has to come before the general one for dashes, which "--" would pass too,
        // ending up as an option with an empty name. What follows is copied without inspection,
        // even "-h" or "--wav"; when "--" is the last argument, nothing is added.
        if (arg == "--") {
            p.opts.dosArgs.insert(p.opts.dosArgs.end(), args.begin() + i + 1, args.end());
            break;
        }
        // Taken out before the next test, which would pass them on as DOS parameters. The demo
        // gets a "-h" only after a bare "--".
        if (arg == "-h" || arg == "-?") {
            p.opts.help = true;
            continue;
        }
        // Anything with fewer than two leading dashes goes through whole, such as "/SB" or "-x",
        // with no split at '='.
        if (!StartsWithDashes(arg)) {
            p.opts.dosArgs.emplace_back(arg);
            continue;
        }
        std::string_view body = arg.substr(2);
        // Only the first '=' separates, so "--wav=a=b.wav" names the file "a=b.wav". Without one,
        // `eq` is npos and substr takes the whole body as the name.
        size_t eq = body.find('=');
        std::string_view name = body.substr(0, eq);
        const OptionInfo* o = FindOption(name);
        if (!o)
            return {p.opts, p.Fail("unknown option " + QuoteForMessage("--" + std::string(name)) +
                                   " (try --help)")};
        // From here on the name equals one in the table, so it can go into messages without the
        // quoting that the unknown name above needs.
        if (!Takes(kind, o->id))
            return {p.opts, p.Fail("option '--" + std::string(name) +
                                   "' is show86's, not setup's (try --help)")};
        std::string dashed = "--" + std::string(name);
        if (o->arg.empty()) {
            // The test is for the '=' itself, so "--headless=" is refused as well, though nothing
            // follows it.
            if (eq != std::string_view::npos)
                return {p.opts, p.Fail("option '" + dashed + "' takes no value")};
            p.SetFlag(o->id);
            continue;
        }
        std::string_view value;
        // A value taken from the next argument also advances `i`; otherwise the loop would read it
        // again as a DOS parameter.
        if (eq != std::string_view::npos) {
            value = body.substr(eq + 1);
        } else if (i + 1 < args.size() && !StartsWithDashes(args[i + 1])) {
            // A following "--..." is taken as a forgotten value rather than swallowed;
            // a value that really starts with "--" can be given as --opt=value.
            value = args[++i];
        }
        // Several cases meet here: no argument left, a next argument that begins with "--",
        // "--wav=" with nothing after it, and an argument that is itself empty.
        if (value.empty())
            return {p.opts, p.Fail("option '" + dashed + "' needs a value " + std::string(o->arg))};
        // The message from Apply already begins with the program's name, so it is returned without
        // another Fail.
        if (std::string err = p.Apply(*o, value); !err.empty())
            return {p.opts, err};
    }
    return {p.opts, {}};
}

ParseResult ParseHostOptions(int argc, const char* const* argv, Program kind) {
    // A process can be started with no arguments at all or with a null argv[0]; messages then use
    // "host" as the name.
    std::string_view program = argc > 0 && argv[0] ? argv[0] : "host";
    // Both kinds of slash count as separators: "build/show86" becomes "show86".
    if (size_t slash = program.find_last_of("/\\"); slash != std::string_view::npos)
        program.remove_prefix(slash + 1);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    // The vector ends with this call, but HostOptions holds strings of its own, so nothing in the
    // result refers to it.
    return ParseHostOptions(program, args, kind);
}

// The words complete the sentence "this run is ..." in OptionIgnoredBy. None leaves the switch for
// the last return, so "headless" is also the answer for a value outside the enum.
const char* FrontEndName(FrontEndKind kind) {
    switch (kind) {
    case FrontEndKind::Window: return "in a window";
    case FrontEndKind::Terminal: return "in the terminal";
    case FrontEndKind::Web: return "in the browser";
    case FrontEndKind::None: break;
    }
    return "headless";
}

std::string OptionIgnoredBy(const HostOptions& options, FrontEndKind kind) {
    for (const FrontEndOption& f : kFrontEndOptions) {
        // With FrontEndKind::None no term can be true, so a headless run reports the first option
        // of the table that was given.
        const bool used = (kind == FrontEndKind::Window && f.window) ||
                          (kind == FrontEndKind::Terminal && f.terminal) ||
                          (kind == FrontEndKind::Web && f.web);
        if (used || !Given(options, f.id))
            continue;
        // The pointer is used below without a null test, so every id in kFrontEndOptions must also
        // have a row in kOptions. --integer-scale shares its field with --scaling, so the message
        // names --scaling for it too.
        const OptionInfo* o = nullptr;
        for (const OptionInfo& info : kOptions)
            if (info.id == f.id)
                o = &info;
        // The wording takes for granted that each row allows the window, and a row that allowed
        // both the terminal and the web would be described by the terminal alone. For --crt in a
        // headless run the result is "option '--crt' needs a window or the browser, and this run
        // is headless".
        const std::string needs = f.terminal ? "a window or the terminal"
                                  : f.web    ? "a window or the browser"
                                             : "a window";
        return "option '--" + std::string(o->name) + "' needs " + needs + ", and this run is " +
               FrontEndName(kind);
    }
    return {};
}

// Goes by the last four characters of the name and does not look at the disk, so an existing
// folder called "run.mp4" counts as a video too.
bool RecordTargetIsVideo(std::string_view path) {
    if (path.size() < 4)
        return false;
    std::string ext(path.substr(path.size() - 4));
    // "CLIP.MP4" is compared as ".mp4". The lambda takes an unsigned char because std::tolower is
    // undefined for negative values, which a plain char can hold in a name beyond ASCII.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".mp4" || ext == ".mkv";
}

std::string WindowKeysHelp(Program kind) {
    std::string text = "Keys in the window:\n";
    // The effects line up because the keys are padded to 18 characters: "Ctrl+F10" has 8 and gets
    // 10 spaces. A `keys` text longer than 18 would make the unsigned subtraction wrap and ask for
    // an enormous string.
    for (const WindowKey& k : kWindowKeys)
        if (kind == Program::Show86 || k.setup)
            text += "  " + std::string(k.keys) + std::string(18 - k.keys.size(), ' ') +
                    std::string(k.effect) + "\n";
    if (kind == Program::Show86)
        text += "A game controller's left stick moves the mouse; its buttons A, B, X, Y are the\n"
                "joystick's buttons 1 to 4.\n";
    return text;
}

std::string FilesHelp(Program kind) {
    // The folders are worked out at each call with std::getenv as the lookup, so the text depends
    // on the environment of whoever asks for help.
    std::string text =
        "Settings (setup's TAC.CFG) go to your own folder, $XDG_DATA_HOME/orvelande, which is\n"
        "read before the content pack (a --data folder you can write takes them instead);\n"
        "screenshots (F12) to Screenshots in your pictures folder, else to screenshots in\n"
        "your own folder. Here:\n"
        "  settings     " +
        UserDataFolder(std::getenv).string() + "\n  screenshots  " +
        ScreenshotFolder(std::getenv).string() + "\n";
    if (kind == Program::Show86)
        text += "The viewer's own settings, kept when you change them in the window and read at\n"
                "start (the command line wins for its run; --no-settings: none), are in\n"
                "  " +
                ViewerSettingsPath(std::getenv).string() +
                "\none \"key = value\" a line ('#' begins a comment):\n" + ViewerSettingsKeysHelp();
    return text;
}

std::string TerminalKeysHelp(Program kind) {
    if (kind == Program::Setup)
        return "In the terminal, keys are typed as on the PC; Ctrl+C ends the run.\n";
    return "In the terminal, keys are typed as on the PC (Space clicks the mouse button too);\n"
           "graphics need a window or --headless: there the page says so, Esc leaves the menu\n"
           "(a key held with a click) and Ctrl+C ends the run.\n";
}

std::string HostUsage(std::string_view program, Program kind) {
    auto synopsis = [](const OptionInfo& o) {
        std::string s = "--" + std::string(o.name);
        if (!o.arg.empty())
            s += " " + std::string(o.arg);
        return s;
    };
    // Only options that this program takes are measured, so each program's column fits its own
    // list: 18 characters for show86 (as in "--frame-log-step N") and 16 for setup ("--text-dump
    // FILE").
    size_t width = 0;
    for (const OptionInfo& o : kOptions)
        if (Takes(kind, o.id))
            width = std::max(width, synopsis(o).size());

    std::string text = "usage: " + std::string(program) + " [options] [DOS parameters]\n";
    text += "Parameters not starting with --, and all after a lone --, go to the demo unchanged.\n";
    // Replaces the text built so far instead of adding to it, so setup's help does not mention DOS
    // parameters.
    if (kind == Program::Setup)
        text = "usage: " + std::string(program) +
               " [options]\n"
               "Asks for the Sound Blaster's model, IRQ, port and DMA channel and writes them to\n"
               "TAC.CFG, where show86 reads them.\n";
    text += "Options (--opt VALUE or --opt=VALUE):\n";
    for (const OptionInfo& o : kOptions) {
        // Has to be the same test as in the measuring loop, because the padding below relies on
        // `width` being at least the length of each synopsis printed.
        if (!Takes(kind, o.id))
            continue;
        std::string s = synopsis(o);
        // Two spaces separate the widest synopsis from its help. In show86's list "--crt" has 5
        // characters and gets 18 - 5 + 2 = 15 spaces.
        text += "  " + s + std::string(width - s.size() + 2, ' ') + std::string(o.help) + "\n";
    }
    // Setup returns here, so whatever is added below appears in show86's help only; text meant for
    // both programs has to go above or into the shared functions.
    if (kind == Program::Setup)
        return text +
               "Headless, the answers come from --script: setup waits for keys, and without a\n"
               "script none can come (\"10 key Space\", then \"type 1\" and so on, a line a "
               "question).\n"
               "-h and -? show this help too.\n" +
               FilesHelp(kind) + WindowKeysHelp(kind) + TerminalKeysHelp(kind);
    text += "Every output is checked before the run: no two may name one file, none the\n"
            "script or a file the demo reads. A file is written into a temporary of its own\n"
            "and renamed when complete; a pipe or a device is written into, never replaced;\n"
            "'-' is stdout. An output that fails during the run ends it (exit 1), the others\n"
            "finished. SIGINT, SIGTERM and SIGHUP end a run as --frames does, every output\n"
            "finished (exit 130, 143, 129); a second one ends it at once. Headless, with\n"
            "neither --frames nor --script, nothing else ends it but the demo's own end. The\n"
            "window's sound goes to the system's sound server (PulseAudio, PipeWire): without\n"
            "one it is silent, and its title bar says so.\n";
    text += "Headless, when the program ends its last screen stays on for 3 more seconds (frames\n"
            "and silence) in --record, --wav and --frame-log; --shot of a later frame shows it.\n";
    text += "Frame N is one picture for every option: the last of --frames N, the --shot N and\n"
            "--record frame N, line N of --frame-log, the page --text-dump writes after\n"
            "--frames N; a script's input for frame N reaches the program as it is drawn.\n";
    text += "-h and -? show this help too; the demo's own options are listed by /H.\n";
    text += FilesHelp(kind);
    text += WindowKeysHelp(kind);
    text += TerminalKeysHelp(kind);
    return text;
}

} // namespace host
