// The terminal: the virtual PC's text screens in the terminal it was started from, for
// setup over SSH and for show86's text screens where no window can open.
//
// The displayed 80x25 page is drawn with the terminal's colours (the VGA's 16 text colours as
// the 16 ANSI ones, other palette colours as near as the terminal allows) and code page 437's
// characters as UTF-8, on the terminal's alternate screen; after each frame only the cells
// that changed are sent, and the terminal's cursor stands where the hardware cursor is, when
// it is on. Keys are read raw (terminal_keys.h) and reach the machine as keystrokes, one a
// frame; Space also clicks the mouse button, which a terminal has no other way to press. In a
// graphics mode the page says that the picture needs a window or --headless, and Esc there
// is held down while the button clicks, which is how the demo's menu is left (TerminalInput,
// terminal_keys.h). Time is paced to wall time as in the window (pacer.h); there is no audio
// device.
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
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "host/frontends/front_end.h"
#include "host/frontends/terminal_keys.h"
#include "host/frontends/terminal_page.h"
#include "host/run/pacer.h"

namespace host {

class Terminal final : public FrontEnd {
public:
    Terminal();
    ~Terminal() override;

    // Whether the terminal can be used here: false with a one-line message when standard input
    // and output are not both a terminal, or the terminal cannot place text (TERM=dumb).
    static bool Usable(std::string* error);

    FrontEndKind Kind() const override { return FrontEndKind::Terminal; }
    // Takes over the terminal. Fails as Usable does, or when its settings cannot be read.
    bool Open(std::string* error) override;
    void Show(uint64_t number, Picture& picture) override;
    void Poll(uint64_t number, InputFeed& feed) override;
    // The page shows what the program writes; only the end of it is kept, for a run that
    // ends in a graphics mode.
    bool TakeProgramText(std::string_view bytes) override;
    void Leave(std::ostream& console) override;

private:
    void Restore();
    void BuildScreen();
    void Write(const std::string& bytes);
    void ReadKeys();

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
    TerminalInput keys_;

    Pacer pacer_;

    std::string programOutput_; // the end of what the program wrote
    std::stringbuf messages_;   // the host's messages while the terminal shows the page
    std::streambuf* stderrBuffer_ = nullptr;
};

} // namespace host
