// The window host in a real window: an X server of its own (Xvfb or, for two monitors, Xorg with
// its dummy driver, each started with -displayfd on the display it picks), a window manager of its
// own where one is needed (openbox), SDL's X11 video driver and a silent audio driver. The window
// shows the headless host's frames for the same input, draws each scaling as it should at any size,
// answers the viewer's keys (driven by xdotool), keeps the viewer's settings from one run to the
// next, goes fullscreen on the display it is on, and saves the input of a watched run so that the
// headless host repeats it, fast forward and single frames included.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/stat.h>

#include "host/formats/png_writer.h"
#include "host/frontends/frame_scaler.h"
#include "tools/servers/servers.h"

namespace {

namespace fs = std::filesystem;

using host::Scaling;
using servers::CommandOutput;
using servers::Have;
using servers::WindowManager;
using servers::XServer;

// The root window of the X server as 0xRRGGBB pixels, through xwd's ZPixmap dump.
bool Screenshot(const std::string& display, std::vector<uint32_t>& px, int& w, int& h) {
    const std::string data = CommandOutput("xwd -silent -root -display " + display);
    auto field = [&](int i) {
        const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + 4 * i;
        return static_cast<uint32_t>(p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]);
    };
    if (data.size() < 100)
        return false;
    const uint32_t headerSize = field(0), bytesPerLine = field(12), ncolors = field(19);
    w = static_cast<int>(field(4));
    h = static_cast<int>(field(5));
    const uint32_t bytesPerPixel = field(11) / 8;
    if (bytesPerPixel != 3 && bytesPerPixel != 4)
        return false; // true-colour screens only
    const bool msbFirst = field(7) == 1;
    const size_t start = headerSize + 12u * ncolors;
    if (data.size() < start + static_cast<size_t>(bytesPerLine) * h)
        return false;
    px.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + start +
                            y * bytesPerLine + bytesPerPixel * x;
            px[y * w + x] = msbFirst ? (p[bytesPerPixel - 3] << 16 | p[bytesPerPixel - 2] << 8 |
                                        p[bytesPerPixel - 1])
                                     : (p[2] << 16 | p[1] << 8 | p[0]);
        }
    return true;
}

// A copy of the content pack in `work` with `title` as its title picture (Title.TAC: a byte,
// the 256 palette entries, the 320x200 pixels).
fs::path PackWithTitle(const fs::path& work, const std::vector<char>& title) {
    fs::path pack = work / "data";
    fs::copy(ORV_DATA_DIR, pack, fs::copy_options::recursive);
    std::ofstream(pack / "Title.TAC", std::ios::binary)
        .write(title.data(), static_cast<std::streamsize>(title.size()));
    return pack;
}

// A content pack whose title picture is all white, so that the picture's edges show on the
// screen of the X server for the 501 frames the title is held.
fs::path WhiteTitlePack(const fs::path& work) {
    std::vector<char> title(64769, 0);
    for (int i = 0; i < 768; ++i)
        title[1 + i] = 63;
    return PackWithTitle(work, title);
}

// A content pack whose title picture is a checkerboard of white and black mode 13h pixels, so
// that the size of every one of them can be measured on the screen while the title is held.
fs::path CheckerTitlePack(const fs::path& work) {
    std::vector<char> title(64769, 0);
    for (int i = 3; i < 6; ++i)
        title[1 + i] = 63; // colour 1 white, colour 0 black
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            title[769 + y * 320 + x] = static_cast<char>((x + y) & 1);
    return PackWithTitle(work, title);
}

bool AllWhite(const fs::path& png) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    if (!host::ReadPngRgb(png.string(), px, w, h))
        return false;
    for (const uint32_t p : px)
        if ((p & 0xFFFFFF) != 0xFFFFFF)
            return false;
    return true;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool WaitFor(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < until) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// A program started with `sh -c` in the background, ended (SIGTERM, as a closed window)
