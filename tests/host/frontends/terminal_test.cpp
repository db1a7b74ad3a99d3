// The terminal host: its keys, its drawing, and setup and show86 run in a pseudo-terminal as a
// user over SSH meets them.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/frontends/terminal_keys.h"
#include "host/frontends/terminal_page.h"
#include "platform/host_link.h"
#include "platform/render.h"
#include "tests/support/commands.h"

namespace {

using test::ReadAll;

namespace fs = std::filesystem;
using host::KeyStroke;

// ---- A terminal of our own: what the bytes a program sends make of an 80x25 screen --------

// A colour as the terminal was told it: 0..15 an ANSI colour, 256 + n xterm's colour n,
// 0x1000000 | rgb a direct one.
constexpr int kDirect = 0x1000000;

struct VtCell {
    std::string ch = " "; // UTF-8
    int fg = 7, bg = 0;
};

// The alternate screen as a grid, the main screen as the text written on it (lines, without
// their colours), the cursor and whether it is seen. Enough of xterm for what the host sends.
struct Vt {
    int columns = 80, rows = 25;
    std::vector<VtCell> cells = std::vector<VtCell>(80 * 25);
    bool alternate = false;
    bool cursorShown = true;
    int row = 0, column = 0;
    int fg = 7, bg = 0;
    std::string mainText;
    std::string pending; // an escape sequence or UTF-8 character cut off by a read

    std::string Line(int r) const {
        std::string line;
        for (int c = 0; c < columns; ++c)
            line += cells[r * columns + c].ch;
        return line;
    }
    std::string Text() const {
        std::string text;
        for (int r = 0; r < rows; ++r)
            text += Line(r) + "\n";
        return text;
    }
    const VtCell& At(int r, int c) const { return cells[r * columns + c]; }

    void Sgr(const std::vector<int>& p) {
        for (size_t i = 0; i < p.size(); ++i) {
            const int n = p[i];
            if (n == 0) {
                fg = 7;
                bg = 0;
            } else if (n >= 30 && n <= 37) {
                fg = n - 30;
            } else if (n >= 90 && n <= 97) {
                fg = n - 90 + 8;
            } else if (n >= 40 && n <= 47) {
                bg = n - 40;
            } else if (n >= 100 && n <= 107) {
                bg = n - 100 + 8;
            } else if ((n == 38 || n == 48) && i + 1 < p.size()) {
                int colour = 0;
                if (p[i + 1] == 5 && i + 2 < p.size()) {
                    colour = 256 + p[i + 2];
                    i += 2;
                } else if (p[i + 1] == 2 && i + 4 < p.size()) {
                    colour = kDirect | p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4];
                    i += 4;
                }
                (n == 38 ? fg : bg) = colour;
            }
        }
    }

    void Csi(std::string_view body) {
        const char final = body.back();
        const bool priv = !body.empty() && body[0] == '?';
        std::vector<int> p;
        std::string_view digits = body.substr(priv ? 1 : 0, body.size() - (priv ? 2 : 1));
        while (!digits.empty()) {
            const size_t semi = digits.find(';');
            p.push_back(std::atoi(std::string(digits.substr(0, semi)).c_str()));
            digits = semi == std::string_view::npos ? "" : digits.substr(semi + 1);
        }
        const int first = p.empty() ? 0 : p[0];
        if (priv && (final == 'h' || final == 'l')) {
            if (first == 1049)
                alternate = final == 'h';
            if (first == 25)
                cursorShown = final == 'h';
        } else if (final == 'H') {
            row = std::max(1, first) - 1;
            column = p.size() > 1 ? std::max(1, p[1]) - 1 : 0;
        } else if (final == 'J' && first == 2) {
            cells.assign(cells.size(), VtCell{});
        } else if (final == 'm') {
            Sgr(p.empty() ? std::vector<int>{0} : p);
        }
    }

    void Put(std::string ch) {
        if (!alternate) {
            mainText += ch;
            return;
        }
        if (row < rows && column < columns)
            cells[row * columns + column] = {std::move(ch), fg, bg};
        if (column + 1 < columns)
            ++column; // no automatic margins: the last column is written over
    }

