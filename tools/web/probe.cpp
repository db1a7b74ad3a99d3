// The probe: show86 or setup headless in WebAssembly, under node (tools/web/probe.mjs) or in
// chromium (tools/web/probe-browser.mjs), so that the machine compiled by emscripten can be
// held against the native one. It is the headless run of the host's own run loop and input
// feed with one output, the frame log: it takes the options that decide what a run shows
// (--data, --script, --frames, --seed, --part, the DOS parameters) and --frame-log FILE
// [--frame-log-step N] (its own, so that setup has them too), and the log's picture and sound
// hashes must come out the same as `show86 --headless --frame-log` writes them for the same
// run. It says on stderr how long the machine took.
//
//   orv_probe show86|setup [--frame-log FILE [--frame-log-step N]] [options] [DOS parameters]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/formats/script.h"
#include "host/options.h"
#include "host/outputs/outputs.h"
#include "host/run/input_feed.h"
#include "host/run/run_loop.h"
#include "host/run/run_start.h"
#include "host/user_dirs.h"
#include "platform/host_link.h"
#include "setup/setup.h"
#include "shell/show86.h"

namespace {

// What the probe cannot do: it writes the frame log only, and as a headless run it takes none of
// the options of a window or a terminal.
std::string Refused(const host::HostOptions& o) {
    if (!o.shots.empty() || o.record || o.wav || o.textDump || o.saveScript || o.presentLog)
        return "the probe writes the frame log only (--frame-log)";
    if (o.terminal)
        return "the probe runs headless";
    return host::OptionIgnoredBy(o, host::FrontEndKind::None);
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view name = argc > 1 ? argv[1] : "";
    if (name != "show86" && name != "setup") {
        std::fprintf(stderr, "usage: orv_probe show86|setup [options] [DOS parameters]\n");
        return 2;
    }
    const host::Program kind = name == "setup" ? host::Program::Setup : host::Program::Show86;
    // The log's options first, then the program's own as its host parses them.
    std::optional<std::string> frameLog;
    uint64_t frameLogStep = 1;
    std::vector<std::string> rest;
    for (int i = 2; i < argc; ++i) {
        const std::string_view a = argv[i];
        if ((a == "--frame-log" || a == "--frame-log-step") && i + 1 < argc) {
            if (a == "--frame-log")
                frameLog = argv[++i];
            else
                frameLogStep = std::max<uint64_t>(1, std::strtoull(argv[++i], nullptr, 10));
        } else {
            rest.emplace_back(a);
        }
    }
    const host::ParseResult parsed = host::ParseHostOptions(name, rest, kind);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return 2;
    }
    host::HostOptions options = parsed.opts;
    if (const std::string refused = Refused(options); !refused.empty()) {
        std::fprintf(stderr, "probe: %s\n", refused.c_str());
        return 2;
    }
    host::ScriptResult script;
    if (options.script) {
        script = host::LoadScript(*options.script);
        if (!script.error.empty()) {
            std::fprintf(stderr, "probe: %s\n", script.error.c_str());
            return 2;
        }
        host::ApplyScriptStart(script, options);
    }

    host::InputFeed feed(std::move(script.events));
    host::OutputList outputs;
    if (frameLog)
        outputs.push_back(host::MakeFrameLog(*frameLog, frameLogStep));
    std::string error;
    if (!outputs.empty() && !outputs.front()->Start(&error)) {
        std::fprintf(stderr, "probe: %s\n", error.c_str());
        return 2;
    }
    host::RunLoop loop(std::string(name), feed, outputs);
    loop.EndAfter(options.frames);

    host::PowerOnMachine(options, options.data.value_or("/pack"), host::UserDataFolder(std::getenv),
                         &loop);

    const auto start = std::chrono::steady_clock::now();
    int code = loop.Run([&] {
        if (kind == host::Program::Setup)
            RunSetup();
        else
            RunShow86(options.part.value_or(0));
    });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const uint64_t frames = loop.DisplayedAny() ? loop.CurrentFrame() + 1 : 0;
    code = loop.Finish(code);
    std::fprintf(stderr, "probe: %llu frames in %.3f s, %.1f frames/s (exit code %d)\n",
                 static_cast<unsigned long long>(frames), seconds,
                 static_cast<double>(frames) / seconds, code);
    return code;
}
