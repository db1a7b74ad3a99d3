// Soak: the whole demo, headless, several times over, under seeded random input — mouse
// motion and clicks, held keys, joystick buttons — and the window's close request at a random
// frame. No run may crash; the memory the menu holds while it flies is the same after every
// part (nothing leaks from the heap); each run ends at the goodbye screen or at the close.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/run/input_feed.h"
#include "host/run/run_loop.h"
#include "menu/main_menu.h"
#include "platform/dos.h"
#include "platform/host_link.h"
#include "platform/memory.h"
#include "settings/demo_settings.h"
#include "shell/show86.h"

namespace {

// The monkey is a source of input for the run loop, exactly as it comes: buttons and keys
// held as long as it likes, not as a hand or a script would.
class Monkey final : public host::InputSource {
public:
    Monkey(uint32_t seed, uint64_t closeAt) : state_(seed), closeAt_(closeAt) {}

    uint32_t Next() { // xorshift32: the test's own numbers, apart from the demo's generator
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

    uint64_t clicks = 0, keys = 0, joys = 0, parts = 0;
    uint32_t menuFree = 0; // free paragraphs while flying, at the first flight
    bool leaked = false;

    void Poll(uint64_t n, host::InputFeed& feed) override {
        if (n == closeAt_)
            throw pc::ProgramEnd{0, "window closed"};
        feed.MouseMotion(static_cast<int>(Next() % 11) - 5, static_cast<int>(Next() % 11) - 5);
        if (buttonUntil_ == n)
            feed.MouseButton(false);
        if (Next() % 400 == 0) {
            feed.MouseButton(true);
            buttonUntil_ = n + 1 + Next() % 6;
            ++clicks;
        }
        if (keyUntil_ == n)
            feed.KeyUp(key_);
        if (Next() % 900 == 0) {
            static constexpr uint8_t kKeys[][2] = {{0x4D, 0},  {0x4B, 0},  {0x48, 0},
                                                   {0x1C, 13}, {0x39, 32}, {0x1E, 'a'}};
            const auto& k = kKeys[Next() % 6];
            key_ = k[0];
            feed.KeyDown(k[0], k[1]);
            keyUntil_ = n + 1 + Next() % 30;
            ++keys;
        }
        if (Next() % 1500 == 0) {
            const int b = 1 + static_cast<int>(Next() % 4);
            feed.JoystickButton(b, true);
            joyUp_[b] = n + 1 + Next() % 10;
            ++joys;
        }
        for (int b = 1; b <= 4; ++b)
            if (joyUp_[b] == n)
                feed.JoystickButton(b, false);
        // While the UFO flies the menu holds its three pages; after a part it holds them again
        // and nothing more.
        const int where = UfoX << 16 | UfoY << 8 | ScrollStep;
        const bool flying = DemoSettings.Watched[3] == 1 && MenuRedraw == 0 && where != lastWhere_;
        lastWhere_ = where;
        if (flying) {
            const uint32_t free = pc::ArenaFreeTotal();
            if (menuFree == 0)
                menuFree = free;
            else if (free != menuFree)
                leaked = true;
        }
    }

private:
    uint32_t state_;
    uint64_t closeAt_;
    uint64_t buttonUntil_ = 0, keyUntil_ = 0, joyUp_[5] = {};
    uint8_t key_ = 0;
    int lastWhere_ = -1;
};

TEST(Soak, RandomInputNeverCrashesLeaksOrHangs) {
    const std::filesystem::path data = ORV_DATA_DIR;
    struct Run {
        uint32_t seed;
        uint64_t closeAt;
    } runs[] = {{1, 30000}, {7, 60000}, {12345, 45000}, {99, 90000}};
    uint64_t frames = 0, clicks = 0, keys = 0, joys = 0;
    for (const Run& r : runs) {
        Monkey monkey(r.seed, r.closeAt);
        host::InputFeed feed;
        host::OutputList outputs;
        host::RunLoop loop("show86", feed, outputs);
        loop.AddSource(&monkey);
        pc::MachineConfig config;
        config.randomizeSeed = r.seed;
        pc::PowerOn(config, &loop);
        pc::SetCurrentDirectory(data);
        pc::SetCommandTail(r.seed % 2 ? "/SB" : "");
        int code = -1;
        std::string reason;
        try {
            RunShow86(0);
            code = 0;
        } catch (const pc::ProgramEnd& end) {
            code = end.code;
            reason = end.reason;
        }
        const std::string page = pc::TextPageUtf8();
        frames += pc::FrameNumber();
        clicks += monkey.clicks;
        keys += monkey.keys;
        joys += monkey.joys;
        EXPECT_EQ(code, 0) << "seed " << r.seed << ": " << page;
        EXPECT_TRUE(reason == "window closed" ||
                    page.find("Back to Dad Azor...") != std::string::npos)
            << "seed " << r.seed << " ended neither at the goodbye screen nor at the close";
        EXPECT_FALSE(monkey.leaked)
            << "seed " << r.seed << ": the menu holds more memory after a part";
        pc::PowerOn(pc::MachineConfig{}, nullptr);
    }
    std::printf("soak: %zu runs, %llu frames, %llu clicks, %llu keys, %llu joystick presses\n",
                std::size(runs), static_cast<unsigned long long>(frames),
                static_cast<unsigned long long>(clicks), static_cast<unsigned long long>(keys),
                static_cast<unsigned long long>(joys));
}

} // namespace
