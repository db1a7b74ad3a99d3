// Program start shared by show86 and setup: the command line once, the outputs, the front end,
// the machine, the run loop.
#include "host/run/host_main.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "host/frontends/terminal.h"
#include "host/frontends/window.h"
#include "host/options.h"
#include "host/outputs/outputs.h"
#include "host/run/input_feed.h"
#include "host/run/run_loop.h"
#include "host/run/run_start.h"
#include "host/run/stop_signals.h"
#include "host/user_dirs.h"
#include "platform/dos.h"
#include "platform/host_link.h"

#ifndef ORV_VERSION
#define ORV_VERSION "1.0"
#endif

namespace host {

namespace {

// The command line, read once: the options with a script's start line applied, the script's
// events, the data folder, and the front end the run asks for or that fits here.
struct Invocation {
    Program program = Program::Show86;
    std::string name;
    HostOptions options;
    std::vector<ScriptEvent> script;
    std::string dataDir;
    std::filesystem::path userDir; // the upper of the two DOS layers: see ReadCommandLine
    FrontEndKind frontEnd = FrontEndKind::None;
};

// The content pack when --data is not given: beside the program in a build tree
// (build/show86, build/data), or where an installation put it (bin/show86,
// share/orvelande/data).
std::string DefaultDataDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path dir = exe.parent_path();
        for (const std::filesystem::path& candidate :
             {dir / "data", dir.parent_path() / "share" / "orvelande" / "data"})
            if (std::filesystem::is_directory(candidate, ec))
                return candidate.string();
    }
    return "data";
}

// Where a window could open: an X or Wayland display, or a video driver named for SDL (the
// Linux console's KMS/DRM, say).
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    return false;
}

// The front end the command line asks for, or that fits where the program was started: a
// window where a display is, the terminal where none is and the program runs in one. Empty when
// the run can go on, else the message.
std::string ChooseFrontEnd(Invocation& run) {
    const HostOptions& o = run.options;
    std::string error;
    if (o.headless && o.terminal)
        return "--headless and --terminal exclude each other";
    if (o.headless && run.program == Program::Setup && !o.script && !o.frames)
        return "headless, no key can reach setup and it would wait for ever: give its answers "
               "with --script FILE, or run it in a terminal (setup --terminal)";
    run.frontEnd = o.headless ? FrontEndKind::None
                   : o.terminal || (!HasDisplay() && Terminal::Usable(&error))
                       ? FrontEndKind::Terminal
                       : FrontEndKind::Window;
    return OptionIgnoredBy(o, run.frontEnd);
}

