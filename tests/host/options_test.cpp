/*
 * Checks how command lines turn into host options, by calling the parser, the usage text and the
 * checks around them directly, without starting a program. Words and ParseOk shorten the common
 * path: a line is split into arguments, parsed, and the resulting options are compared with
 * expected values. Tests that expect a refusal call ParseHostOptions themselves and compare the
 * error text. The program name and the Program value decide whose messages and options apply,
 * show86's or setup's. No state is shared between the tests, so they can run in any order.
 */
#include "host/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string_view>

namespace host {
namespace {

using Args = std::vector<std::string>;

// Splits a command line at single spaces.
Args Words(std::string_view line) {
    // When no space is left, find gives npos and min turns it into the line's length, so the last
    // word ends there and the next start lies past the end. "--frames 9" has length 10: the words
    // are cut at 0 to 8 and 9 to 10, then start is 11 and the loop stops. Two spaces in a row, or
    // an empty line, yield an empty word, so arguments that are empty or hold spaces must be given
    // as a list instead.
    Args words;
    for (size_t start = 0, end = 0; start <= line.size(); start = end + 1) {
        end = std::min(line.find(' ', start), line.size());
        words.emplace_back(line.substr(start, end - start));
    }
    return words;
}

// For command lines that must parse. It uses EXPECT because gtest's ASSERT macros cannot be used
// in a function that returns a value; after an error the test goes on with whatever options were
// filled in. The message checks for an empty list first, since ParseOk({}) is a valid call for the
// defaults and has no args[0].
HostOptions ParseOk(const Args& args) {
    ParseResult r = ParseHostOptions("show86", args);
    EXPECT_EQ(r.error, "") << "args[0]=" << (args.empty() ? "" : args[0]);
    return r.opts;
}

TEST(HostOptions, EveryOptionReachesItsFieldAndDosArgsKeepTheirOrder) {
    // The DOS arguments stand between and after host options on purpose: "/SB" comes first,
    // "/slow" follows a flag that takes no value, and "foo" follows --version, which must not
    // swallow it.
    HostOptions o =
        ParseOk(Words("/SB --data pack --headless --terminal /slow --script in.txt --frames 0 "
                      "--shot 10:a.png --shot 7:C:/b.png --record out.mkv "
                      "--wav mix.wav --text-dump page.txt --fullscreen --scale 3 "
                      "--seed 4294967295 --part 15 --help --version foo"));
    // Comparing whole structs also catches an option that sets a second field by mistake, which
    // checks of single fields would miss.
    HostOptions want;
    want.data = "pack";
    want.headless = true;
    want.terminal = true;
    want.script = "in.txt";
    want.frames = 0;
    want.shots = {{10, "a.png"}, {7, "C:/b.png"}}; // order kept; the first ':' separates
    want.record = "out.mkv";
    want.wav = "mix.wav";
    want.textDump = "page.txt";
    want.fullscreen = true;
    want.scale = 3;
    want.seed = 4294967295u;
    want.part = 15;
    want.help = true;
    want.version = true;
    want.dosArgs = {"/SB", "/slow", "foo"};
    EXPECT_EQ(o, want);
}

TEST(HostOptions, EqualsFormMatchesSeparateValue) {
    // Values must differ from the defaults, or the check against a fresh HostOptions below fails.
    // That check is needed because two forms that are both ignored would compare equal. With
    // "--seed" "0" it also requires that a given zero can be told from no seed at all.
    const Args pairs[] = {{"--data", "d"},       {"--script", "s"}, {"--frames", "12"},
                          {"--shot", "3:x.png"}, {"--record", "r"}, {"--wav", "w.wav"},
                          {"--text-dump", "t"},  {"--scale", "16"}, {"--seed", "0"},
                          {"--part", "1"}};
    for (const Args& p : pairs) {
        HostOptions separate = ParseOk(p);
        EXPECT_EQ(ParseOk({p[0] + "=" + p[1]}), separate) << p[0];
        EXPECT_NE(separate, HostOptions{}) << p[0] << " was ignored";
    }
}

TEST(HostOptions, LastValueWinsForSingleOptions) {
    // The two forms are mixed, so "--scale=5" has to override an earlier "--scale" "2". Repeated
    // --shot options behave differently: they add up, as the first test shows.
    HostOptions o = ParseOk({"--scale", "2", "--scale=5", "--data", "a", "--data", "b"});
    EXPECT_EQ(o.scale, 5);
    EXPECT_EQ(o.data, "b");
}

TEST(HostOptions, DoubleDashPassesTheRestToDos) {
    // The "--" itself is dropped, and "--headless" after it is an ordinary DOS argument that
    // leaves the host flag unset.
    HostOptions o = ParseOk({"/a", "--", "--headless", "b"});
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.dosArgs, (Args{"/a", "--headless", "b"}));
}

TEST(HostOptions, NumberRanges) {
    struct Case {
        const char* option;
        const char* value;
        bool ok;
    };
    // Limits are tested from both sides: 4294967295 is the largest 32-bit value and
    // 18446744073709551615 the largest 64-bit one, and one more must be an error instead of
    // wrapping to 0. Signs, a leading space, trailing letters and hex are refused too, although
    // the C library's strtoull alone would accept a sign or a leading space and stop quietly at
    // the "x" of "1x".
    const Case cases[] = {
        {"--scale", "1", true},         {"--scale", "16", true},
        {"--scale", "0", false},        {"--scale", "17", false},
        {"--part", "1", true},          {"--part", "15", true},
        {"--part", "0", false},         {"--part", "16", false},
        {"--seed", "4294967295", true}, {"--seed", "4294967296", false},
        {"--seed", "-1", false},        {"--frames", "18446744073709551615", true},
        {"--frames", "-1", false},      {"--frames", "+1", false},
        {"--frames", "1x", false},      {"--frames", " 1", false},
        {"--frames", "0x10", false},    {"--frames", "18446744073709551616", false},
    };
    for (const Case& c : cases) {
        // The arguments are passed as a list, not through Words, which would split the value " 1"
        // into an empty word and "1".
        ParseResult r = ParseHostOptions("show86", {c.option, c.value});
        EXPECT_EQ(r.error.empty(), c.ok) << c.option << " " << c.value << ": " << r.error;
    }
}

TEST(HostOptions, ErrorMessages) {
    struct Case {
        Args args;
        const char* error;
    };
    // Messages are compared in full, so a change of wording must be made here too. An unknown
    // option is quoted without its "=3", an empty value counts as a missing one, and an option
    // name after --data is not taken as its folder.
    const Case cases[] = {
        {{"--fram", "3"}, "show86: unknown option '--fram' (try --help)"},
        {{"--fram=3"}, "show86: unknown option '--fram' (try --help)"},
        {{"/SB", "--data"}, "show86: option '--data' needs a value DIR"},
        {{"--data="}, "show86: option '--data' needs a value DIR"},
        {{"--data", "--headless"}, "show86: option '--data' needs a value DIR"},
        {{"--headless=1"}, "show86: option '--headless' takes no value"},
        {{"--scale", "0"}, "show86: option '--scale' needs a number from 1 to 16, got '0'"},
        {{"--frames", "ten"}, "show86: option '--frames' needs a number >= 0, got 'ten'"},
        {{"--shot", "5"}, "show86: option '--shot' needs N:FILE (frame number, file), got '5'"},
        {{"--shot", "5:"}, "show86: option '--shot' needs N:FILE (frame number, file), got '5:'"},
        {{"--shot", "x:a.png"},
         "show86: option '--shot' needs N:FILE (frame number, file), got 'x:a.png'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseHostOptions("show86", c.args).error, c.error) << c.args[0];
}

TEST(HostOptions, ArgvFormNamesTheProgramByItsFileName) {
    const char* argv[] = {"/opt/orv/bin/setup", "/x", "--bogus"};
    // The count includes argv[0], which supplies only the name in messages, cut to "setup" from
    // its path. Arguments read before the failing one stay in opts, so "/x" is still there beside
    // the error.
    ParseResult r = ParseHostOptions(3, argv);
    EXPECT_EQ(r.error, "setup: unknown option '--bogus' (try --help)");
    EXPECT_EQ(r.opts.dosArgs, Args{"/x"});
}

TEST(HostOptions, ShortHelpAndWindowOptions) {
    for (const char* help : {"-h", "-?", "--help"}) {
        HostOptions o = ParseOk({"/SB", help});
        EXPECT_TRUE(o.help) << help;
        EXPECT_EQ(o.dosArgs, Args{"/SB"}) << help;
    }
    HostOptions o = ParseOk(Words("--save-script s.txt --audio-buffer 256 --integer-scale "
                                  "--frame-log f.txt"));
    EXPECT_EQ(o.saveScript, "s.txt");
    EXPECT_EQ(o.audioBuffer, 256);
    EXPECT_EQ(o.scaling, Scaling::Integer);
    EXPECT_EQ(o.frameLog, "f.txt");
    EXPECT_EQ(ParseHostOptions("show86", {"--audio-buffer", "32"}).error,
              "show86: option '--audio-buffer' needs a number of frames from 64 to 8192, got '32'");
    // The usage ends with the window's keys, each named once, and what a game controller does.
    const std::string usage = HostUsage("show86");
    // The two spaces before and the one after tie the match to a whole entry of the key list, so a
    // key that is merely part of a longer word does not count.
    for (const WindowKey& k : kWindowKeys)
        EXPECT_NE(usage.find("  " + std::string(k.keys) + " "), std::string::npos) << k.keys;
    EXPECT_NE(usage.find("game controller"), std::string::npos);
}

// The viewer's options: --integer-scale is --scaling integer, and whichever comes last wins.
TEST(HostOptions, ScalingCrtDisplayAndSettings) {
    HostOptions o = ParseOk(Words("--scaling nearest --crt --display 1 --no-settings"));
    EXPECT_EQ(o.scaling, Scaling::Nearest);
    EXPECT_TRUE(o.crt);
    EXPECT_EQ(o.display, 1);
    EXPECT_TRUE(o.noSettings);
    o = ParseOk({"--integer-scale"});
    EXPECT_EQ(o.scaling, Scaling::Integer);
    // Equality of the whole struct means that the options keep no trace of which spelling was
    // used.
    EXPECT_EQ(ParseOk({"--scaling=integer"}), o);
    o = ParseOk({"--integer-scale", "--scaling", "sharp"});
    EXPECT_EQ(o.scaling, Scaling::Sharp);
    // Without an option the scaling stays unset instead of becoming a default mode, so a caller
    // can tell "not given" from a mode that was asked for.
    EXPECT_EQ(ParseOk({}).scaling, std::nullopt);
    EXPECT_EQ(ParseOk({"--display", "63"}).display, 63);
    EXPECT_EQ(ParseHostOptions("show86", {"--scaling", "smooth"}).error,
              "show86: option '--scaling' needs sharp, integer or nearest, got 'smooth'");
    EXPECT_EQ(ParseHostOptions("show86", {"--display", "64"}).error,
              "show86: option '--display' needs a display number from 0 to 63, got '64'");
    EXPECT_EQ(ParseHostOptions("show86", {"--crt=on"}).error,
              "show86: option '--crt' takes no value");
    // setup's window scales and shows as show86's does, but keeps no viewer settings.
    const ParseResult setup =
        ParseHostOptions("setup", Words("--scaling integer --crt --display 0"), Program::Setup);
    EXPECT_EQ(setup.error, "");
    EXPECT_EQ(setup.opts.scaling, Scaling::Integer);
    EXPECT_EQ(ParseHostOptions("setup", {"--no-settings"}, Program::Setup).error,
              "setup: option '--no-settings' is show86's, not setup's (try --help)");
    // show86's help names the settings file and its keys; setup's does not.
    EXPECT_NE(HostUsage("show86").find("/orvelande/show86.conf\n"), std::string::npos);
    // The line break and indent in the search text make it match the settings key at the start of
    // a line, not the --crt option.
    EXPECT_NE(HostUsage("show86").find("\n  crt = true|false "), std::string::npos);
    EXPECT_EQ(HostUsage("setup", Program::Setup).find("show86.conf"), std::string::npos);
}

TEST(HostOptions, RecordTargetKind) {
    // The kind follows from the name alone: a video extension counts in either case, a closing
    // slash makes it a folder even after ".mp4", and a bare "mp4" has no extension.
    EXPECT_TRUE(RecordTargetIsVideo("out.mp4"));
    EXPECT_TRUE(RecordTargetIsVideo("dir/OUT.MKV"));
    EXPECT_FALSE(RecordTargetIsVideo("frames"));
    EXPECT_FALSE(RecordTargetIsVideo("frames.mp4/"));
    EXPECT_FALSE(RecordTargetIsVideo("mp4"));
}

TEST(HostOptions, UsageHasOneLinePerOption) {
    std::string usage = HostUsage("show86");
    EXPECT_NE(usage.find("show86"), std::string::npos);
    // The order matters: line i of the usage is compared with entry i, so a new option goes here
    // at the place where the help prints it.
    const char* options[] = {"--data DIR",       "--headless",         "--terminal",
                             "--script FILE",    "--frames N",         "--shot N:FILE",
                             "--record DIR",     "--overwrite",        "--wav FILE",
                             "--text-dump FILE", "--frame-log FILE",   "--frame-log-step N",
                             "--fullscreen",     "--scale N",          "--seed N",
                             "--part N",         "--save-script FILE", "--audio-buffer N",
                             "--scaling MODE",   "--integer-scale",    "--crt",
                             "--display N",      "--no-settings",      "--present-log FILE",
                             "--help",           "--version"};
    std::istringstream lines(usage);
    std::vector<std::string> optionLines;
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 tests for a prefix only. Lines that do not start with two spaces
        // and "--", such as wrapped explanations or the window's keys, are passed over.
        if (line.rfind("  --", 0) == 0)
            optionLines.push_back(line);
    }
    // This has to stop the test, because the loop below indexes options by the number of lines
    // found and would read past the array if the usage had more.
    ASSERT_EQ(optionLines.size(), std::size(options));
    for (size_t i = 0; i < optionLines.size(); ++i) {
        std::string synopsis = "  " + std::string(options[i]) + " ";
        EXPECT_EQ(optionLines[i].rfind(synopsis, 0), 0u) << optionLines[i];
        // Every option, flags included, carries an explanation after its synopsis.
        EXPECT_NE(optionLines[i].find_first_not_of(' ', synopsis.size()), std::string::npos)
            << optionLines[i];
    }
}

// setup takes the options that mean something for it, and says of show86's that they are
// show86's; its help lists its own only, and of the window's keys those it has use for.
TEST(HostOptions, SetupTakesItsOwnOptions) {
    const ParseResult ok = ParseHostOptions(
        "setup", Words("--data d --terminal --script s --frames 9 --shot 3:a.png --text-dump t"),
        Program::Setup);
    EXPECT_EQ(ok.error, "");
    EXPECT_TRUE(ok.opts.terminal);
    EXPECT_EQ(ok.opts.frames, 9u);
    const std::string usage = HostUsage("setup", Program::Setup);
    for (const char* option : {"--record", "--wav", "--frame-log", "--frame-log-step", "--seed",
                               "--part", "--save-script", "--audio-buffer", "--present-log"}) {
        EXPECT_EQ(ParseHostOptions("setup", {option, "1"}, Program::Setup).error,
                  "setup: option '" + std::string(option) +
                      "' is show86's, not setup's (try --help)");
        // Only the absence of "setup" is checked, not an empty error, since "1" does not suit each
        // option: --audio-buffer 1 is below its minimum of 64 and is rightly an error for show86
        // as well.
        EXPECT_EQ(ParseHostOptions("show86", {option, "1"}).error.find("setup"), std::string::npos)
            << option;
        // The closing space keeps "--frame-log" from matching a line for "--frame-log-step".
        EXPECT_EQ(usage.find("  " + std::string(option) + " "), std::string::npos) << option;
    }
    for (const char* option : {"--data DIR", "--headless", "--terminal", "--script FILE",
                               "--frames N", "--shot N:FILE", "--text-dump FILE", "--help"})
        EXPECT_NE(usage.find("  " + std::string(option) + " "), std::string::npos) << option;
    // These texts belong to show86's help alone; F12 is the window key that setup's help must
    // still list.
    EXPECT_EQ(usage.find("DOS parameters"), std::string::npos) << usage;
    EXPECT_EQ(usage.find("/H"), std::string::npos) << usage;
    EXPECT_EQ(usage.find("mouse"), std::string::npos) << usage;
    EXPECT_EQ(usage.find("F9"), std::string::npos) << usage;
    EXPECT_NE(usage.find("  F12 "), std::string::npos) << usage;
}

// Each option belongs to a front end or an output: one the run's front end would ignore is
// named, the first of them, and nothing else is.
TEST(HostOptions, AFrontEndsOptionIsRefusedWhereThatFrontEndIsNot) {
    struct Case {
        const char* args;
        FrontEndKind kind;
        const char* says; // "" when the run takes every option
    } cases[] = {
        {"--present-log p --wav w", FrontEndKind::None,
         "option '--present-log' needs a window, and this run is headless"},
        {"--fullscreen", FrontEndKind::Terminal,
         "option '--fullscreen' needs a window, and this run is in the terminal"},
        {"--scale 2 --audio-buffer 256", FrontEndKind::None,
         "option '--scale' needs a window, and this run is headless"},
        {"--save-script s", FrontEndKind::None,
         "option '--save-script' needs a window or the terminal, and this run is headless"},
        {"--save-script s", FrontEndKind::Terminal, ""},
        {"--present-log p --integer-scale --fullscreen --scale 3 --audio-buffer 64 --save-script s",
         FrontEndKind::Window, ""},
        {"--wav w --frame-log f --shot 1:s.png --record r --text-dump t", FrontEndKind::None, ""},
        // The browser's page takes the picture's options, no window's and no terminal's.
        {"--scaling nearest --crt", FrontEndKind::Web, ""},
        {"--crt", FrontEndKind::Terminal,
         "option '--crt' needs a window or the browser, and this run is in the terminal"},
        {"--scaling integer --fullscreen", FrontEndKind::Web,
         "option '--fullscreen' needs a window, and this run is in the browser"},
        {"--save-script s", FrontEndKind::Web,
         "option '--save-script' needs a window or the terminal, and this run is in the browser"},
    };
    // Two steps: the parser accepts these options without knowing the front end, and
    // OptionIgnoredBy judges the parsed result afterwards. Parsing is asserted first, so that a
    // rejected line is not mistaken for a run that takes all its options. The text returned
    // carries no program name, unlike the parser's errors.
    for (const Case& c : cases) {
        const ParseResult parsed = ParseHostOptions("show86", Words(c.args));
        ASSERT_EQ(parsed.error, "") << c.args;
        EXPECT_EQ(OptionIgnoredBy(parsed.opts, c.kind), c.says) << c.args;
    }
}

} // namespace
} // namespace host
