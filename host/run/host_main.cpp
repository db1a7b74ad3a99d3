// Program start shared by show86 and setup.
#include "host/run/host_main.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "host/frontends/terminal.h"
#include "host/frontends/window.h"
#include "host/options.h"
#include "host/run/headless_host.h"
#include "host/user_dirs.h"
#include "platform/dos.h"
#include "platform/host_link.h"

#ifndef ORV_VERSION
#define ORV_VERSION "1.0"
#endif

namespace host {

namespace {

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

// A script's start line fills in what the command line left open; its end line ends the run
// unless --frames says otherwise.
void ApplyScriptStart(const ScriptResult& script, HostOptions& options) {
    if (!options.seed)
        options.seed = script.start.seed;
    if (!options.part)
        options.part = script.start.part;
    if (options.dosArgs.empty())
        options.dosArgs = script.start.dosArgs;
    if (!options.frames)
        options.frames = script.end;
}

// A run whose input is saved needs its random seed in the script: without --seed one is drawn
// from the clock, as the demo's own Randomize would.
uint32_t ClockSeed() {
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<uint32_t>(ticks ^ (ticks >> 32));
}

// Where a window could open: an X or Wayland display, or a video driver named for SDL (the
// Linux console's KMS/DRM, say).
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    return false;
}

// The host the command line asks for, or that fits where the program was started: a window
// where a display is, the terminal where none is and the program runs in one. Null, with
// the message said, when none can run; *terminal is set for the terminal host.
std::unique_ptr<Session> ChooseHost(const HostOptions& options, const char* programName,
                                    Program kind, TerminalHost** terminal) {
    const std::string name = programName;
    std::string error;
    if (options.headless && options.terminal) {
        std::cerr << name << ": --headless and --terminal exclude each other\n";
        return nullptr;
    }
    if (options.headless) {
        if (kind == Program::Setup && !options.script && !options.frames) {
            std::cerr << name
                      << ": headless, no key can reach setup and it would wait for ever: give "
                         "its answers with --script FILE, or run it in a terminal (setup "
                         "--terminal)\n";
            return nullptr;
        }
        return std::make_unique<HeadlessHost>(options, name);
    }
    bool useTerminal = options.terminal || (!HasDisplay() && TerminalHost::Usable(&error));
    if (!useTerminal) {
        auto window = std::make_unique<WindowHost>(options, name);
        if (window->Open(&error))
            return window;
        std::string terminalError;
        if (!TerminalHost::Usable(&terminalError)) {
            if (kind == Program::Setup)
                std::cerr << name << ": no window can be opened here (" << error
                          << "), and this is no terminal to ask in: give setup's answers with "
                             "--headless --script FILE\n";
            else
                std::cerr << name << ": no window can be opened here (" << error
                          << "); record the demo headless instead: " << name
                          << " --headless /SB --frames 4200 --record frames/\n";
            return nullptr;
        }
        std::cerr << name << ": no window can be opened here (" << error
                  << "): the text screens go to this terminal\n";
    }
    if (!TerminalHost::Usable(&error)) {
        std::cerr << name << ": " << error << '\n';
        return nullptr;
    }
    auto host = std::make_unique<TerminalHost>(options, name);
    *terminal = host.get();
    return host;
}

} // namespace

int HostMain(int argc, char** argv, const char* programName,
             const std::function<void(const HostOptions&)>& program) {
    const Program kind =
        std::string_view(programName) == "setup" ? Program::Setup : Program::Show86;
    const ParseResult parsed = ParseHostOptions(argc, argv, kind);
    if (!parsed.error.empty()) {
        std::cerr << parsed.error << '\n';
        return 2;
    }
    HostOptions options = parsed.opts;
    ScriptResult script;
    if (options.script && !options.help && !options.version) {
        script = LoadScript(*options.script);
        if (!script.error.empty()) {
            std::cerr << programName << ": " << script.error << '\n';
            return 2;
        }
        ApplyScriptStart(script, options);
    }
    if (options.saveScript && !options.seed)
        options.seed = ClockSeed();
    if (options.help) {
        std::cout << HostUsage(programName, kind);
        return 0;
    }
    if (options.version) {
        std::cout << programName << " (ORVELANDE) " << ORV_VERSION << '\n';
        return 0;
    }
    const std::string dataDir = options.data ? *options.data : DefaultDataDir();
    std::error_code ec;
    if (!std::filesystem::is_directory(dataDir, ec)) {
        std::cerr << programName << ": data folder '" << dataDir << "' does not exist\n";
        return 2;
    }

    TerminalHost* terminal = nullptr;
    std::unique_ptr<Session> session = ChooseHost(options, programName, kind, &terminal);
    if (!session)
        return options.headless ? 2 : 1;
    if (options.headless)
        InstallStopSignals(); // the window and terminal hosts end on them in their own ways
    if (options.script)
        session->UseScript(std::move(script.events));
    std::string error;
    if (!session->Prepare(&error)) {
        std::cerr << programName << ": " << error << '\n';
        return 2;
    }
    if (terminal && !terminal->Open(&error)) {
        std::cerr << programName << ": " << error << '\n';
        return 1;
    }

    pc::MachineConfig config;
    config.randomizeSeed = options.seed;
    pc::PowerOn(config, session.get());
    // The DOS directory: the content pack below, the user's own folder above it, where the
    // settings the programs write go; a --data folder the user can write is both.
    const bool dataIsTheUsers =
        options.data && ::faccessat(AT_FDCWD, dataDir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    pc::SetCurrentDirectory(dataDir, dataIsTheUsers ? std::filesystem::path(dataDir)
                                                    : UserDataFolder(std::getenv));
    std::string tail;
    for (const std::string& arg : options.dosArgs)
        tail += (tail.empty() ? "" : " ") + arg;
    pc::SetCommandTail(tail);

    int code = 0;
    bool programEnded = true; // by itself, not by the host (frame limit, window closed)
    try {
        program(options);
    } catch (const pc::ProgramEnd& end) {
        code = end.code;
        if (!end.reason.empty()) {
            std::cerr << programName << ": " << end.reason << '\n';
            programEnded = false;
        }
    }
    pc::CloseProgramFiles();
    if (programEnded)
        code = session->HoldFinalPicture(code);
    if (!session->Finish(&error)) {
        std::cerr << programName << ": " << error << '\n';
        return code != 0 ? code : 1;
    }
    return code;
}

} // namespace host