// Help, version and a command line that cannot run end the program here, with the exit code
// returned; nullopt when the run goes on.
std::optional<int> ReadCommandLine(int argc, char** argv, Invocation& run) {
    const ParseResult parsed = ParseHostOptions(argc, argv, run.program);
    if (!parsed.error.empty()) {
        std::cerr << parsed.error << '\n';
        return 2;
    }
    run.options = parsed.opts;
    HostOptions& options = run.options;
    if (options.help || options.version) {
        std::cout << (options.help ? HostUsage(run.name, run.program)
                                   : run.name + " (ORVELANDE) " ORV_VERSION "\n");
        return 0;
    }
    if (options.script) {
        ScriptResult script = LoadScript(*options.script);
        if (!script.error.empty()) {
            std::cerr << run.name << ": " << script.error << '\n';
            return 2;
        }
        ApplyScriptStart(script, options);
        run.script = std::move(script.events);
    }
    if (options.saveScript && !options.seed)
        options.seed = ClockSeed();
    run.dataDir = options.data ? *options.data : DefaultDataDir();
    // The DOS directory: the content pack below, the user's own folder above it, where the
    // settings the programs write go; a --data folder the user can write is both.
    const bool dataIsTheUsers =
        options.data && ::faccessat(AT_FDCWD, run.dataDir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    run.userDir = dataIsTheUsers ? std::filesystem::path(run.dataDir) : UserDataFolder(std::getenv);
    std::error_code ec;
    std::string problem = std::filesystem::is_directory(run.dataDir, ec)
                              ? ChooseFrontEnd(run)
                              : "data folder '" + run.dataDir + "' does not exist";
    if (problem.empty())
        return std::nullopt;
    std::cerr << run.name << ": " << problem << '\n';
    return 2;
}

// Opens the front end chosen: a window that cannot open leaves the text screens to this
// terminal, where there is one. Null for a headless run, and on failure, with the message and
// the exit code (2 for an option the terminal would ignore).
std::unique_ptr<FrontEnd> OpenFrontEnd(Invocation& run, PresentLogOutput* presentLog,
                                       std::string* error, int* code) {
    *code = 1;
    if (run.frontEnd == FrontEndKind::None)
        return nullptr;
    if (run.frontEnd == FrontEndKind::Window) {
        auto window = std::make_unique<Window>(run.options, run.name, presentLog);
        std::string why;
        if (window->Open(&why))
            return window;
        std::string noTerminal;
        if (!Terminal::Usable(&noTerminal)) {
            *error = "no window can be opened here (" + why + ")" +
                     (run.program == Program::Setup
                          ? ", and this is no terminal to ask in: give setup's answers with "
                            "--headless --script FILE"
                          : "; record the demo headless instead: " + run.name +
                                " --headless /SB --frames 4200 --record frames/");
            return nullptr;
        }
        run.frontEnd = FrontEndKind::Terminal;
        if (*error = OptionIgnoredBy(run.options, run.frontEnd); !error->empty()) {
            *code = 2;
            return nullptr;
        }
        std::cerr << run.name << ": no window can be opened here (" << why
                  << "): the text screens go to this terminal\n";
    }
    auto terminal = std::make_unique<Terminal>();
    if (!terminal->Open(error))
        return nullptr;
    return terminal;
}

} // namespace

int HostMain(int argc, char** argv, const char* programName,
             const std::function<void(const HostOptions&)>& program) {
    Invocation run;
    run.name = programName;
    run.program = run.name == "setup" ? Program::Setup : Program::Show86;
    if (const std::optional<int> done = ReadCommandLine(argc, argv, run))
        return *done;
    InputFeed feed(std::move(run.script), run.options.saveScript.has_value());
    Outputs outputs = MakeOutputs(run.options, feed);
    std::ostream* console = &std::cout;
    std::string error;
    const RunInputs inputs{run.options.script, {run.dataDir, run.userDir.string()}};
    if (!CheckOutputs(outputs.list, inputs, &console, &error) ||
        !StartOutputs(outputs.list, &error)) {
        std::cerr << programName << ": " << error << '\n';
        return 2;
    }
    InstallStopSignals(); // before the window's library could take them for itself
    int failure = 0;
    const std::unique_ptr<FrontEnd> frontEnd =
        OpenFrontEnd(run, outputs.presentLog, &error, &failure);
    if (!frontEnd && run.frontEnd != FrontEndKind::None) {
        for (const auto& output : outputs.list)
            output->Abandon();
        std::cerr << programName << ": " << error << '\n';
        return failure;
    }
    if (run.frontEnd == FrontEndKind::None && !run.options.frames && !run.options.script)
        std::cerr << programName
                  << ": headless with neither --frames nor --script, the run ends "
                     "only when the program does or on Ctrl+C; --frames N ends it after frame N, "
                     "--script FILE gives it input and an end\n";
    RunLoop loop(programName, feed, outputs.list, frontEnd.get());
    loop.SetConsole(console);
    loop.EndAfter(run.options.frames);
    PowerOnMachine(run.options, run.dataDir, run.userDir, &loop);
    return loop.Finish(loop.Run([&] { program(run.options); }));
}

} // namespace host
