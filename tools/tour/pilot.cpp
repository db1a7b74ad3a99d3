#include "tools/tour/pilot.h"

#include <sstream>

#include "host/headless_host.h"
#include "host/options.h"
#include "host/script.h"
#include "menu/main_menu.h"
#include "platform/dos.h"
#include "platform/host_link.h"
#include "settings/demo_settings.h"
#include "shell/show86.h"

namespace tour {

namespace {

class Pilot : public host::HeadlessHost {
public:
    Pilot(const host::HostOptions& options, std::vector<Target> targets, const Watcher& watcher)
        : HeadlessHost(options, "show86"), targets_(std::move(targets)), watcher_(watcher) {}
    std::ostringstream script;
    int zonesClicked = 0;

    void Stdout(std::string_view bytes) override {
        if (watcher_.console)
            watcher_.console();
        HeadlessHost::Stdout(bytes);
    }

protected:
    void OnFrame(uint64_t n) override {
        if (watcher_.frame)
            watcher_.frame(n);
        const uint64_t next = n + 1; // what is injected here is seen from the next frame on
        for (const uint8_t scan : breaks_)
            pc::InjectKeyUp(scan); // a typed key comes up one frame later, as the script's do
        breaks_.clear();
        if (n == 40 && DemoSettings.DeviceChosen == 0) {
            // The sound device screen: two steps right from NONE is the Sound Blaster; then
            // "no" to the joystick question.
            Key(next, 0x4D, 0, "Right");
            Key(next, 0x4D, 0, "Right");
            Key(next, 0x1C, 13, "Enter");
        }
        if (n == 60 && DemoSettings.DeviceChosen == 0)
            Key(next, 0x1C, 13, "Enter");
        if (n > 400000)
            throw pc::ProgramEnd{3, "the pilot never found the exit"};
        if (releaseAt_ == next) {
            pc::InjectMouseButton(false);
            releaseAt_ = 0;
        }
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
            // A script's click holds the button as a hand does; the menu looks at it once per
            // flight frame, which is two retraces long.
            pc::InjectMouseButton(true);
            script << next << " click\n";
            releaseAt_ = next + host::kClickFrames;
            clickedAt_ = n;
            ++zonesClicked;
            return;
        }
        // Up or down towards the rectangle's middle row; sideways the UFO flies on its own.
        const int middle = (t.y1 + t.y2) / 2;
        const int dy = hy < middle ? 1 : hy > middle ? -1 : 0; // +1 is towards the viewer: sink
        if (dy != 0) {
            pc::InjectMouseMotion(0, dy);
            script << next << " move 0 " << dy << "\n";
        }
    }

private:
    void Key(uint64_t frame, uint8_t scan, uint8_t ascii, const char* name) {
        pc::InjectKeyDown(scan, ascii);
        breaks_.push_back(scan);
        script << frame << " key " << name << "\n";
    }
    std::vector<Target> targets_;
    const Watcher& watcher_;
    uint64_t releaseAt_ = 0;
    int lastWhere_ = -1;
    uint64_t lastMove_ = 0;
    uint64_t clickedAt_ = 0;
    std::vector<uint8_t> breaks_;
};

} // namespace

Tour Fly(const std::filesystem::path& data, const std::vector<Target>& targets,
         const std::string& dosTail, const Watcher& watcher) {
    host::HostOptions options;
    options.headless = true;
    Pilot pilot(options, targets, watcher);
    Tour tour;
    std::string error;
    if (!pilot.Prepare(&error))
        return tour;
    pc::MachineConfig config;
    config.randomizeSeed = 1;
    pc::PowerOn(config, &pilot);
    pc::SetCurrentDirectory(data);
    pc::SetCommandTail(dosTail);
    tour.code = pc::RunProgram([] { RunShow86(0); });
    tour.zones = pilot.zonesClicked;
    tour.page = pc::TextPageUtf8();
    tour.script = pilot.script.str();
    pc::PowerOn(pc::MachineConfig{}, nullptr);
    return tour;
}

} // namespace tour
