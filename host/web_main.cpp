// The programs' start in the browser's page (web/main.mjs): show86 or setup on the virtual PC
// compiled to WebAssembly, shown by the page (host/frontends/web.h). The page has put the
// content pack into /pack and the viewer's own files into /user (the two layers of the DOS
// directory), a script given by URL into a file of its own, and calls
//
//   orv_web_run("show86\n--script\n/in/script\n/SB")     (one argument a line)
//
// which returns, once the program has ended, its exit code (a Promise on the page's side: the
// machine yields to the page while it waits for wall time). The arguments are the programs'
// own, as the command line takes them (options.h), and the page's: --unpaced (frames as fast
// as the machine goes) and --grab N (repeatable: the page is told when frame N is drawn).
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/formats/script.h"
#include "host/frontends/web.h"
#include "host/options.h"
#include "host/outputs/output.h"
#include "host/run/input_feed.h"
#include "host/run/run_loop.h"
#include "host/run/run_start.h"
#include "setup/setup.h"
#include "shell/show86.h"

#ifndef ORV_VERSION
#define ORV_VERSION "1.0"
#endif

namespace {

// What the page runs without: outputs (the page takes its pictures from the canvas), another
// front end.
std::string Refused(const host::HostOptions& o) {
    if (!o.shots.empty() || o.record || o.wav || o.textDump || o.frameLog || o.saveScript ||
        o.presentLog)
        return "the page writes no files: its picture is the canvas, its sound the browser's";
    if (o.headless || o.terminal)
        return "the page is its own front end (no --headless, no --terminal)";
    if (o.data)
        return "the page's data folder is the content pack it fetched";
    return host::OptionIgnoredBy(o, host::FrontEndKind::Web);
}

int Run(const std::vector<std::string>& words) {
    const std::string name = words.empty() ? "" : words.front();
    if (name != "show86" && name != "setup") {
        std::cerr << "orv_web_run: the first line names the program, show86 or setup\n";
        return 2;
    }
    const host::Program kind = name == "setup" ? host::Program::Setup : host::Program::Show86;
    host::WebPace pace = host::WebPace::RealTime;
    std::vector<uint64_t> grabs;
    std::vector<std::string> args;
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "--unpaced") {
            pace = host::WebPace::Unpaced;
        } else if (words[i] == "--grab" && i + 1 < words.size()) {
            grabs.push_back(std::strtoull(words[++i].c_str(), nullptr, 10));
        } else {
            args.push_back(words[i]);
        }
    }
    const host::ParseResult parsed = host::ParseHostOptions(name, args, kind);
    if (!parsed.error.empty()) {
        std::cerr << parsed.error << '\n';
        return 2;
    }
    host::HostOptions options = parsed.opts;
    if (options.help || options.version) {
        std::cout << (options.help ? host::HostUsage(name, kind)
                                   : name + " (ORVELANDE) " ORV_VERSION "\n");
        return 0;
    }
    if (const std::string refused = Refused(options); !refused.empty()) {
        std::cerr << name << ": " << refused << '\n';
        return 2;
    }
    host::ScriptResult script;
    if (options.script) {
        script = host::LoadScript(*options.script);
        if (!script.error.empty()) {
            std::cerr << name << ": " << script.error << '\n';
            return 2;
        }
        host::ApplyScriptStart(script, options);
    }
    // The viewer may save the run's script at any moment: its input is logged, and its seed is
    // drawn here when none was given.
    if (!options.seed)
        options.seed = host::ClockSeed();
    host::InputFeed feed(std::move(script.events), true);
    host::OutputList outputs;
    host::WebPage page(options, pace, std::move(grabs),
                       host::ScriptStart{options.seed, options.part, options.dosArgs});
    std::string error;
    if (!page.Open(&error)) {
        std::cerr << name << ": " << error << '\n';
        return 1;
    }
    host::RunLoop loop(name, feed, outputs, &page);
    loop.EndAfter(options.frames);
    host::PowerOnMachine(options, "/pack", "/user", &loop);
    const int code = loop.Run([&] {
        if (kind == host::Program::Setup)
            RunSetup();
        else
            RunShow86(options.part.value_or(0));
    });
    return loop.Finish(code);
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int orv_web_run(const char* lines) {
    std::vector<std::string> words;
    std::istringstream in(lines ? lines : "");
    for (std::string line; std::getline(in, line);)
        words.push_back(line);
    const int code = Run(words);
    std::cout.flush();
    std::cerr.flush();
    return code;
}

int main() { return 0; }