    void Feed(std::string_view bytes) {
        pending.append(bytes);
        size_t i = 0;
        while (i < pending.size()) {
            const auto c = static_cast<unsigned char>(pending[i]);
            if (c == 0x1B) {
                if (i + 1 >= pending.size())
                    break;
                if (pending[i + 1] != '[') {
                    i += 2;
                    continue;
                }
                size_t end = i + 2;
                while (end < pending.size() && !(pending[end] >= 0x40 && pending[end] <= 0x7E))
                    ++end;
                if (end >= pending.size())
                    break;
                Csi(std::string_view(pending).substr(i + 2, end - i - 1));
                i = end + 1;
            } else if (c == '\r') {
                column = 0;
                ++i;
            } else if (c == '\n') {
                if (alternate)
                    ++row;
                else
                    mainText += '\n';
                ++i;
            } else if (c < 0x20) {
                ++i;
            } else {
                const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
                if (i + length > pending.size())
                    break;
                Put(pending.substr(i, length));
                i += length;
            }
        }
        pending.erase(0, i);
    }
};

// ---- A program in a pseudo-terminal ---------------------------------------------------------

bool SameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

class PtyProgram {
public:
    // Starts `args` with the pseudo-terminal as its controlling terminal, standard input,
    // output and error, in an environment without a display.
    PtyProgram(const std::vector<std::string>& args, int rows = 25) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = 80;
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
            return;
        tcgetattr(slave_, &before_);
        pid_ = fork();
        if (pid_ == 0) {
            setsid();
            ioctl(slave_, TIOCSCTTY, 0);
            dup2(slave_, 0);
            dup2(slave_, 1);
            dup2(slave_, 2);
            close(master_);
            close(slave_);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("SDL_VIDEODRIVER");
            unsetenv("COLORTERM");
            setenv("TERM", "xterm-256color", 1);
            std::vector<char*> argv;
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        screen.rows = rows;
        screen.cells.resize(static_cast<size_t>(rows) * 80);
    }
    ~PtyProgram() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0)
            close(master_);
        if (slave_ >= 0)
            close(slave_);
    }

    // Reads what the program sends until `done` holds or `seconds` have passed.
    bool WaitFor(const std::function<bool()>& done, double seconds = 20) {
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (!done()) {
            if (std::chrono::steady_clock::now() > until || !Read(50))
                return done();
        }
        return true;
    }
    bool WaitForText(const std::string& text, double seconds = 20) {
        return WaitFor([&] { return screen.Text().find(text) != std::string::npos; }, seconds);
    }
    // Waits until row `row` holds `text`: a screen that slides in has come to rest.
    bool WaitForLine(int row, const std::string& text, double seconds = 20) {
        return WaitFor([&] { return screen.Line(row).find(text) != std::string::npos; }, seconds);
    }
    void Type(std::string_view bytes) {
        EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Waits for the program's end; the exit code, 128 + the signal that ended it, -1 on time
    // out.
    int Finish(double seconds = 20) {
        WaitFor([&] { return exited_; }, seconds);
        while (Read(50)) {
        }
        if (!exited_)
            return -1;
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    }
    bool SettingsRestored() const {
        termios after{};
        tcgetattr(slave_, &after);
        return SameSettings(before_, after);
    }
    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    Vt screen;
    std::string output;

private:
    // One read of what has come within `ms`; false once the program has ended and nothing is
    // left to read.
    bool Read(int ms) {
        pollfd in{master_, POLLIN, 0};
        if (poll(&in, 1, ms) > 0 && (in.revents & POLLIN)) {
            char buffer[65536];
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n > 0) {
                output.append(buffer, static_cast<size_t>(n));
                screen.Feed(std::string_view(buffer, static_cast<size_t>(n)));
                return true;
            }
        }
        if (!exited_ && waitpid(pid_, &status_, WNOHANG) == pid_)
            exited_ = true;
        return !exited_;
    }

    int master_ = -1, slave_ = -1;
    pid_t pid_ = -1;
    termios before_{};
    bool exited_ = false;
    int status_ = 0;
};