// and waited for when the test is done with it.
struct Background {
    pid_t pid = -1;
    int status = -1;
    explicit Background(const std::string& command) {
        pid = fork();
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", ("exec env " + command).c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    bool Running() { return pid > 0 && waitpid(pid, &status, WNOHANG) == 0; }
    int Stop(double seconds = 10) {
        if (Running())
            kill(pid, SIGTERM);
        WaitFor([&] { return !Running(); }, seconds);
        if (Running()) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~Background() {
        if (pid > 0)
            Stop();
    }
};

// The window's --present-log read while the window runs: the log goes into a named pipe,
// which an output writes into as it stands, and a thread of the test keeps what comes.
class LiveLog {
public:
    explicit LiveLog(fs::path path) : path_(std::move(path)) {
        mkfifo(path_.c_str(), 0600);
        reader_ = std::thread([this] {
            const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
            char buffer[4096];
            while (fd >= 0 && !stop_) {
                pollfd in{fd, POLLIN, 0};
                if (poll(&in, 1, 50) > 0 && (in.revents & POLLIN)) {
                    const ssize_t n = read(fd, buffer, sizeof buffer);
                    if (n > 0) {
                        std::lock_guard lock(mutex_);
                        text_.append(buffer, static_cast<size_t>(n));
                        continue;
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10)); // no writer yet
            }
            if (fd >= 0)
                close(fd);
        });
    }
    ~LiveLog() {
        stop_ = true;
        reader_.join();
    }
    const fs::path& Path() const { return path_; }
    std::string Text() {
        std::lock_guard lock(mutex_);
        return text_;
    }

private:
    fs::path path_;
    std::thread reader_;
    std::mutex mutex_;
    std::string text_;
    std::atomic<bool> stop_{false};
};

// The last frame the window's --present-log names, -1 before the first.
long long LastLoggedFrame(LiveLog& log) {
    std::istringstream lines(log.Text());
    long long last = -1;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#')
            last = std::stoll(line.substr(0, line.find(' ')));
    return last;
}

// xdotool on one display, aimed at the show86 window.
struct Viewer {
    std::string display;
    std::string window;
    std::string Run(const std::string& args) const {
        return CommandOutput("DISPLAY=" + display + " xdotool " + args + " 2>/dev/null");
    }
    bool Find() {
        window.clear(); // a window of an earlier run that has gone is not this one
        std::istringstream ids(Run("search --name '^show86'"));
        ids >> window;
        return !window.empty();
    }
    std::string Title() const {
        std::string t = Run("getwindowname " + window);
        while (!t.empty() && t.back() == '\n')
            t.pop_back();
        return t;
    }
    // Real key presses through the XTEST extension, into the focused window.
    void Key(const std::string& keys) const {
        Run("windowfocus --sync " + window);
        Run("key " + keys);
    }
    void Click(int button) const {
        Run("mousemove --window " + window + " 200 200");
        Run("click " + std::to_string(button));
    }
    bool TitleSays(const std::string& text, double seconds = 5) const {
        return WaitFor([&] { return Title().find(text) != std::string::npos; }, seconds);
    }
    bool TitleDropped(const std::string& text, double seconds = 5) const {
        return WaitFor([&] { return Title().find(text) == std::string::npos; }, seconds);
    }
};

// Where a window is and how large, as xdotool sees it: on the root, without decorations.
struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};
Geometry WindowGeometry(const Viewer& viewer) {
    Geometry g;
    std::istringstream lines(viewer.Run("getwindowgeometry --shell " + viewer.window));
    for (std::string line; std::getline(lines, line);) {
        const int value = std::atoi(line.c_str() + line.find('=') + 1);
        if (line.rfind("X=", 0) == 0)
            g.x = value;
        else if (line.rfind("Y=", 0) == 0)
            g.y = value;
        else if (line.rfind("WIDTH=", 0) == 0)
            g.width = value;
        else if (line.rfind("HEIGHT=", 0) == 0)
            g.height = value;
    }
    return g;
}

// The checkerboard title as the window shows it: the picture's rectangle in the window (its
// lit pixels), and, in a few lines and columns of it, the light of each white pixel of mode 13h
// across and down, in screen pixels (each screen pixel counts by its brightness), the rows of
// each white pixel down those columns that are fully lit, and whether any row of it is lit only
// partly.
struct Checker {
    int x = 0, y = 0, w = 0, h = 0; // relative to the window
    std::vector<double> widths, heights;
    std::vector<int> fullRows;
    bool partRows = false;
    // The columns through the middle of pixels of mode 13h, their brightness row by row (0..1).
    std::vector<std::vector<double>> columns;
};
double Light(uint32_t p) { return ((p >> 8) & 0xFF) / 255.0; }
bool MeasureChecker(const std::string& display, const Geometry& g, Checker& m) {
    std::vector<uint32_t> screen;
    int sw = 0, sh = 0;
    if (!Screenshot(display, screen, sw, sh) || g.x < 0 || g.y < 0 || g.x + g.width > sw ||
        g.y + g.height > sh)
        return false;
    auto at = [&](int x, int y) { return screen[static_cast<size_t>(g.y + y) * sw + g.x + x]; };
    int x0 = g.width, y0 = g.height, x1 = -1, y1 = -1;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (Light(at(x, y)) > 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return false;
    m = Checker{x0, y0, x1 - x0 + 1, y1 - y0 + 1, {}, {}, {}, false, {}};
    // The light of each white run along a line of screen pixels.
    auto runs = [](const std::vector<double>& line, std::vector<double>& out) {
        double sum = 0;
        for (const double l : line) {
            if (l > 0)
                sum += l;
            else if (sum > 0) {
                out.push_back(sum);
                sum = 0;
            }
        }
        if (sum > 0)
            out.push_back(sum);
    };
    for (const int line : {21, 100, 179}) { // rows through the middle of lines of mode 13h
        const int y = y0 + (2 * line + 1) * m.h / 400;
        std::vector<double> row;
        for (int x = x0; x <= x1; ++x)
            row.push_back(Light(at(x, y)));
        runs(row, m.widths);
    }
    for (const int dot : {41, 160, 279}) { // columns through the middle of pixels of mode 13h
        const int x = x0 + (2 * dot + 1) * m.w / 640;
        std::vector<double> column;
        for (int y = y0; y <= y1; ++y)
            column.push_back(Light(at(x, y)));
        runs(column, m.heights);
        int full = 0;
        for (const double l : column) {
            m.partRows = m.partRows || (l > 0 && l < 1);
            if (l == 1)
                ++full;
            else if (full > 0) {
                m.fullRows.push_back(full);
                full = 0;
            }
        }
        if (full > 0)
            m.fullRows.push_back(full);
        m.columns.push_back(column);
    }
    return true;
}

// Stereo 16-bit frames of the device output that SDL's disk driver wrote, from `from` on.
int MaxLevel(const std::string& raw, size_t fromFrame, size_t toFrame) {
    int level = 0;
    for (size_t i = fromFrame * 4; i + 1 < raw.size() && i < toFrame * 4; i += 2)
        level =
            std::max(level, std::abs(static_cast<int16_t>(static_cast<uint8_t>(raw[i]) |
                                                          static_cast<uint8_t>(raw[i + 1]) << 8)));
    return level;
}

// The window's shots of `frames` (wN.png) and its device sound (w.wav) against those of the
// headless replay of its saved script (hN.png, h.wav).
void ExpectTheSameRun(const fs::path& work, std::initializer_list<int> frames) {
    for (const int f : frames) {
        std::vector<uint32_t> a, b;
        int aw = 0, ah = 0, bw = 0, bh = 0;
        ASSERT_TRUE(
            host::ReadPngRgb((work / ("w" + std::to_string(f) + ".png")).string(), a, aw, ah));
        ASSERT_TRUE(
            host::ReadPngRgb((work / ("h" + std::to_string(f) + ".png")).string(), b, bw, bh));
        EXPECT_TRUE(a == b) << "frame " << f << " differs";
    }
    EXPECT_EQ(ReadFile(work / "w.wav"), ReadFile(work / "h.wav")) << "the sound differs";
}

// The environment that keeps a window run's LeakSanitizer report to our own leaks (a
// sanitizer build): what D-Bus keeps for the life of the process (SDL talks to the session bus
// for the screen saver and input methods) is not ours. Its suppressions file goes into `work`.
std::string LeakSuppressions(const fs::path& work) {
    std::ofstream(work / "lsan.supp") << "leak:libdbus-1.so\n";
    return "LSAN_OPTIONS=suppressions=" + (work / "lsan.supp").string() + " ";
}

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Have("Xvfb") || !Have("xwd") || !Have("xdotool"))
            GTEST_SKIP()
                << "Xvfb, xwd or xdotool is not installed: no X server to open a window on";
        if (!x.Start(Screen()))
            GTEST_SKIP() << "Xvfb could not start here";
        work = fs::temp_directory_path() /
               ("orv-window-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(work);
        fs::create_directories(work / "home/.config");
        std::ofstream(work / "home/.config/user-dirs.dirs")
            << "XDG_PICTURES_DIR=\"" << (work / "pictures").string() << "\"\n";
        viewer.display = x.display;
    }
    void TearDown() override { fs::remove_all(work); }
    // The X server's one screen.
    virtual std::string Screen() const { return "1280x960x24"; }
    // A window manager of the test's own on the X server, or the reason there is none.
    std::string StartWindowManager() {
        if (!wm.Start(x.display, work / "home"))
            return "openbox (the window manager these tests start) is not installed or did not "
                   "start";
        return {};
    }
    // The environment of a window run: this X server, a home of its own, the device output
    // into a file.
    std::string Env() const {
        return "DISPLAY=" + x.display + " HOME=" + (work / "home").string() +
               " XDG_CONFIG_HOME=" + (work / "home/.config").string() +
               " XDG_DATA_HOME=" + (work / "home/.local/share").string() +
               " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" +
               (work / "device.raw").string() + " " + LeakSuppressions(work);
    }
    // F12 in the window: the screenshot it saved, once the title bar says so (else empty).
    fs::path PressF12() {
        viewer.Key("F12");
        if (!viewer.TitleSays("screenshot saved"))
            return {};
        fs::path shot;
        for (const auto& entry : fs::directory_iterator(work / "pictures/Screenshots"))
            shot = entry.path();
        return shot;
    }
    XServer x;
    WindowManager wm;
    fs::path work;
    Viewer viewer;
};

