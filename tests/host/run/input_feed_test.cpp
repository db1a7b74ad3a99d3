// What a click and a keystroke are for the program, whichever way they come: the window's mouse
// and keys (through WindowInput, as the window hands them its SDL events), the terminal's
// Space and keys (through TerminalInput), a script's lines and a pilot's calls, all delivered
// by the real run loop. The program here looks at the mouse driver and port 60h after every
// frame hand-off, as the demo's loops do.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "host/formats/script.h"
#include "host/frontends/terminal_keys.h"
#include "host/frontends/window_input.h"
#include "host/outputs/output.h"
#include "host/run/input_feed.h"
#include "host/run/run_loop.h"
#include "platform/clock.h"
#include "platform/host_link.h"
#include "platform/mouse.h"
#include "platform/ports.h"

namespace host {
namespace {

// At the hand-off of frame `at`, the way under test gives its input.
class Source final : public InputSource {
public:
    Source(uint64_t at, std::function<void(uint64_t, InputFeed&)> give)
        : at_(at), give_(std::move(give)) {}
    void Poll(uint64_t number, InputFeed& feed) override {
        if (number >= at_)
            give_(number, feed);
    }

private:
    uint64_t at_;
    std::function<void(uint64_t, InputFeed&)> give_;
};

struct Seen {
    std::string button; // per frame: '#' down, '.' up
    std::string port60; // per frame: 'm' the key's make code, 'b' its break code, '.' other
};

// Frames 0..15 as the program sees them, with `give` called at each hand-off from `at` on and
// the script's lines delivered as a run delivers them.
Seen Watch(uint64_t at, std::function<void(uint64_t, InputFeed&)> give, uint8_t scan,
           const std::string& script = "") {
    InputFeed feed(ParseScript(script).events);
    OutputList outputs;
    RunLoop loop("test", feed, outputs);
    Source source(at, std::move(give));
    loop.AddSource(&source);
    pc::PowerOn(pc::MachineConfig{}, &loop);
    Seen seen;
    pc::RunProgram([&] {
        feed.DeliverScript(0);
        for (uint64_t frame = 0; frame < 16; ++frame) {
            seen.button += (pc::MouseGetStatus().buttons & 1) ? '#' : '.';
            const uint8_t code = pc::In(0x60);
            seen.port60 += code == scan ? 'm' : code == (scan | 0x80) ? 'b' : '.';
            pc::JumpToNextFrame();
        }
    });
    pc::PowerOn(pc::MachineConfig{}, nullptr);
    return seen;
}

SDL_MouseButtonEvent Button(bool down, uint8_t button = SDL_BUTTON_LEFT) {
    SDL_MouseButtonEvent e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button = button;
    return e;
}

SDL_KeyboardEvent SdlKey(bool down, SDL_Scancode code) {
    SDL_KeyboardEvent e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.keysym.scancode = code;
    return e;
}

// Given at hand-off 4, so the input reaches the program in frame 5: the button is held for
// frames 5 to 8, four frames as a hand holds a click, and a keystroke's make code is in port
// 60h for frame 5 alone, its break code from frame 6 on.
constexpr char kClickSeen[] = ".....####.......";
constexpr char kKeySeen[] = ".....mbbbbbbbbbb";

TEST(InputTiming, AClickIsFourFramesAndAKeystrokeOneFromEveryFrontEndAndSource) {
    WindowInput window;
    TerminalInput terminal;
    struct Case {
        const char* way;
        std::function<void(uint64_t, InputFeed&)> give;
        std::string script;
        const char* seen;
    };
    const Case clicks[] = {
        {"the window: a quick press and release in one frame",
         [&](uint64_t n, InputFeed& feed) {
             if (n != 4)
                 return;
             window.captured = true;
             window.Button(Button(true), feed);
             window.Button(Button(false), feed);
         },
         "", kClickSeen},
        {"the window: a press held three frames",
         [&](uint64_t n, InputFeed& feed) {
             window.captured = true;
             if (n == 4)
                 window.Button(Button(true), feed);
             if (n == 6)
                 window.Button(Button(false), feed);
         },
         "", kClickSeen},
        {"the window: a press held six frames",
         [&](uint64_t n, InputFeed& feed) {
             window.captured = true;
             if (n == 4)
                 window.Button(Button(true), feed);
             if (n == 10)
                 window.Button(Button(false), feed);
         },
         "", ".....######....."},
        {"the terminal's Space",
         [&](uint64_t n, InputFeed& feed) {
             if (n == 4)
                 terminal.Push(*KeyFromName("Space"));
             terminal.Deliver(n, true, feed);
         },
         "", kClickSeen},
        {"a script's click", [](uint64_t, InputFeed&) {}, "5 click\n", kClickSeen},
        {"a pilot's click",
         [](uint64_t n, InputFeed& feed) {
             if (n == 4)
                 feed.Click();
         },
         "", kClickSeen},
    };
    for (const Case& c : clicks) {
        window = WindowInput{};
        terminal = TerminalInput{};
        EXPECT_EQ(Watch(0, c.give, 0x39, c.script).button, c.seen) << c.way;
    }

    const Case keys[] = {
        {"the window: a quick tap of Space",
         [&](uint64_t n, InputFeed& feed) {
             if (n != 4)
                 return;
             window.Key(SdlKey(true, SDL_SCANCODE_SPACE), 0, feed);
             window.Key(SdlKey(false, SDL_SCANCODE_SPACE), 0, feed);
         },
         "", kKeySeen},
        {"the terminal's Space",
         [&](uint64_t n, InputFeed& feed) {
             if (n == 4)
                 terminal.Push(*KeyFromName("Space"));
             terminal.Deliver(n, true, feed);
         },
         "", kKeySeen},
        {"a script's key", [](uint64_t, InputFeed&) {}, "5 key Space\n", kKeySeen},
        {"a pilot's keystroke",
         [](uint64_t n, InputFeed& feed) {
             if (n == 4)
                 feed.Keystroke(0x39, ' ');
         },
         "", kKeySeen},
    };
    for (const Case& c : keys) {
        window = WindowInput{};
        terminal = TerminalInput{};
        EXPECT_EQ(Watch(0, c.give, 0x39, c.script).port60, c.seen) << c.way;
    }
}

// Input that comes due in one frame reaches the program in a fixed order: what earlier input
// left due (a keystroke's break code, a click's release), then the viewer's, then the script's
// lines of that frame in their order.
TEST(InputTiming, DueInputComesBeforeTheViewersAndTheScriptsOwn) {
    InputFeed feed(ParseScript("5 click\n5 key a\n9 key b\n9 down\n").events, true);
    for (uint64_t f = 0; f <= 10; ++f) {
        feed.BeginFrame(f);
        if (f == 9)
            feed.MouseMotion(1, 0); // the viewer's
        feed.DeliverScript(f);
    }
    std::string order;
    for (const LoggedInput& e : feed.Log().entries) {
        order += std::to_string(e.frame);
        switch (e.kind) {
        case LoggedInput::Kind::MouseDown: order += "down "; break;
        case LoggedInput::Kind::MouseUp: order += "up "; break;
        case LoggedInput::Kind::Move: order += "move "; break;
        case LoggedInput::Kind::KeyDown:
            order += std::string(1, static_cast<char>(e.ascii)) + " ";
            break;
        case LoggedInput::Kind::KeyUp: order += "^" + std::to_string(e.scan) + " "; break;
        default: order += "? "; break;
        }
    }
    EXPECT_EQ(order, "5down 5a 6^30 9up 9move 9b 9down 10^48 ");
}

} // namespace
} // namespace host
