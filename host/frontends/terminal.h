// The terminal host: the virtual PC's text screens in the terminal it was started from, for
// setup over SSH and for show86's text screens where no window can open.
//
// The displayed 80x25 page is drawn with the terminal's colours (the VGA's 16 text colours as
// the 16 ANSI ones, other palette colours as near as the terminal allows) and code page 437's
// characters as UTF-8, on the terminal's alternate screen; after each frame only the cells
// that changed are sent, and the terminal's cursor stands where the hardware cursor is, when
// it is on. Keys are read raw (terminal_keys.h) and reach the machine as keystrokes, one a
// frame; Space also clicks the mouse button, which a terminal has no other way to press. In a
// graphics mode the page says that the picture needs a window or --headless, and Esc there
// is held down while the button clicks, which is how the demo's menu is left. Time is paced
// to wall time as in the window; there is no audio device.
//
// When the run ends the terminal is as it was before (its settings, the main screen, the
// cursor), with the last text page printed on it as the window host leaves it, and then the
// host's messages of the run. It is so on every way out: the program's end, a run-time
// error, Ctrl+C and the other signals that end a process (the first ends the run at the next
// frame, a second at once), an exception, a crash, and Ctrl+Z (restored while stopped, raw
// again after).
#pragma once

#include "host/host_build.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "host/formats/script.h"
#include "host/frontends/terminal_page.h"
#include "host/run/session.h"

namespace host {

class TerminalHost : public Session {
public:
    TerminalHost(const HostOptions& options, std::string programName);
    ~TerminalHost() override;

    // Whether the terminal host can run here: false with a one-line message when standard
    // input and output are not both a terminal, or the terminal cannot place text (TERM=dumb).
    static bool Usable(std::string* error);
    // Takes over the terminal (after Session::Prepare, so that nothing of it is left when the
    // run cannot start). Fails as Usable does, or when the terminal's settings cannot be read.
    bool Open(std::string* error);

    // The page shows what the program writes; only the end of it is kept, for a run that
    // ends in a graphics mode.
    void Stdout(std::string_view bytes) override;

protected:
    void OnFrame(uint64_t number) override;
    void OnFinish() override;

private:
    using Clock = std::chrono::steady_clock;

    void Leave();
    void BuildScreen();
    void Pace(uint64_t number);
    void Write(const std::string& bytes);
    void ReadKeys();
    void DeliverKeys(uint64_t number);
    void Click(uint64_t number);

    bool open_ = false;
    TerminalView view_;
    std::unique_ptr<TerminalScreen> screen_, shown_, graphics_;
    bool shownValid_ = false;
    std::string out_;
    uint8_t chars_[2000] = {}, attributes_[2000] = {};
    uint32_t colours_[25][16] = {};

    // Input: bytes not yet decoded (an escape sequence may come in pieces), and the frames it
    // has waited; keystrokes not yet given to the machine.
    std::array<char, 256> input_{};
    size_t inputLength_ = 0;
    int inputWaits_ = 0;
    std::array<KeyStroke, 64> queue_{};
    size_t queueHead_ = 0, queueCount_ = 0;
    uint8_t keyUp_ = 0;       // the make code that comes up with the next frame
    bool buttonDown_ = false; // as the machine last heard it
    uint64_t buttonUpAt_ = 0; // frame
    bool escapeHeld_ = false; // Esc held for a click in a graphics mode
    uint64_t escapeUpAt_ = 0; // frame

    bool paced_ = false;
    Clock::time_point paceStart_{};
    uint64_t paceFrame_ = 0;

    std::string programOutput_; // the end of what the program wrote
    std::stringbuf messages_;   // the host's messages while the terminal shows the page
    std::streambuf* stderrBuffer_ = nullptr;
};

} // namespace host
