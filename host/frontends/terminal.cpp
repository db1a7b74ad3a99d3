#include "host/frontends/terminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <thread>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "host/frontends/terminal_keys.h"
#include "host/run/stop_signals.h"
#include "platform/clock.h"
#include "platform/host_link.h"
#include "platform/render.h"

namespace host {
namespace {

// Frames an unfinished escape sequence waits for its end before it counts as Esc and keys.
constexpr int kSequenceWait = 3;
// The end of the program's output kept for a run that ends in a graphics mode.
constexpr size_t kKeptOutput = 4096;

constexpr char kMakeMode[] = "\x1b[?1049h\x1b[?7l\x1b[?25l"; // alternate screen, no margins
constexpr char kEndMode[] = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";

// What a signal handler may touch: the settings to restore and whether the terminal is ours.
struct termios gSaved;
volatile std::sig_atomic_t gRaw = 0;
volatile std::sig_atomic_t gRedraw = 0; // resized, or continued after a stop

// The signals that end a run are the run's (stop_signals.h), which gives the terminal back
// through RestoreNow when a second one ends the process at once.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kOtherSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};
struct sigaction gOldCrash[std::size(kCrashSignals)];
struct sigaction gOldOther[std::size(kOtherSignals)];
std::terminate_handler gOldTerminate = nullptr;

void WriteAllNow(const char* bytes, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
}

// Both are safe in a signal handler: write and tcsetattr only.
void EnterRawNow() {
    struct termios raw = gSaved;
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN); // ISIG stays: Ctrl+C, Ctrl+Z
    raw.c_cc[VMIN] = 0; // a read returns at once, with what has come
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
    WriteAllNow(kMakeMode, sizeof kMakeMode - 1);
    gRaw = 1;
}

void RestoreNow() {
    if (!gRaw)
        return;
    gRaw = 0;
    WriteAllNow(kEndMode, sizeof kEndMode - 1);
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &gSaved);
}

// The terminal back as it was; then the signal's own end of the process (a core dump), once
// the handler has returned.
void OnCrashSignal(int sig) {
    RestoreNow();
    for (size_t i = 0; i < std::size(kCrashSignals); ++i)
        if (kCrashSignals[i] == sig)
            ::sigaction(sig, &gOldCrash[i], nullptr);
    ::raise(sig);
}

// Ctrl+Z: the terminal is the shell's while the process is stopped, raw again after.
void OnSuspend(int) {
    const int saved = errno;
    RestoreNow();
    struct sigaction ours {};
    ::sigaction(SIGTSTP, nullptr, &ours);
    ::signal(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(SIGTSTP); // stopped here until continued
    ::sigaction(SIGTSTP, &ours, nullptr);
    EnterRawNow();
    gRedraw = 1;
    errno = saved;
}

void OnRedrawSignal(int) { gRedraw = 1; }

void OnTerminate() {
    RestoreNow();
    if (gOldTerminate)
        gOldTerminate();
    std::abort();
}

void Handle(int sig, void (*handler)(int), struct sigaction* old) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(sig, &action, old);
}

void InstallHandlers() {
    SetEmergencyRestore(RestoreNow);
    // Only where nothing else listens: a sanitizer's report of a crash is worth more.
    for (size_t i = 0; i < std::size(kCrashSignals); ++i) {
        ::sigaction(kCrashSignals[i], nullptr, &gOldCrash[i]);
        if (gOldCrash[i].sa_handler == SIG_DFL && !(gOldCrash[i].sa_flags & SA_SIGINFO))
            Handle(kCrashSignals[i], OnCrashSignal, nullptr);
    }
    Handle(SIGTSTP, OnSuspend, &gOldOther[0]);
    Handle(SIGCONT, OnRedrawSignal, &gOldOther[1]);
    Handle(SIGWINCH, OnRedrawSignal, &gOldOther[2]);
    gOldTerminate = std::set_terminate(OnTerminate);
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(RestoreNow);
    }
}

void RemoveHandlers() {
    SetEmergencyRestore(nullptr);
    for (size_t i = 0; i < std::size(kCrashSignals); ++i)
        ::sigaction(kCrashSignals[i], &gOldCrash[i], nullptr);
    for (size_t i = 0; i < std::size(kOtherSignals); ++i)
        ::sigaction(kOtherSignals[i], &gOldOther[i], nullptr);
    std::set_terminate(gOldTerminate);
}

void TerminalSize(TerminalView& view) {
    struct winsize size {};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        view.columns = size.ws_col;
        view.rows = size.ws_row;
    } else {
        view.columns = 80;
        view.rows = 25;
    }
}

} // namespace

Terminal::Terminal()
    : screen_(std::make_unique<TerminalScreen>()), shown_(std::make_unique<TerminalScreen>()),
      graphics_(std::make_unique<TerminalScreen>()) {
    CentreLine(*graphics_, 11, "graphics: run in a window, or record with --headless");
    CentreLine(*graphics_, 13, "Space clicks the mouse, Esc leaves the menu, Ctrl+C ends the run");
    out_.reserve(64 * 1024);
    programOutput_.reserve(2 * kKeptOutput);
}

