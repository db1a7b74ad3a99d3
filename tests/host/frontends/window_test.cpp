// The window host in a real window: an X server of its own (Xvfb, on the display it picks),
// SDL's X11 video driver and a silent audio driver. The window shows the headless host's frames for
// the same input, keeps a 4:3 picture when the window is resized, answers the viewer's keys (driven
// by xdotool), and saves the input of a watched run so that the headless host repeats it.
#include <gtest/gtest.h>

#include <chrono>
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
#include "tools/servers/servers.h"

namespace {

namespace fs = std::filesystem;

using servers::Have;
using servers::XServer;

// The root window of the X server as 0xRRGGBB pixels, through xwd's ZPixmap dump.
bool Screenshot(const std::string& display, std::vector<uint32_t>& px, int& w, int& h) {
    const std::string command = "xwd -silent -root -display " + display;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    std::string data;
    char buffer[65536];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        data.append(buffer, n);
    pclose(pipe);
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

// A content pack whose title picture is all white, so that the picture's edges show on the
// screen of the X server for the 501 frames the title is held.
fs::path WhiteTitlePack(const fs::path& work) {
    fs::path pack = work / "data";
    fs::copy(ORV_DATA_DIR, pack, fs::copy_options::recursive);
    std::vector<char> title(64769, 0);
    for (int i = 0; i < 768; ++i)
        title[1 + i] = 63;
    std::ofstream(pack / "Title.TAC", std::ios::binary)
        .write(title.data(), static_cast<std::streamsize>(title.size()));
    return pack;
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

// The output of a shell command.
std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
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
        return Output("DISPLAY=" + display + " xdotool " + args + " 2>/dev/null");
    }
    bool Find() {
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

// Stereo 16-bit frames of the device output that SDL's disk driver wrote, from `from` on.
int MaxLevel(const std::string& raw, size_t fromFrame, size_t toFrame) {
    int level = 0;
    for (size_t i = fromFrame * 4; i + 1 < raw.size() && i < toFrame * 4; i += 2)
        level =
            std::max(level, std::abs(static_cast<int16_t>(static_cast<uint8_t>(raw[i]) |
                                                          static_cast<uint8_t>(raw[i + 1]) << 8)));
    return level;
}

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Have("Xvfb") || !Have("xwd") || !Have("xdotool"))
            GTEST_SKIP()
                << "Xvfb, xwd or xdotool is not installed: no X server to open a window on";
        if (!x.Start())
            GTEST_SKIP() << "Xvfb could not start here";
        work = fs::temp_directory_path() /
               ("orv-window-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(work);
        fs::create_directories(work / "home/.config");
        std::ofstream(work / "home/.config/user-dirs.dirs")
            << "XDG_PICTURES_DIR=\"" << (work / "pictures").string() << "\"\n";
        viewer.display = x.display;
        // Under LeakSanitizer: what D-Bus keeps for the life of the process (SDL talks to the
        // session bus for the screen saver and input methods) is not ours.
        std::ofstream(work / "lsan.supp") << "leak:libdbus-1.so\n";
    }
    void TearDown() override { fs::remove_all(work); }
    // The environment of a window run: this X server, a home of its own, the device output
    // into a file.
    std::string Env() const {
        return "DISPLAY=" + x.display + " HOME=" + (work / "home").string() +
               " XDG_CONFIG_HOME=" + (work / "home/.config").string() +
               " XDG_DATA_HOME=" + (work / "home/.local/share").string() +
               " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" +
               (work / "device.raw").string() +
               " LSAN_OPTIONS=suppressions=" + (work / "lsan.supp").string() + " ";
    }
    XServer x;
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
        EXPECT_NE(Output("DISPLAY=" + x.display + " xprop -id " + viewer.window + " _NET_WM_ICON")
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

    // SIGTERM ends the run as --frames does, every output finished, with 128 + its number.
    EXPECT_EQ(show.Stop(), 143) << ReadFile(work / "stderr.txt");
}

// --integer-scale: the white title picture (640x400) shown 1x1 in a 640x480 window, with black
// bars above and below, instead of stretched to 4:3.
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
    EXPECT_EQ(x1 - x0 + 1, 640);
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
    for (const int f : {400, 1000, 1500}) {
        std::vector<uint32_t> a, b;
        int aw = 0, ah = 0, bw = 0, bh = 0;
        ASSERT_TRUE(
            host::ReadPngRgb((work / ("w" + std::to_string(f) + ".png")).string(), a, aw, ah));
        ASSERT_TRUE(
            host::ReadPngRgb((work / ("h" + std::to_string(f) + ".png")).string(), b, bw, bh));
        EXPECT_TRUE(a == b) << "frame " << f << " differs";
    }
    EXPECT_EQ(ReadFile(work / "w.wav"), ReadFile(work / "h.wav")) << "the sound differs";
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
    const std::string env = "DISPLAY=" + x.display + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ";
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

} // namespace