// Every key of the window's own, as a viewer presses them, in the bobs with their music.
TEST_F(Window, TheViewersKeysDoWhatTheTitleBarSays) {
    LiveLog log(work / "frames.log");
    Background show(Env() + ORV_SHOW86 + " /SB --seed 1 --part 2 --present-log " +
                    log.Path().string() + " >/dev/null 2>" + (work / "stderr.txt").string());
    ASSERT_TRUE(WaitFor([&] { return LastLoggedFrame(log) >= 10 && viewer.Find(); }, 15))
        << ReadFile(work / "stderr.txt");
    // At start the title bar lists the keys.
    EXPECT_TRUE(viewer.TitleSays("F12: screenshot")) << viewer.Title();
    // The window carries the icon drawn by the content generator.
    if (Have("xprop")) {
        EXPECT_NE(
            CommandOutput("DISPLAY=" + x.display + " xprop -id " + viewer.window + " _NET_WM_ICON")
                .find("Icon (64 x 64)"),
            std::string::npos);
    }

    // A click captures the mouse, Ctrl+F10 or a middle click frees it.
    viewer.Click(1);
    EXPECT_TRUE(viewer.TitleSays("mouse captured: Ctrl+F10 or middle click frees it"))
        << viewer.Title();
    viewer.Key("ctrl+F10");
    EXPECT_TRUE(viewer.TitleDropped("mouse captured")) << viewer.Title();
    viewer.Click(1);
    EXPECT_TRUE(viewer.TitleSays("mouse captured")) << viewer.Title();
    viewer.Click(2);
    EXPECT_TRUE(viewer.TitleDropped("mouse captured")) << viewer.Title();

    // Pause stops time: no frame passes until Pause again.
    viewer.Key("Pause");
    ASSERT_TRUE(viewer.TitleSays("paused")) << viewer.Title();
    const long long pausedAt = LastLoggedFrame(log);
    const size_t soundAtPause = ReadFile(work / "device.raw").size() / 4;
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_LE(LastLoggedFrame(log), pausedAt + 1);
    // The device got silence while paused (after what was queued, under 50 ms).
    const std::string paused = ReadFile(work / "device.raw");
    EXPECT_EQ(MaxLevel(paused, soundAtPause + 2205, paused.size() / 4), 0);
    EXPECT_GT(MaxLevel(paused, soundAtPause - 22050, soundAtPause), 500) << "no music before";
    viewer.Key("Pause");
    EXPECT_TRUE(viewer.TitleDropped("paused")) << viewer.Title();
    EXPECT_TRUE(WaitFor([&] { return LastLoggedFrame(log) > pausedAt + 35; }, 3));

    // Volume: quieter, louder, off. Off, the device gets silence.
    viewer.Key("F10");
    EXPECT_TRUE(viewer.TitleSays("sound 90 %")) << viewer.Title();
    viewer.Key("F11");
    EXPECT_TRUE(viewer.TitleSays("sound 100 %")) << viewer.Title();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the music plays
    const size_t beforeMute = ReadFile(work / "device.raw").size() / 4;
    viewer.Key("F9");
    EXPECT_TRUE(viewer.TitleSays("sound off")) << viewer.Title();
    const size_t muted = ReadFile(work / "device.raw").size() / 4;
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const std::string device = ReadFile(work / "device.raw");
    EXPECT_GT(MaxLevel(device, beforeMute - 44100, beforeMute), 500) << "no music before";
    EXPECT_EQ(MaxLevel(device, muted + 4410, device.size() / 4), 0) << "sound while off";
    viewer.Key("F9");
    EXPECT_TRUE(viewer.TitleSays("sound 100 %")) << viewer.Title();

    // F12: a 4:3 PNG in the pictures folder's Screenshots, named in the title bar.
    viewer.Key("F12");
    const fs::path shots = work / "pictures/Screenshots";
    fs::path shot;
    ASSERT_TRUE(WaitFor(
        [&] {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(shots, ec))
                if (entry.path().extension() == ".png")
                    shot = entry.path();
            return !shot.empty();
        },
        5));
    EXPECT_TRUE(viewer.TitleSays("screenshot saved: " + shot.string())) << viewer.Title();
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(host::ReadPngRgb(shot.string(), px, w, h));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 960);

    // (Alt+Enter asks the window manager for fullscreen; a bare X server has none to grant it,
    // so it is not looked at here.)

    // SIGTERM ends the run as --frames does, every output finished, with 128 + its number, a
    // paused run too.
    viewer.Key("Pause");
    ASSERT_TRUE(viewer.TitleSays("paused")) << viewer.Title();
    EXPECT_EQ(show.Stop(), 143) << ReadFile(work / "stderr.txt");
}