Terminal::~Terminal() { Restore(); }

bool Terminal::Usable(std::string* error) {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        *error = "--terminal needs a terminal on standard input and output";
        return false;
    }
    const char* term = std::getenv("TERM");
    if (term && std::string_view(term) == "dumb") {
        *error = "this terminal (TERM=dumb) cannot place text on its screen";
        return false;
    }
    return true;
}

bool Terminal::Open(std::string* error) {
    if (!Usable(error))
        return false;
    const char* term = std::getenv("TERM");
    if (::tcgetattr(STDIN_FILENO, &gSaved) != 0) {
        *error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
        return false;
    }
    std::cout.flush();
    std::cerr.flush();
    view_.colours = ColoursFromEnvironment(term, std::getenv("COLORTERM"));
    TerminalSize(view_);
    InstallHandlers();
    EnterRawNow();
    stderrBuffer_ = std::cerr.rdbuf(&messages_);
    open_ = true;
    return true;
}

// The terminal back, the last page on it, then what the host had to say meanwhile.
void Terminal::Leave(std::ostream&) { Restore(); }

void Terminal::Restore() {
    if (!open_)
        return;
    open_ = false;
    RestoreNow();
    RemoveHandlers();
    std::cerr.rdbuf(stderrBuffer_);
    std::string last;
    if (pc::DisplayIsText()) {
        pc::TextPage(chars_, attributes_);
        last = FormatTextPage(chars_, attributes_, true);
    } else {
        last = programOutput_;
    }
    WriteAllNow(last.data(), last.size());
    std::cerr << messages_.str() << std::flush;
}

bool Terminal::TakeProgramText(std::string_view bytes) {
    for (const char c : bytes)
        if (c != '\r')
            programOutput_ += c;
    if (programOutput_.size() > 2 * kKeptOutput)
        programOutput_.erase(0, programOutput_.size() - kKeptOutput);
    return true;
}

void Terminal::Show(uint64_t number, Picture&) {
    if (gRedraw) {
        gRedraw = 0;
        TerminalSize(view_);
        shownValid_ = false;
    }
    BuildScreen();
    const int top = TopRow(*screen_, view_.rows);
    if (top != view_.top) {
        view_.top = top;
        shownValid_ = false;
    }
    out_.clear();
    AppendScreenUpdate(shownValid_ ? shown_.get() : nullptr, *screen_, view_, out_);
    pacer_.WaitUntil(pacer_.Due(number));
    if (!out_.empty()) {
        Write(out_);
        *shown_ = *screen_;
        shownValid_ = true;
    }
}

void Terminal::Poll(uint64_t number, InputFeed& feed) {
    ReadKeys();
    keys_.Deliver(number, pc::DisplayIsText(), feed);
}

void Terminal::BuildScreen() {
    if (!pc::DisplayIsText()) {
        *screen_ = *graphics_;
        return;
    }
    pc::TextPage(chars_, attributes_);
    pc::RenderTextColours(colours_);
    ScreenFromTextPage(chars_, attributes_, colours_, *screen_);
    const pc::TextCursorState cursor = pc::TextCursor();
    screen_->cursorShown = cursor.shown;
    screen_->cursorColumn = cursor.column;
    screen_->cursorRow = cursor.row;
}

void Terminal::Write(const std::string& bytes) {
    const char* at = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) { // a terminal someone made non-blocking
            struct pollfd out {
                STDOUT_FILENO, POLLOUT, 0
            };
            ::poll(&out, 1, 100);
            continue;
        }
        if (n <= 0) {
            gRaw = 0; // nothing to give back to
            throw pc::ProgramEnd{129, "the terminal is gone"};
        }
        at += n;
        left -= static_cast<size_t>(n);
    }
}

void Terminal::ReadKeys() {
    while (inputLength_ < input_.size()) {
        const ssize_t n =
            ::read(STDIN_FILENO, input_.data() + inputLength_, input_.size() - inputLength_);
        if (n > 0) {
            inputLength_ += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            gRaw = 0;
            throw pc::ProgramEnd{129, "the terminal is gone"};
        }
        break;
    }
    const bool complete = inputWaits_ >= kSequenceWait;
    size_t at = 0;
    while (at < inputLength_) {
        std::optional<KeyStroke> key;
        const size_t used = DecodeTerminalKey(
            std::string_view(input_.data() + at, inputLength_ - at), complete, &key);
        if (used == 0)
            break;
        at += used;
        if (key)
            keys_.Push(*key);
    }
    std::memmove(input_.data(), input_.data() + at, inputLength_ - at);
    inputLength_ -= at;
    inputWaits_ = inputLength_ > 0 ? inputWaits_ + 1 : 0;
}

} // namespace host