class TerminalRun : public ::testing::Test {
protected:
    void SetUp() override {
        work = fs::temp_directory_path() /
               ("orv-terminal-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(work);
        fs::create_directories(work / "data");
    }
    void TearDown() override { fs::remove_all(work); }
    fs::path work;
};

// ---- The keys ---------------------------------------------------------------------------------

TEST(TerminalKeys, SequencesAndCharactersBecomeThePcsKeystrokes) {
    struct Case {
        std::string bytes;
        size_t used;
        std::optional<KeyStroke> key;
    };
    const Case cases[] = {
        {"a", 1, KeyStroke{0x1E, 'a', false}},
        {"A", 1, KeyStroke{0x1E, 'A', true}},
        {"7", 1, KeyStroke{0x08, '7', false}},
        {" ", 1, KeyStroke{0x39, ' ', false}},
        {"\r", 1, KeyStroke{0x1C, 0x0D, false}},
        {"\n", 1, KeyStroke{0x1C, 0x0D, false}},
        {"\x7f", 1, KeyStroke{0x0E, 0x08, false}},
        {"\x08", 1, KeyStroke{0x0E, 0x08, false}},
        {"\t", 1, KeyStroke{0x0F, 0x09, false}},
        {"\x01", 1, KeyStroke{0x1E, 0x01, false}}, // Ctrl+A
        {"\x1b[A", 3, KeyStroke{0x48, 0, false}},
        {"\x1b[B", 3, KeyStroke{0x50, 0, false}},
        {"\x1b[C", 3, KeyStroke{0x4D, 0, false}},
        {"\x1b[D", 3, KeyStroke{0x4B, 0, false}},
        {"\x1bOA", 3, KeyStroke{0x48, 0, false}},      // application cursor keys
        {"\x1b[1;5C", 6, KeyStroke{0x4D, 0, false}},   // Ctrl+Right is a right arrow
        {"\x1b[3~", 4, KeyStroke{0x53, 0, false}},     // Delete
        {"\x1b[6~", 4, KeyStroke{0x51, 0, false}},     // Page Down
        {"\x1bOP", 3, KeyStroke{0x3B, 0, false}},      // F1
        {"\x1b[[A", 4, KeyStroke{0x3B, 0, false}},     // F1 of the Linux console
        {"\x1b[21~", 5, KeyStroke{0x44, 0, false}},    // F10
        {"\x1b[24~", 5, KeyStroke{0x58, 0, false}},    // F12
        {"\x1b[200~", 6, std::nullopt},                // a paste's mark: no key
        {"\x1b[?1;2c", 7, std::nullopt},               // a terminal's answer: no key
        {"\x1bx", 1, KeyStroke{0x01, 0x1B, false}},    // Esc, then x
        {"\xc3\xa9", 2, KeyStroke{0x00, 0x82, false}}, // é of code page 437
        {"\xe2\x82\xac", 3, std::nullopt},             // the euro sign is not in it
        {"\xff", 1, std::nullopt},
        // Cut short: wait for the rest.
        {"\x1b", 0, std::nullopt},
        {"\x1b[", 0, std::nullopt},
        {"\x1b[2", 0, std::nullopt},
        {"\x1bO", 0, std::nullopt},
        {"\xc3", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<KeyStroke> key;
        EXPECT_EQ(host::DecodeTerminalKey(c.bytes, false, &key), c.used) << c.bytes;
        EXPECT_EQ(key, c.key) << c.bytes;
    }
    // Nothing more came: a lone ESC is the Esc key, and an unfinished sequence Esc and the
    // rest as typed.
    std::optional<KeyStroke> key;
    EXPECT_EQ(host::DecodeTerminalKey("\x1b", true, &key), 1u);
    EXPECT_EQ(key, (KeyStroke{0x01, 0x1B, false}));
    EXPECT_EQ(host::DecodeTerminalKey("\x1b[2", true, &key), 1u);
    EXPECT_EQ(key, (KeyStroke{0x01, 0x1B, false}));
}

// ---- The drawing ----------------------------------------------------------------------------

// A page of light grey on black with `text` at the top left.
host::TerminalScreen Page(std::string_view text) {
    uint8_t chars[2000], attributes[2000];
    uint32_t colours[25][16];
    std::memset(chars, ' ', sizeof chars);
    std::memset(attributes, 0x07, sizeof attributes);
    std::memcpy(chars, text.data(), text.size());
    const uint32_t vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                              0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                              0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (auto& row : colours)
        std::memcpy(row, vga, sizeof vga);
    host::TerminalScreen screen;
    host::ScreenFromTextPage(chars, attributes, colours, screen);
    return screen;
}

TEST(TerminalDrawing, OnlyChangedCellsAreSentAndTheResultIsThePage) {
    host::TerminalView view;
    view.colours = host::TerminalColours::Indexed256;
    host::TerminalScreen first = Page("\xC9\xCD\xBB Hello");
    first.cells[85] = {'X', false, 0xFF0000, 0x000000}; // a DAC colour that is no VGA colour
    std::string out;
    host::AppendScreenUpdate(nullptr, first, view, out);
    Vt vt;
    vt.alternate = true;
    vt.Feed(out);
    EXPECT_EQ(vt.Line(0).rfind("╔═╗ Hello", 0), 0u) << vt.Line(0);
    EXPECT_EQ(vt.At(0, 4).fg, 7);
    EXPECT_EQ(vt.At(1, 5).ch, "X");
    EXPECT_EQ(vt.At(1, 5).fg, 256 + 196); // pure red of xterm's cube
    EXPECT_FALSE(vt.cursorShown);

    host::TerminalScreen next = first;
    next.cells[4] = {'J', false, 0xFFFF55, 0x0000AA}; // yellow on blue
    next.cursorShown = true;
    next.cursorColumn = 10;
    next.cursorRow = 3;
    out.clear();
    host::AppendScreenUpdate(&first, next, view, out);
    EXPECT_LT(out.size(), 40u) << out; // one cell, its colours and the cursor
    vt.Feed(out);
    EXPECT_EQ(vt.Line(0).rfind("╔═╗ Jello", 0), 0u) << vt.Line(0);
    EXPECT_EQ(vt.At(0, 4).fg, 11); // the ANSI colours of the VGA's
    EXPECT_EQ(vt.At(0, 4).bg, 4);
    EXPECT_EQ(vt.At(0, 5).fg, 7);
    EXPECT_TRUE(vt.cursorShown);
    EXPECT_EQ(vt.row, 3);
    EXPECT_EQ(vt.column, 10);

    out.clear();
    host::AppendScreenUpdate(&next, next, view, out);
    EXPECT_EQ(out, "");
}

TEST(TerminalDrawing, AShortTerminalLeavesOutBlankRowsBelowFirstThenRowsAbove) {
    host::TerminalScreen screen = Page("top");
    EXPECT_EQ(host::TopRow(screen, 25), 0);
    EXPECT_EQ(host::TopRow(screen, 24), 0); // rows 2..25 are blank
    screen.cells[24 * 80] = {'k', false, 0xAAAAAA, 0};
    EXPECT_EQ(host::TopRow(screen, 24), 1); // the key line at the bottom stays
    EXPECT_EQ(host::TopRow(screen, 20), 5);
    screen.cursorShown = true;
    screen.cursorRow = 2;
    EXPECT_EQ(host::TopRow(screen, 20), 2); // and the cursor stays in sight

    host::TerminalView view;
    view.rows = 24;
    view.top = 1;
    std::string out;
    host::AppendScreenUpdate(nullptr, screen, view, out);
    Vt vt;
    vt.rows = 24;
    vt.alternate = true;
    vt.Feed(out);
    EXPECT_EQ(vt.At(23, 0).ch, "k");
    EXPECT_EQ(vt.row, 1); // the cursor's page row 2 is the terminal's second row
}

// The colours the renderer gives mode 3 after power-on are the terminal's 16: nothing of a
// text screen in the default palette is sent as an approximation.
TEST(TerminalDrawing, TheDefaultTextPaletteIsTheSixteenAnsiColours) {
    pc::PowerOn({}, nullptr);
    uint32_t colours[25][16];
    pc::RenderTextColours(colours);
    uint8_t chars[2000], attributes[2000];
    for (int i = 0; i < 2000; ++i) {
        chars[i] = 'x';
        attributes[i] = static_cast<uint8_t>(i % 128);
    }
    host::TerminalScreen screen;
    host::ScreenFromTextPage(chars, attributes, colours, screen);
    std::string out;
    host::TerminalView view;
    view.colours = host::TerminalColours::Direct;
    host::AppendScreenUpdate(nullptr, screen, view, out);
    EXPECT_EQ(out.find("38;2"), std::string::npos);
    Vt vt;
    vt.alternate = true;
    vt.Feed(out);
    constexpr int kAnsiOfVga[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int a = 0; a < 128; ++a) {
        const VtCell& cell = vt.At(a / 80, a % 80);
        EXPECT_EQ(cell.fg, kAnsiOfVga[a & 7] + (a & 8)) << a;
        EXPECT_EQ(cell.bg, kAnsiOfVga[(a >> 4) & 7]) << a;
    }
}

// ---- The programs in a terminal -------------------------------------------------------------

// Setup answered from the keyboard: the Sound Blaster Pro on IRQ 5, port 240h, DMA 3. The
// question boxes are seen in the terminal, the summary is left on it, the terminal's settings
// are back as they were.
TEST_F(TerminalRun, SetupAnsweredByKeysWritesTacCfgAndGivesTheTerminalBack) {
    PtyProgram setup({ORV_SETUP, "--terminal", "--data", (work / "data").string()});
    ASSERT_TRUE(setup.Started());
    ASSERT_TRUE(setup.WaitForText("Hit a key to continue")) << setup.screen.Text();
    EXPECT_TRUE(setup.screen.alternate);
    EXPECT_NE(setup.screen.Text().find("╔══"), std::string::npos) << setup.screen.Text();
    setup.Type(" ");
    ASSERT_TRUE(setup.WaitForText("Choose your card")) << setup.screen.Text();
    setup.Type("3\r"); // not an answer: asked again
    setup.Type("2\r");
    ASSERT_TRUE(setup.WaitForText("Choose your IRQ")) << setup.screen.Text();
    // The cursor stands after the prompt, where the typed answer goes.
    EXPECT_TRUE(setup.screen.cursorShown);
    setup.Type("5\r");
    ASSERT_TRUE(setup.WaitForText("Choose your port")) << setup.screen.Text();
    setup.Type("4\r");
    ASSERT_TRUE(setup.WaitForText("Choose your DMA channel")) << setup.screen.Text();
    setup.Type("3\r");
    EXPECT_EQ(setup.Finish(), 0) << setup.output;
    EXPECT_EQ(ReadAll(work / "data" / "TAC.CFG"), std::string("\x05\x00\x40\x02\x03\x00", 6));
    EXPECT_FALSE(setup.screen.alternate);
    EXPECT_TRUE(setup.screen.cursorShown);
    EXPECT_NE(setup.screen.mainText.find("Finished."), std::string::npos) << setup.output;
    EXPECT_NE(setup.screen.mainText.find("DMA : 3"), std::string::npos) << setup.output;
    EXPECT_TRUE(setup.SettingsRestored());
}

// Without a display and in a terminal, setup asks there unasked; Esc leaves it, nothing
// written. Ctrl+C ends a run at once with 130, the terminal given back and the reason said
// below the page.
TEST_F(TerminalRun, WithoutADisplaySetupAsksInTheTerminalAndEscOrCtrlCEndsIt) {
    {
        PtyProgram setup({ORV_SETUP, "--data", (work / "data").string()});
        ASSERT_TRUE(setup.WaitForText("ESC to exit")) << setup.output;
        setup.Type("\x1b");
        EXPECT_EQ(setup.Finish(), 0) << setup.output;
        EXPECT_NE(setup.screen.mainText.find("Setup aborted."), std::string::npos) << setup.output;
        EXPECT_FALSE(fs::exists(work / "data" / "TAC.CFG"));
        EXPECT_TRUE(setup.SettingsRestored());
    }
    {
        PtyProgram setup({ORV_SETUP, "--terminal", "--data", (work / "data").string()});
        ASSERT_TRUE(setup.WaitForText("ESC to exit")) << setup.output;
        setup.Type(" ");
        ASSERT_TRUE(setup.WaitForText("Choose your card")) << setup.screen.Text();
        setup.Type("\x03");
        EXPECT_EQ(setup.Finish(), 130) << setup.output;
        EXPECT_NE(setup.screen.mainText.find("setup: interrupted"), std::string::npos)
            << setup.output;
        EXPECT_FALSE(setup.screen.alternate);
        EXPECT_TRUE(setup.SettingsRestored());
    }
}

// show86's device screen answered by keys: Right picks PC HONKER, Enter confirms; Esc on the
// second question ends at the goodbye text, left on the terminal. The device screen shows its
// own palette: the title's colour 3 is red there, not the default cyan.
TEST_F(TerminalRun, Show86DeviceScreenByKeysThenEscEndsAtTheGoodbyeText) {
    PtyProgram show({ORV_SHOW86, "--terminal", "--data", ORV_DATA_DIR});
    ASSERT_TRUE(show.WaitForLine(24, "Use arrows to select.")) << show.screen.Text();
    EXPECT_EQ(show.screen.At(1, 34).ch, "O") << show.screen.Line(1);
    EXPECT_EQ(show.screen.At(1, 34).fg, 256 + 196);
    show.Type("\x1b[C\r");
    ASSERT_TRUE(show.WaitForText("YES,OF COURSE")) << show.screen.Text();
    show.Type("\x1b");
    EXPECT_EQ(show.Finish(30), 0) << show.output;
    EXPECT_NE(show.screen.mainText.find("You've watched 0 parts."), std::string::npos)
        << show.output;
    EXPECT_NE(show.screen.mainText.find("Back to Dad Azor..."), std::string::npos) << show.output;
    EXPECT_TRUE(show.SettingsRestored());
}

// Where show86 turns to graphics, the terminal says what they need, and the run goes on until
// ended (SIGTERM here: 143, the terminal given back).
TEST_F(TerminalRun, Show86GraphicsSayTheyNeedAWindow) {
    PtyProgram show({ORV_SHOW86, "--terminal", "--data", ORV_DATA_DIR, "/SB", "/NOZIK"});
    ASSERT_TRUE(show.WaitForLine(8, "AND    NOW   PREPARE")) << show.screen.Text();
    show.Type(" "); // the mouse button: the intro ends
    ASSERT_TRUE(show.WaitForText("graphics: run in a window, or record with --headless"))
        << show.screen.Text();
    kill(show.Pid(), SIGTERM);
    EXPECT_EQ(show.Finish(), 143) << show.output;
    EXPECT_FALSE(show.screen.alternate);
    EXPECT_TRUE(show.SettingsRestored());
}

// Where no key can come (headless without a script; neither a window nor a terminal), setup
// says how to answer it and stops at once, instead of waiting for ever.
TEST_F(TerminalRun, WithNoKeysToComeSetupSaysHowToAnswerIt) {
    PtyProgram setup({ORV_SETUP, "--headless", "--data", (work / "data").string()});
    EXPECT_EQ(setup.Finish(10), 2);
    EXPECT_NE(setup.output.find("--script"), std::string::npos) << setup.output;
    EXPECT_FALSE(fs::exists(work / "data" / "TAC.CFG"));

    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                std::string(ORV_SETUP) + " --data " + (work / "data").string() +
                                " </dev/null 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    char buffer[4096];
    for (size_t n = 0; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        said.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 1) << said;
    EXPECT_NE(said.find("--headless --script FILE"), std::string::npos) << said;
    EXPECT_EQ(said.find("--record"), std::string::npos) << said;
}

} // namespace
