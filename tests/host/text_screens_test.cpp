// The text screens as a viewer watches them, every frame: the start-up collapse, the sound
// device screen, the intro and the goodbye come into view through their slides, never all at
// once before it, and setup's screens and the error box show no picture for one frame only.
// The programs run on the machine in this process, with the keys of each path; the run
// through every part to the goodbye is watched in the full-run test (full_run_test.cpp).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host_link.h"
#include "setup/setup.h"
#include "shell/show86.h"
#include "tests/support/text_screen_watch.h"

namespace {

namespace fs = std::filesystem;

struct Key {
    uint64_t frame; // the frame the program is given it in
    uint8_t scan, ascii;
};
constexpr uint8_t kEsc = 0x01, kEnter = 0x1C, kSpace = 0x39;

// Hands every frame to the watch and types the keys, each let go a frame later.
class WatchingHost : public pc::Host {
public:
    WatchingHost(test::TextScreenWatch& watch, std::vector<Key> keys, uint64_t lastFrame)
        : watch_(watch), keys_(std::move(keys)), lastFrame_(lastFrame) {}
    void FrameDone(uint64_t number) override {
        watch_.Look(number);
        for (const uint8_t scan : up_)
            pc::InjectKeyUp(scan);
        up_.clear();
        for (const Key& k : keys_)
            if (k.frame == number + 1) {
                pc::InjectKeyDown(k.scan, k.ascii);
                up_.push_back(k.scan);
            }
        if (number >= lastFrame_)
            throw pc::ProgramEnd{0, "watched long enough"};
    }
    void Stdout(std::string_view) override { watch_.Console(); }
    void Diagnostic(std::string_view) override {}

private:
    test::TextScreenWatch& watch_;
    std::vector<Key> keys_;
    std::vector<uint8_t> up_;
    uint64_t lastFrame_;
};

struct Path {
    const char* what;
    bool setup;      // setup instead of show86
    const char* dos; // show86's DOS parameters
    std::vector<Key> keys;
    uint64_t lastFrame; // the run is ended after this frame if it has not ended itself
    int code;           // the exit code the path ends with
    test::TextScreenWatch::Entry entry;
};

// show86 with the content pack: its screens slide in.
Path Slides(const char* what, const char* dos, std::vector<Key> keys, uint64_t lastFrame = 2000) {
    return {what, false, dos, std::move(keys), lastFrame, 0, test::TextScreenWatch::Entry::Slides};
}

// Screens drawn in view, in an empty folder: setup's, or show86's error box.
Path Drawn(const char* what, bool setup, std::vector<Key> keys, int code) {
    return {what, setup, "/SB", std::move(keys), 400, code, test::TextScreenWatch::Entry::Drawn};
}

// Keys typed as a line: the characters (digits and lower-case letters), then Enter.
std::vector<Key> Typed(uint64_t frame, const std::string& text) {
    static const std::string kRow1 = "1234567890", kRow2 = "qwertyuiop";
    std::vector<Key> keys;
    for (const char c : text) {
        const size_t digit = kRow1.find(c), letter = kRow2.find(c);
        const uint8_t scan =
            static_cast<uint8_t>(digit != std::string::npos ? 0x02 + digit : 0x10 + letter);
        keys.push_back({frame++, scan, static_cast<uint8_t>(c)});
    }
    keys.push_back({frame, kEnter, 13});
    return keys;
}

std::vector<Key> Join(const std::vector<std::vector<Key>>& parts) {
    std::vector<Key> keys;
    for (const auto& p : parts)
        keys.insert(keys.end(), p.begin(), p.end());
    return keys;
}

TEST(TextScreens, EachComesInThroughItsSlideAndNoneFlashes) {
    const Path paths[] = {
        Slides("the default run: the device screen answered, the intro, the title sequence", "",
               {{60, kEnter, 13}, {80, kEnter, 13}}, 1200),
        Slides("/SB: the collapse and the intro", "/SB", {}, 800),
        Slides("Esc on the device screen's first question, the goodbye", "", {{60, kEsc, 27}}),
        Slides("Esc on its second question", "", {{60, kEnter, 13}, {80, kEsc, 27}}),
        Slides("Esc in SLOW mode", "/SLOW", {{60, kEsc, 27}}),
        Drawn("the error box for a voice driver not found, answered E", false, Typed(100, "e"), 1),
        Drawn("setup answered to the end", true,
              Join({{{10, kSpace, 32}},
                    Typed(40, "2"),
                    Typed(80, "3"),
                    Typed(120, "4"),
                    Typed(160, "2")}),
              0),
        Drawn("setup left with Esc", true, {{10, kEsc, 27}}, 0),
    };
    const fs::path empty =
        fs::temp_directory_path() / ("orv-text-screens-" + std::to_string(::getpid()));
    for (const Path& p : paths) {
        fs::remove_all(empty);
        fs::create_directories(empty);
        test::TextScreenWatch watch(p.entry);
        WatchingHost host(watch, p.keys, p.lastFrame);
        pc::MachineConfig config;
        config.randomizeSeed = 1;
        pc::PowerOn(config, &host);
        const bool drawn = p.entry == test::TextScreenWatch::Entry::Drawn;
        pc::SetCurrentDirectory(drawn ? empty : fs::path(ORV_DATA_DIR));
        pc::SetCommandTail(p.dos);
        const int code = p.setup ? pc::RunProgram(RunSetup) : pc::RunProgram([] { RunShow86(0); });
        pc::PowerOn(pc::MachineConfig{}, nullptr);
        EXPECT_EQ(code, p.code) << p.what;
        EXPECT_GT(watch.TextFrames(), 10u) << p.what;
        for (const std::string& fault : watch.Faults())
            ADD_FAILURE() << p.what << ": " << fault;
    }
    fs::remove_all(empty);
}

} // namespace
