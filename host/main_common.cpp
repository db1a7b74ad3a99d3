// Program start shared by show86 and setup.
#include "host/main_common.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "host/options.h"
#include "host/session.h"
#include "host/window_host.h"
#include "platform/dos.h"
#include "platform/host_link.h"

#ifndef ORV_DEFAULT_DATA_DIR
#define ORV_DEFAULT_DATA_DIR "data"
#endif
#ifndef ORV_VERSION
#define ORV_VERSION "1.0"
#endif

namespace host {

int HostMain(int argc, char** argv, const char* programName, const std::function<void()>& program) {
    const ParseResult parsed = ParseHostOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::cerr << parsed.error << '\n';
        return 2;
    }
    const HostOptions& options = parsed.opts;
    if (options.help) {
        std::cout << HostUsage(programName);
        return 0;
    }
    if (options.version) {
        std::cout << programName << " (ORVELANDE) " << ORV_VERSION << '\n';
        return 0;
    }
    const std::string dataDir = options.data.value_or(ORV_DEFAULT_DATA_DIR);
    std::error_code ec;
    if (!std::filesystem::is_directory(dataDir, ec)) {
        std::cerr << programName << ": data folder '" << dataDir << "' does not exist\n";
        return 2;
    }

    std::unique_ptr<Session> session;
    if (options.headless) {
        session = std::make_unique<Session>(options, programName);
    } else {
        auto window = std::make_unique<WindowHost>(options, programName);
        std::string error;
        if (!window->Open(&error)) {
            std::cerr << programName << ": no window can be opened here (" << error
                      << "); record the demo headless instead: " << programName
                      << " --headless --record frames/\n";
            return 1;
        }
        session = std::move(window);
    }
    std::string error;
    if (!session->Prepare(&error)) {
        std::cerr << programName << ": " << error << '\n';
        return 2;
    }

    pc::MachineConfig config;
    pc::PowerOn(config, session.get());
    pc::SetCurrentDirectory(dataDir);
    std::string tail;
    for (const std::string& arg : options.dosArgs)
        tail += (tail.empty() ? "" : " ") + arg;
    pc::SetCommandTail(tail);

    int code = 0;
    try {
        program();
    } catch (const pc::ProgramEnd& end) {
        code = end.code;
        if (!end.reason.empty())
            std::cerr << programName << ": " << end.reason << '\n';
    }
    if (!session->Finish(&error)) {
        std::cerr << programName << ": " << error << '\n';
        return code != 0 ? code : 1;
    }
    return code;
}

} // namespace host