// --integer-scale: the white title picture (400 lines) shown a row a line in a 640x480 window,
// 4:3 (533x400) with black borders all round, instead of stretched to the window.
TEST_F(Window, IntegerScaleKeepsWholeNumbers) {
    const std::string pack = WhiteTitlePack(work).string();
    LiveLog log(work / "f.log");
    Background show(Env() + ORV_SHOW86 + " --data " + pack +
                    " --seed 1 /SB --integer-scale --scale 1 --present-log " + log.Path().string() +
                    " >/dev/null 2>&1");
    std::vector<uint32_t> screen;
    int sw = 0, sh = 0;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    auto white = [&] {
        if (!Screenshot(x.display, screen, sw, sh))
            return false;
        x0 = sw, y0 = sh, x1 = -1, y1 = -1;
        for (int y = 0; y < sh; ++y)
            for (int xx = 0; xx < sw; ++xx)
                if (screen[y * sw + xx] == 0xFFFFFF) {
                    x0 = std::min(x0, xx);
                    x1 = std::max(x1, xx);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        return x1 - x0 > 300 && y1 - y0 > 200;
    };
    ASSERT_TRUE(WaitFor(white, 30)) << "no white picture on the screen";
    EXPECT_EQ(x1 - x0 + 1, 533);
    EXPECT_EQ(y1 - y0 + 1, 400);
    // The title picture held is not drawn again frame after frame.
    show.Stop();
    std::istringstream lines(log.Text());
    int unchanged = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string frame, due, start, end, shown;
        if (line[0] != '#' && fields >> frame >> due >> start >> end >> shown)
            unchanged += shown == "2";
    }
    EXPECT_GT(unchanged, 100);
}

// A watched run with a script's input and the viewer's own, saved, and repeated headless: the
// same frames and the same sound.
TEST_F(Window, ASavedRunRepeatsHeadless) {
    std::ofstream(work / "in.txt") << "# the script's part of the input\n300 move 5 0\n310 key x\n";
    const fs::path saved = work / "saved.txt";
    std::string shots;
    for (const int f : {400, 1000, 1500})
        shots += " --shot " + std::to_string(f) + ":" +
                 (work / ("w" + std::to_string(f) + ".png")).string();
    LiveLog log(work / "frames.log");
    Background show(Env() + ORV_SHOW86 + " /SB --part 2 --frames 1500 --script " +
                    (work / "in.txt").string() + " --save-script " + saved.string() + " --wav " +
                    (work / "w.wav").string() + " --present-log " + log.Path().string() + shots +
                    " >/dev/null 2>" + (work / "stderr.txt").string());
    ASSERT_TRUE(WaitFor([&] { return LastLoggedFrame(log) >= 350 && viewer.Find(); }, 20));
    viewer.Key("a");
    viewer.Key("Left");
    ASSERT_TRUE(WaitFor([&] { return LastLoggedFrame(log) >= 700; }, 10));
    viewer.Click(1); // captures the mouse
    viewer.Click(1); // the button: the bobs end, the menu comes
    ASSERT_TRUE(WaitFor([&] { return !show.Running(); }, 30));
    ASSERT_EQ(show.Stop(), 0) << ReadFile(work / "stderr.txt");

    const std::string script = ReadFile(saved);
    EXPECT_NE(script.find("start --seed "), std::string::npos) << script;
    EXPECT_NE(script.find(" /SB\n"), std::string::npos) << script;
    EXPECT_NE(script.find("300 move 5 0\n"), std::string::npos) << script;
    EXPECT_NE(script.find(" down\n"), std::string::npos) << script;
    EXPECT_NE(script.find("1500 end\n"), std::string::npos) << script;

    std::string headlessShots;
    for (const int f : {400, 1000, 1500})
        headlessShots += " --shot " + std::to_string(f) + ":" +
                         (work / ("h" + std::to_string(f) + ".png")).string();
    ASSERT_EQ(
        std::system((std::string(ORV_SHOW86) + " --headless --script " + saved.string() +
                     " --wav " + (work / "h.wav").string() + headlessShots + " >/dev/null 2>&1")
                        .c_str()),
        0);
    ExpectTheSameRun(work, {400, 1000, 1500});
    // The viewer's click mattered: without it, frame 1500 is still the bobs.
    ASSERT_EQ(std::system((std::string(ORV_SHOW86) + " --headless /SB --part 2 --frames 1500 " +
                           "--shot 1500:" + (work / "n.png").string() + " >/dev/null 2>&1")
                              .c_str()),
              0);
    std::vector<uint32_t> a, b;
    int aw = 0, ah = 0;
    ASSERT_TRUE(host::ReadPngRgb((work / "h1500.png").string(), a, aw, ah));
    ASSERT_TRUE(host::ReadPngRgb((work / "n.png").string(), b, aw, ah));
    EXPECT_FALSE(a == b);
}

