// A whole run as a viewer makes it: the sound device screen answered, the welcome text, the
// menu, play all, the help zone, the exit sign, the goodbye screen with its count.
//
// A pilot flies the UFO in one run of the program inside the test, writing down what it does
// as a script; then the real show86 runs headless with that script and must reach the same
// goodbye screen. The pilot steers towards a zone's rectangle and clicks once the UFO's hot
// spot is inside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/options.h"
#include "host/script.h"
#include "host/session.h"
#include "menu/main_menu.h"
#include "platform/dos.h"
#include "platform/host_link.h"
#include "shell/settings.h"
#include "shell/show86.h"

namespace {

namespace fs = std::filesystem;

struct Target {
    int x1, y1, x2, y2;
};

class Pilot : public host::Session {
public:
    using Session::Session;
    std::ostringstream script;
    int zonesClicked = 0;

protected:
    void OnFrame(uint64_t n) override {
        const uint64_t next = n + 1; // what is injected here is seen from the next frame on
        for (const uint8_t scan : breaks_)
            pc::InjectKeyUp(scan); // a typed key comes up one frame later, as the script's do
        breaks_.clear();
        if (n == 40) {
            // The sound device screen: two steps right from NONE is the Sound Blaster; then
            // "no" to the joystick question.
            Key(next, 0x4D, 0, "Right");
            Key(next, 0x4D, 0, "Right");
            Key(next, 0x1C, 13, "Enter");
        }
        if (n == 60)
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
        if (!flying || zonesClicked >= 3 || clickedAt_ + 10 > n)
            return;
        static constexpr Target kTargets[3] = {
            {475, 177, 514, 193}, // play all
            {505, 115, 544, 131}, // help
            {570, 0, 633, 27},    // the exit sign
        };
        const Target& t = kTargets[zonesClicked];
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
    uint64_t releaseAt_ = 0;
    int lastWhere_ = -1;
    uint64_t lastMove_ = 0;
    uint64_t clickedAt_ = 0;
    std::vector<uint8_t> breaks_;
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(FullRun, DeviceScreenWelcomeMenuPlayAllHelpAndExitReachTheGoodbyeScreen) {
    const fs::path work = fs::temp_directory_path() / ("orv-full-" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path data = work / "data";
    fs::copy(ORV_DATA_DIR, data, fs::copy_options::recursive);

    // The pilot's run, inside the test.
    host::HostOptions options;
    options.headless = true;
    Pilot pilot(options, "show86");
    std::string error;
    ASSERT_TRUE(pilot.Prepare(&error)) << error;
    pc::PowerOn(pc::MachineConfig{}, &pilot);
    pc::SetCurrentDirectory(data);
    pc::SetCommandTail("");
    StartPart = 0;
    SeedFixed = 1;
    SeedValue = 1;
    const int code = pc::RunProgram(RunShow86);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(pilot.zonesClicked, 3);
    const std::string pilotPage = pc::TextPageUtf8();
    pc::PowerOn(pc::MachineConfig{}, nullptr);
    std::ofstream(work / "run.txt")
        << "# written by the pilot: device screen, play all, help, exit\n"
        << pilot.script.str();

    // The real program with that script.
    const std::string command = std::string(ORV_SHOW86) + " --headless --seed 1 --data " +
                                data.string() + " --script " + (work / "run.txt").string() +
                                " --text-dump " + (work / "t.txt").string() + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    const std::string page = ReadAll(work / "t.txt");
    EXPECT_EQ(page, pilotPage);
    EXPECT_NE(page.find("You've watched 17 parts."), std::string::npos) << page;
    EXPECT_NE(page.find("OK! You've watched all.Good job."), std::string::npos) << page;
    EXPECT_NE(page.find("Back to Dad Azor..."), std::string::npos) << page;
    fs::remove_all(work);
}

} // namespace
