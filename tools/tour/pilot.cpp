#include "tools/tour/pilot.h"

#include <iostream>
#include <ostream>
#include <streambuf>

#include "host/formats/script_writer.h"
#include "host/options.h"
#include "host/outputs/output.h"
#include "host/run/input_feed.h"
#include "host/run/run_loop.h"
#include "menu/main_menu.h"
#include "platform/dos.h"
#include "platform/host_link.h"
#include "settings/demo_settings.h"
#include "shell/show86.h"

namespace tour {

namespace {

constexpr uint32_t kSeed = 1;

// The pilot is a source of input for the run loop: what it does goes through the input feed,
// with the feed's timing of keystrokes and clicks, and the feed's log is the tour's script.
class Pilot final : public host::InputSource {
public:
    Pilot(std::vector<Target> targets, const Watcher& watcher)
        : targets_(std::move(targets)), watcher_(watcher) {}
    int zonesClicked = 0;

    void Poll(uint64_t n, host::InputFeed& feed) override {
        if (watcher_.frame)
            watcher_.frame(n);
        if (n == 40 && DemoSettings.DeviceChosen == 0) {
            // The sound device screen: two steps right from NONE is the Sound Blaster; then
            // "no" to the joystick question.
            feed.Keystroke(0x4D, 0);
            feed.Keystroke(0x4D, 0);
            feed.Keystroke(0x1C, 13);
        }
        if (n == 60 && DemoSettings.DeviceChosen == 0)
            feed.Keystroke(0x1C, 13);
        if (n > 400000)
            throw pc::ProgramEnd{3, "the pilot never found the exit"};
        // The UFO is flying when it moved within the last few frames (it never stands still in
        // the menu; during a fade or a part it does not move at all).
        const int where = UfoX << 16 | UfoY << 8 | ScrollStep;
        if (where != lastWhere_) {
            lastWhere_ = where;
            lastMove_ = n;
        }
        const bool flying = DemoSettings.Watched[3] == 1 && MenuRedraw == 0 && n - lastMove_ <= 3;
        if (!flying || zonesClicked >= static_cast<int>(targets_.size()) || clickedAt_ + 10 > n)
            return;
        const Target& t = targets_[static_cast<size_t>(zonesClicked)];
        const int hx = 4 * ScrollStep + UfoX + 38, hy = UfoY + 12;
        if (hx > t.x1 + 4 && hx < t.x2 - 4 && hy > t.y1 + 2 && hy < t.y2 - 2) {
            // A click as a hand makes it: the menu looks at the button once per flight frame,
            // which is two retraces long.
            feed.Click();
            clickedAt_ = n;
            ++zonesClicked;
            return;
        }
        // Up or down towards the rectangle's middle row; sideways the UFO flies on its own.
        const int middle = (t.y1 + t.y2) / 2;
        const int dy = hy < middle ? 1 : hy > middle ? -1 : 0; // +1 is towards the viewer: sink
        if (dy != 0)
            feed.MouseMotion(0, dy);
    }

private:
    std::vector<Target> targets_;
    const Watcher& watcher_;
    int lastWhere_ = -1;
    uint64_t lastMove_ = 0;
    uint64_t clickedAt_ = 0;
};

// The program's console as the watcher sees it: every write told, then passed on to standard
// output.
class WatchedConsole final : public std::streambuf {
public:
    explicit WatchedConsole(const Watcher& watcher) : watcher_(watcher) {}

protected:
    int overflow(int c) override {
        Tell();
        return c == traits_type::eof() ? 0 : std::cout.rdbuf()->sputc(static_cast<char>(c));
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        Tell();
        return std::cout.rdbuf()->sputn(s, n);
    }
    int sync() override { return std::cout.rdbuf()->pubsync(); }

private:
    void Tell() const {
        if (watcher_.console)
            watcher_.console();
    }
    const Watcher& watcher_;
};

} // namespace

Tour Fly(const std::filesystem::path& data, const std::vector<Target>& targets,
         const std::string& dosTail, const Watcher& watcher) {
    host::InputFeed feed({}, true);
    host::OutputList outputs;
    host::RunLoop loop("show86", feed, outputs);
    Pilot pilot(targets, watcher);
    loop.AddSource(&pilot);
    WatchedConsole consoleBuffer(watcher);
    std::ostream console(&consoleBuffer);
    loop.SetConsole(&console);
    pc::MachineConfig config;
    config.randomizeSeed = kSeed;
    pc::PowerOn(config, &loop);
    pc::SetCurrentDirectory(data);
    pc::SetCommandTail(dosTail);
    Tour tour;
    tour.code = pc::RunProgram([] { RunShow86(0); });
    tour.zones = pilot.zonesClicked;
    tour.page = pc::TextPageUtf8();
    host::ScriptStart start{kSeed, std::nullopt, {}};
    for (size_t at = 0; at < dosTail.size();) {
        const size_t end = std::min(dosTail.find(' ', at), dosTail.size());
        if (end > at)
            start.dosArgs.push_back(dosTail.substr(at, end - at));
        at = end + 1;
    }
    tour.script = host::ScriptText(feed.Log(), start, std::nullopt);
    pc::PowerOn(pc::MachineConfig{}, nullptr);
    return tour;
}

} // namespace tour
