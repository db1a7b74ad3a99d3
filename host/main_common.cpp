// Program start shared by show86 and setup.
#include "host/main_common.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "host/headless_host.h"
#include "host/options.h"
#include "host/window_host.h"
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

} // namespace

int HostMain(int argc, char** argv, const char* programName,
             const std::function<void(const HostOptions&)>& program) {
    const ParseResult parsed = ParseHostOptions(argc, argv);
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
        std::cout << HostUsage(programName);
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

    std::unique_ptr<Session> session;
    if (options.headless) {
        session = std::make_unique<HeadlessHost>(options, programName);
        InstallStopSignals(); // the window host ends on them through the window's quit event
    } else {
        auto window = std::make_unique<WindowHost>(options, programName);
        std::string error;
        if (!window->Open(&error)) {
            std::cerr << programName << ": no window can be opened here (" << error
                      << "); record the demo headless instead: " << programName
                      << " --headless /SB --frames 4200 --record frames/\n";
            return 1;
        }
        session = std::move(window);
    }
    if (options.script)
        session->UseScript(std::move(script.events));
    std::string error;
    if (!session->Prepare(&error)) {
        std::cerr << programName << ": " << error << '\n';
        return 2;
    }

    pc::MachineConfig config;
    config.randomizeSeed = options.seed;
    pc::PowerOn(config, session.get());
    pc::SetCurrentDirectory(dataDir);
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
    if (programEnded)
        code = session->HoldFinalPicture(code);
    if (!session->Finish(&error)) {
        std::cerr << programName << ": " << error << '\n';
        return code != 0 ? code : 1;
    }
    return code;
}

} // namespace host