TEST(WindowHost, ShowsTheHeadlessFramesAndKeeps43WhenResized) {
    if (!Have("Xvfb") || !Have("xwd") || !Have("xdotool"))
        GTEST_SKIP() << "Xvfb, xwd or xdotool is not installed: no X server to open a window on";
    XServer x;
    if (!x.Start())
        GTEST_SKIP() << "Xvfb could not start here";
    const fs::path work = fs::temp_directory_path() / ("orv-window-" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    const std::string common = " --data " + WhiteTitlePack(work).string() + " --seed 1 /SB";
    // Headless first: the first frame that is all white (the title picture held).
    std::string shots;
    for (int f = 0; f <= 3000; f += 20)
        shots += " --shot " + std::to_string(f) + ":" +
                 (work / ("h" + std::to_string(f) + ".png")).string();
    ASSERT_EQ(std::system((std::string(ORV_SHOW86) + " --headless" + common + " --frames 3000" +
                           shots + " >/dev/null 2>&1")
                              .c_str()),
              0);
    int white = -1;
    for (int f = 0; f <= 3000 && white < 0; f += 20)
        if (AllWhite(work / ("h" + std::to_string(f) + ".png")))
            white = f;
    ASSERT_GE(white, 0) << "the title picture never showed";
    // The window runs at 70 frames a second of wall time; resize it while the title is held,
    // look at the screen, and take the window's own frame white + 100.
    const int shotFrame = white + 100;
    const std::string env = "DISPLAY=" + x.display +
                            " XDG_CONFIG_HOME=" + (work / "config").string() +
                            " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ";
    const std::string window =
        env + ORV_SHOW86 + common + " --frames " + std::to_string(white + 400) + " --shot " +
        std::to_string(shotFrame) + ":" + (work / "w.png").string() + " >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(window.c_str()), 0);
    const auto started = std::chrono::steady_clock::now();
    auto at = [&](double seconds) {
        std::this_thread::sleep_until(started +
                                      std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
    };
    at(white / 70.0 + 0.5);
    const std::string resize =
        "DISPLAY=" + x.display +
        " xdotool search --name show86 windowsize --sync 1000 500 >/dev/null 2>&1";
    EXPECT_EQ(std::system(resize.c_str()), 0);
    at(white / 70.0 + 2.0);
    std::vector<uint32_t> screen;
    int sw = 0, sh = 0;
    ASSERT_TRUE(Screenshot(x.display, screen, sw, sh));
    at((white + 400) / 70.0 + 2.0); // the window's run has ended
    int x0 = sw, y0 = sh, x1 = -1, y1 = -1;
    for (int y = 0; y < sh; ++y)
        for (int xx = 0; xx < sw; ++xx)
            if (screen[y * sw + xx] == 0xFFFFFF) {
                x0 = std::min(x0, xx);
                x1 = std::max(x1, xx);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    ASSERT_GT(x1, x0) << "no white picture on the screen";

    const int pw = x1 - x0 + 1, ph = y1 - y0 + 1;
    EXPECT_NEAR(static_cast<double>(pw) / ph, 4.0 / 3.0, 0.01) << pw << "x" << ph;
    EXPECT_NEAR(ph, 500, 1) << "pillarboxed: the full height of the resized window";
    // The window's frame and the headless frame of the same number hold the same pixels.
    ASSERT_EQ(std::system((std::string(ORV_SHOW86) + " --headless" + common + " --frames " +
                           std::to_string(shotFrame + 1) + " --shot " + std::to_string(shotFrame) +
                           ":" + (work / "h.png").string() + " >/dev/null 2>&1")
                              .c_str()),
              0);
    std::vector<uint32_t> a, b;
    int aw = 0, ah = 0, bw = 0, bh = 0;
    ASSERT_TRUE(host::ReadPngRgb((work / "w.png").string(), a, aw, ah));
    ASSERT_TRUE(host::ReadPngRgb((work / "h.png").string(), b, bw, bh));
    EXPECT_TRUE(aw == bw && a == b) << "the window's frame differs from the headless one";
    fs::remove_all(work);
}

// The viewer's settings from one run to the next, under a window manager: a bad line of the
// file told once, with its place; the size, the scaling and the volume changed in the window
// come back at the next start (F5 there goes on from integer, F10 from 90 %); --no-settings
// runs with the defaults and writes nothing.
TEST_F(Window, TheViewersSettingsAreKeptFromOneRunToTheNext) {
    if (const std::string none = StartWindowManager(); !none.empty())
        GTEST_SKIP() << none;
    const fs::path conf = work / "home/.config/orvelande/show86.conf";
    fs::create_directories(conf.parent_path());
    std::ofstream(conf) << "# my own note\nvolume = loud\nscaling = nearest\n";
    const fs::path errors = work / "stderr.txt";
    const std::string run = Env() + ORV_SHOW86 + " /SB --seed 1 --part 2";
    auto started = [&] { return viewer.Find() && viewer.TitleSays("F12: screenshot", 0); };
    {
        Background show(run + " >/dev/null 2>" + errors.string());
        ASSERT_TRUE(WaitFor(started, 20)) << ReadFile(errors);
        const std::string told = ReadFile(errors);
        const std::string where = conf.string() + ":2: ";
        EXPECT_NE(told.find(where), std::string::npos) << told;
        EXPECT_EQ(told.find(where), told.rfind(where)) << "told more than once: " << told;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the window placed
        viewer.Key("F5");
        EXPECT_TRUE(viewer.TitleSays("scaling sharp")) << viewer.Title();
        viewer.Key("F5");
        EXPECT_TRUE(viewer.TitleSays("scaling integer")) << viewer.Title();
        viewer.Key("F10");
        EXPECT_TRUE(viewer.TitleSays("sound 90 %")) << viewer.Title();
        viewer.Run("windowsize --sync " + viewer.window + " 1000 600");
        ASSERT_TRUE(WaitFor([&] { return WindowGeometry(viewer).width == 1000; }, 5));
        EXPECT_EQ(show.Stop(), 143) << ReadFile(errors);
    }
    const std::string kept = ReadFile(conf);
    for (const char* line :
         {"# my own note\n", "scaling = integer\n", "volume = 90\n", "window_size = 1000x600\n"})
        EXPECT_NE(kept.find(line), std::string::npos) << line << " not in:\n" << kept;
    {
        Background show(run + " >/dev/null 2>" + errors.string());
        ASSERT_TRUE(WaitFor(started, 20)) << ReadFile(errors);
        const Geometry g = WindowGeometry(viewer);
        EXPECT_EQ(g.width, 1000);
        EXPECT_EQ(g.height, 600);
        viewer.Key("F5");
        EXPECT_TRUE(viewer.TitleSays("scaling nearest")) << viewer.Title();
        viewer.Key("F10");
        EXPECT_TRUE(viewer.TitleSays("sound 80 %")) << viewer.Title();
        EXPECT_EQ(show.Stop(), 143);
        EXPECT_EQ(ReadFile(errors).find("show86.conf:"), std::string::npos) << ReadFile(errors);
    }
    const std::string before = ReadFile(conf);
    EXPECT_NE(before.find("volume = 80\n"), std::string::npos) << before;
    {
        Background show(run + " --no-settings >/dev/null 2>" + errors.string());
        ASSERT_TRUE(WaitFor(started, 20)) << ReadFile(errors);
        viewer.Key("F10");
        EXPECT_TRUE(viewer.TitleSays("sound 90 %")) << viewer.Title();
        viewer.Key("F5");
        EXPECT_TRUE(viewer.TitleSays("scaling integer")) << viewer.Title();
        EXPECT_EQ(show.Stop(), 143);
    }
    EXPECT_EQ(ReadFile(conf), before) << "--no-settings wrote the file";
}

// The checkerboard title, paused, in each scaling at several window sizes, measured on the
// screen: 4:3 within a pixel, centred; sharp fills the window one way and shows every pixel of
// mode 13h as wide and as tall as every other to within a screen pixel; integer gives each of
// the 400 display lines the same whole number of rows, none of them blended, the most that
// fit; nearest, whole screen pixels. Then the CRT look: a darker row below each display line.
// F12 writes what the window shows. Through our own scaling into the window's surface, and
// through a renderer (OpenGL, which Mesa draws on the CPU here) with what GpuLookFor asks.
class WindowPicture : public Window, public ::testing::WithParamInterface<std::string> {
protected:
    std::string Screen() const override { return "1920x1440x24"; }
};

TEST_P(WindowPicture, EachScalingMeasuredOnTheScreen) {
    const bool renderer = GetParam() == "opengl";
    const std::string pack = CheckerTitlePack(work).string();
    LiveLog log(work / "f.log");
    // Mesa's OpenGL driver is unloaded at exit with allocations of its own still held, which
    // LeakSanitizer can then name by no module: leaks are looked for in the surface path's run.
    Background show(
        Env() + (renderer ? "SDL_RENDER_DRIVER=opengl ASAN_OPTIONS=detect_leaks=0 " : "") +
        ORV_SHOW86 + " --data " + pack + " --no-settings --seed 1 /SB --scale 1 --present-log " +
        log.Path().string() + " >/dev/null 2>" + (work / "stderr.txt").string());
    ASSERT_TRUE(WaitFor([&] { return LastLoggedFrame(log) >= 0 && viewer.Find(); }, 20))
        << ReadFile(work / "stderr.txt");
    const std::string text = log.Text(), path = text.substr(text.find(" path ") + 6,
                                                            text.find('\n', text.find(" path ")) -
                                                                text.find(" path ") - 6);
    if (renderer && path.rfind("SDL renderer opengl", 0) != 0)
        GTEST_SKIP() << "no OpenGL renderer here: " << path;
    Checker m;
    auto measure = [&] { return MeasureChecker(x.display, WindowGeometry(viewer), m); };
    // The title at its full brightness (the fade done: white pixels), then paused. The rows
    // and columns measured cross 160 white pixels of mode 13h each, 100 down.
    // (Narrower than the frame's 640 dots, as integer is in a window under 800 rows, each
    // screen pixel mixes the two nearest dots, and the pixels are measured down only.)
    auto checkerboard = [&] {
        return measure() && (m.w < 640 || m.widths.size() == 3 * 160) &&
               m.heights.size() == 3 * 100 && !m.fullRows.empty();
    };
    ASSERT_TRUE(WaitFor(checkerboard, 40)) << "no checkerboard on the screen";
    viewer.Key("Pause");
    ASSERT_TRUE(viewer.TitleSays("paused")) << viewer.Title();
    viewer.Run("windowmove --sync " + viewer.window + " 0 0"); // room for the largest

    const Scaling kOrder[] = {Scaling::Integer, Scaling::Nearest, Scaling::Sharp}; // F5's
    for (const std::pair<int, int>& size :
         {std::pair{1280, 960}, {1000, 600}, {800, 700}, {1500, 1000}}) {
        const int width = size.first, height = size.second; // (a lambda below takes them)
        viewer.Run("windowsize --sync " + viewer.window + " " + std::to_string(width) + " " +
                   std::to_string(height));
        for (const Scaling mode : kOrder) {
            const std::string name(host::ScalingName(mode));
            const std::string where = name + " in " + std::to_string(width) + "x" +
                                      std::to_string(height) + " (" + path + ")";
            viewer.Key("F5"); // the title says so once the picture is drawn anew
            ASSERT_TRUE(viewer.TitleSays("scaling " + name)) << viewer.Title();
            ASSERT_TRUE(WaitFor(
                [&] {
                    const Geometry g = WindowGeometry(viewer);
                    return g.width == width && g.height == height && checkerboard();
                },
                5))
                << where << ": " << m.w << "x" << m.h << " at " << m.x << "," << m.y << ", "
                << m.widths.size() << " pixels across, " << m.heights.size() << " down";
            EXPECT_NEAR(m.w, m.h * 4.0 / 3.0, 1.0) << where << ": " << m.w << "x" << m.h;
            EXPECT_LE(std::abs(2 * m.x + m.w - width), 1) << where;
            EXPECT_LE(std::abs(2 * m.y + m.h - height), 1) << where;
            for (const std::vector<double>* sizes : {&m.widths, &m.heights}) {
                if (sizes == &m.widths && m.w < 640)
                    continue;
                const auto [lo, hi] = std::minmax_element(sizes->begin(), sizes->end());
                EXPECT_LE(*hi - *lo, 1.0) << where;
                if (mode != Scaling::Nearest)
                    continue;
                for (const double size : *sizes) {
                    EXPECT_EQ(size, std::round(size)) << where << ": a blended pixel";
                }
            }
            if (mode == Scaling::Sharp) {
                EXPECT_TRUE(m.w == width || m.h == height) << where << ": " << m.w << "x" << m.h;
            }
            if (mode == Scaling::Integer) {
                ASSERT_EQ(m.h % 400, 0) << where << ": " << m.h << " rows";
                for (const int rows : m.fullRows)
                    EXPECT_EQ(rows, m.h / 200) << where;
                EXPECT_FALSE(m.partRows) << where << ": a blended row";
                EXPECT_TRUE(m.h + 400 > height || (m.h + 400) * 4 > width * 3) << where;
            }
        }
    }

    // The CRT look: in integer at 1280x960 (two rows a display line), the lower row of each
    // darker by half; in sharp (2.4 rows a line), each white line of mode 13h (two display
    // lines) with a row well below its brightest. The rows of each white line of mode 13h:
    auto lineRows = [&](const std::vector<double>& column, int line) {
        const double perLine = m.h / 200.0;
        std::vector<double> rows;
        for (int y = static_cast<int>(std::ceil(line * perLine)); y + 1 <= (line + 1) * perLine;
             ++y)
            rows.push_back(column[static_cast<size_t>(y)]);
        const bool white = !rows.empty() && rows[rows.size() / 2] > 0.5; // else black, or glow
        return white ? rows : std::vector<double>();
    };
    viewer.Run("windowsize --sync " + viewer.window + " 1280 960");
    viewer.Key("F6");
    ASSERT_TRUE(viewer.TitleSays("CRT look on")) << viewer.Title();
    viewer.Key("F5");
    ASSERT_TRUE(viewer.TitleSays("scaling integer")) << viewer.Title();
    ASSERT_TRUE(WaitFor([&] { return measure() && m.h == 800; }, 5)) << m.h;
    int lines = 0;
    for (const std::vector<double>& column : m.columns)
        for (int line = 0; line < 200; ++line)
            if (const std::vector<double> rows = lineRows(column, line); !rows.empty()) {
                ++lines;
                ASSERT_EQ(rows.size(), 4u);
                EXPECT_GE(rows[0], 0.75) << "line " << line;
                EXPECT_NEAR(rows[1], rows[0] / 2, 0.05) << "line " << line;
                EXPECT_NEAR(rows[2], rows[0], 0.05) << "line " << line;
                EXPECT_NEAR(rows[3], rows[2] / 2, 0.05) << "line " << line;
            }
    EXPECT_EQ(lines, 3 * 100);
    // F12: the picture as the window shows it, the CRT look included, without the borders.
    const fs::path shot = PressF12();
    ASSERT_FALSE(shot.empty()) << viewer.Title();
    std::vector<uint32_t> png, screen;
    int pw = 0, ph = 0, sw = 0, sh = 0;
    ASSERT_TRUE(host::ReadPngRgb(shot.string(), png, pw, ph));
    EXPECT_EQ(pw, m.w);
    EXPECT_EQ(ph, m.h);
    if (!renderer && pw == m.w && ph == m.h && Screenshot(x.display, screen, sw, sh)) {
        const Geometry g = WindowGeometry(viewer);
        size_t differ = 0;
        for (int y = 0; y < ph; ++y)
            for (int xx = 0; xx < pw; ++xx)
                differ += (png[static_cast<size_t>(y) * pw + xx] & 0xFFFFFF) !=
                          screen[static_cast<size_t>(g.y + m.y + y) * sw + g.x + m.x + xx];
        EXPECT_EQ(differ, 0u) << "the screenshot is not what the window shows";
    }
    viewer.Key("F5");
    viewer.Key("F5");
    ASSERT_TRUE(viewer.TitleSays("scaling sharp")) << viewer.Title();
    ASSERT_TRUE(WaitFor([&] { return measure() && m.h == 960; }, 5)) << m.h;
    lines = 0;
    for (const std::vector<double>& column : m.columns)
        for (int line = 0; line < 200; ++line)
            if (const std::vector<double> rows = lineRows(column, line); !rows.empty()) {
                ++lines;
                EXPECT_LE(*std::min_element(rows.begin(), rows.end()) * 5,
                          *std::max_element(rows.begin(), rows.end()) * 4)
                    << "no darker gap in line " << line;
            }
    EXPECT_EQ(lines, 3 * 100);
    EXPECT_EQ(show.Stop(), 143) << ReadFile(work / "stderr.txt");
}

INSTANTIATE_TEST_SUITE_P(Paths, WindowPicture, ::testing::Values("surface", "opengl"),
                         [](const auto& info) { return info.param; });

// Fast forward (F8 held) runs time several times its pace with the sound off, and back; paused,
// F7 lets one frame pass at a time; and the run saved meanwhile repeats headless exactly, the
// same frames and the same sound. The window, drawn frame after frame only where the bobs
// changed it, shows at the end the whole frame scaled, and F12 writes just that.
TEST_F(Window, FastForwardAndFrameStepKeepTheRunExact) {
    const fs::path saved = work / "saved.txt";
    std::string shots;
    for (const int f : {1300, 1400})
        shots += " --shot " + std::to_string(f) + ":" +
                 (work / ("w" + std::to_string(f) + ".png")).string();
    LiveLog log(work / "frames.log");
    Background show(Env() + ORV_SHOW86 + " /SB --part 2 --frames 1400 --save-script " +
                    saved.string() + " --wav " + (work / "w.wav").string() + " --present-log " +
                    log.Path().string() + shots + " >/dev/null 2>" +
                    (work / "stderr.txt").string());
    ASSERT_TRUE(WaitFor([&] { return LastLoggedFrame(log) >= 100 && viewer.Find(); }, 20));
    viewer.Run("windowmove --sync " + viewer.window + " 0 0");
    viewer.Run("windowsize --sync " + viewer.window + " 1280 960"); // F12's own size
    auto framesIn = [&](int ms) {
        const long long from = LastLoggedFrame(log);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return LastLoggedFrame(log) - from;
    };
    const long long paced = framesIn(1000);
    viewer.Run("windowfocus --sync " + viewer.window);
    viewer.Run("keydown F8");
    EXPECT_TRUE(viewer.TitleSays("fast forward: up to 8x, sound off")) << viewer.Title();
    const size_t soundFrom = ReadFile(work / "device.raw").size() / 4;
    const long long fast = framesIn(1500);
    const std::string device = ReadFile(work / "device.raw");
    viewer.Run("keyup F8");
    EXPECT_TRUE(viewer.TitleDropped("fast forward")) << viewer.Title();
    EXPECT_GT(fast, 3 * paced) << paced << " frames a second at the pace, " << fast
                               << " in 1.5 s of fast forward";
    EXPECT_EQ(MaxLevel(device, soundFrom + 2205, device.size() / 4), 0) << "sound played";
    EXPECT_LT(framesIn(1000), 2 * paced) << "still fast";

    viewer.Key("Pause");
    ASSERT_TRUE(viewer.TitleSays("paused at frame ")) << viewer.Title();
    const std::string title = viewer.Title();
    const long long at = std::atoll(title.c_str() + title.find("paused at frame ") + 16);
    for (long long step = 1; step <= 2; ++step) {
        viewer.Key("F7");
        EXPECT_TRUE(viewer.TitleSays("paused at frame " + std::to_string(at + step) + ":"))
            << viewer.Title();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(LastLoggedFrame(log), at + 2);
    const fs::path shot = PressF12();
    ASSERT_FALSE(shot.empty()) << viewer.Title();
    std::vector<uint32_t> png, screen;
    int pw = 0, ph = 0, sw = 0, sh = 0;
    ASSERT_TRUE(host::ReadPngRgb(shot.string(), png, pw, ph));
    ASSERT_TRUE(Screenshot(x.display, screen, sw, sh));
    ASSERT_TRUE(pw == 1280 && ph == 960 && sw >= 1280 && sh >= 960) << pw << "x" << ph;
    size_t differ = 0;
    for (int y = 0; y < ph; ++y)
        for (int xx = 0; xx < pw; ++xx)
            differ += (png[static_cast<size_t>(y) * pw + xx] & 0xFFFFFF) !=
                      screen[static_cast<size_t>(y) * sw + xx];
    EXPECT_EQ(differ, 0u) << "the screenshot is not what the window shows";
    viewer.Key("Pause");
    ASSERT_TRUE(WaitFor([&] { return !show.Running(); }, 30));
    ASSERT_EQ(show.Stop(), 0) << ReadFile(work / "stderr.txt");
    std::istringstream lines(log.Text());
    int passedOver = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string frame, due, start, end, shown;
        if (line[0] != '#' && fields >> frame >> due >> start >> end >> shown)
            passedOver += shown == "4";
    }
    EXPECT_GT(passedOver, 100) << "fast forward showed every frame";

    std::string headlessShots =
        " --shot " + std::to_string(at + 2) + ":" + (work / "paused.png").string();
    for (const int f : {1300, 1400})
        headlessShots += " --shot " + std::to_string(f) + ":" +
                         (work / ("h" + std::to_string(f) + ".png")).string();
    ASSERT_EQ(
        std::system((std::string(ORV_SHOW86) + " --headless --script " + saved.string() +
                     " --wav " + (work / "h.wav").string() + headlessShots + " >/dev/null 2>&1")
                        .c_str()),
        0);
    ExpectTheSameRun(work, {1300, 1400});
    // The frame the window was paused at, scaled whole (sharp, 1280x960), is what it showed.
    std::vector<uint32_t> frame;
    int fw = 0, fh = 0;
    ASSERT_TRUE(host::ReadPngArgb((work / "paused.png").string(), frame, fw, fh));
    host::FrameScaler scaler;
    scaler.Prepare(Scaling::Sharp, false, fw, fh, 1280, 960);
    std::vector<uint32_t> whole(1280 * 960);
    scaler.Scale(frame.data(), whole.data(), 1280 * 4);
    differ = 0;
    for (int y = 0; y < 960; ++y)
        for (int xx = 0; xx < 1280; ++xx)
            differ += whole[static_cast<size_t>(y) * 1280 + xx] !=
                      screen[static_cast<size_t>(y) * sw + xx];
    EXPECT_EQ(differ, 0u) << "the window does not show the whole frame it was paused at";
}

// Without a sound device the demo runs silent, and the title bar says so, also when a volume
// key is pressed.
TEST_F(Window, WithoutASoundDeviceTheTitleSaysSo) {
    Background show(Env() + "SDL_AUDIODRIVER=none-here " + ORV_SHOW86 +
                    " --no-settings /SB --seed 1 --part 2 >/dev/null 2>" +
                    (work / "stderr.txt").string());
    ASSERT_TRUE(WaitFor([&] { return viewer.Find(); }, 20)) << ReadFile(work / "stderr.txt");
    EXPECT_TRUE(viewer.TitleSays("no sound device")) << viewer.Title();
    viewer.Key("F10");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_NE(viewer.Title().find("no sound device"), std::string::npos) << viewer.Title();
    EXPECT_EQ(viewer.Title().find("sound 90 %"), std::string::npos) << viewer.Title();
    EXPECT_EQ(show.Stop(), 143);
}

// Two monitors side by side, the second smaller (Xorg's dummy driver: Xvfb shows each screen
// on a monitor of its own at 0,0), under a window manager. --display 1 opens the window there,
// --scale cut to fit it and told; Alt+Enter fills that monitor. A window moved onto the second
// monitor goes fullscreen there too, and the next run opens there, fullscreen, as kept.
TEST(WindowOnTwoMonitors, AltEnterFillsTheMonitorTheWindowIsOn) {
    if (!Have("xdotool") || !Have("openbox"))
        GTEST_SKIP() << "xdotool or openbox is not installed";
    const fs::path work = fs::temp_directory_path() / ("orv-monitors-" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "home/.config");
    XServer x;
    if (!x.StartWithMonitors(work / "x", {{0, 0, 1280, 1024}, {1280, 0, 1024, 768}}))
        GTEST_SKIP() << "no X server with two monitors here: it takes Xorg with its dummy driver "
                        "and xrandr, as root";
    WindowManager wm;
    if (!wm.Start(x.display, work / "home"))
        GTEST_SKIP() << "openbox did not start";
    const std::string env = "DISPLAY=" + x.display + " HOME=" + (work / "home").string() +
                            " XDG_CONFIG_HOME=" + (work / "home/.config").string() +
                            " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " + LeakSuppressions(work);
    const fs::path errors = work / "stderr.txt";
    const std::string run = env + ORV_SHOW86 + " /SB --seed 1 --part 2 ";
    Viewer viewer{x.display, ""};
    auto fills = [&](const Geometry& m) {
        return WaitFor(
            [&] {
                const Geometry g = WindowGeometry(viewer);
                return g.x == m.x && g.y == m.y && g.width == m.width && g.height == m.height;
            },
            10);
    };
    const Geometry second{1280, 0, 1024, 768};
    {
        Background show(run + "--no-settings --display 1 --scale 3 >/dev/null 2>" +
                        errors.string());
        ASSERT_TRUE(WaitFor([&] { return viewer.Find() && viewer.TitleSays("F12", 0); }, 20))
            << ReadFile(errors);
        EXPECT_NE(ReadFile(errors).find("--scale 3 makes a 1920x1440 window, larger than display "
                                        "1's 1024x768 free: --scale 1 instead"),
                  std::string::npos)
            << ReadFile(errors);
        const Geometry g = WindowGeometry(viewer);
        EXPECT_TRUE(g.x >= 1280 && g.x + g.width <= 2304 && g.width == 640)
            << g.x << " " << g.width;
        viewer.Key("alt+Return");
        EXPECT_TRUE(fills(second)) << WindowGeometry(viewer).x;
        EXPECT_EQ(show.Stop(), 143) << ReadFile(errors);
    }
    {
        Background show(run + "--scale 1 >/dev/null 2>" + errors.string());
        ASSERT_TRUE(WaitFor([&] { return viewer.Find() && viewer.TitleSays("F12", 0); }, 20))
            << ReadFile(errors);
        EXPECT_LE(WindowGeometry(viewer).x + 640, 1280) << "not on the first monitor";
        std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the window placed
        viewer.Run("windowmove --sync " + viewer.window + " 1400 100");
        ASSERT_TRUE(WaitFor([&] { return WindowGeometry(viewer).x >= 1280; }, 5));
        viewer.Key("alt+Return");
        EXPECT_TRUE(fills(second)) << WindowGeometry(viewer).x;
        EXPECT_EQ(show.Stop(), 143) << ReadFile(errors);
    }
    const std::string kept = ReadFile(work / "home/.config/orvelande/show86.conf");
    EXPECT_NE(kept.find("fullscreen = true\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("display = 1\n"), std::string::npos) << kept;
    {
        Background show(run + ">/dev/null 2>" + errors.string());
        ASSERT_TRUE(WaitFor([&] { return viewer.Find() && viewer.TitleSays("F12", 0); }, 20))
            << ReadFile(errors);
        const bool filled = fills(second);
        const Geometry g = WindowGeometry(viewer);
        EXPECT_TRUE(filled) << g.x << "," << g.y << " " << g.width << "x" << g.height << "\n"
                            << kept << ReadFile(errors);
        EXPECT_EQ(show.Stop(), 143) << ReadFile(errors);
    }
    wm.Stop();
    x.Stop();
    fs::remove_all(work);
}

} // namespace
