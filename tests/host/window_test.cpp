// The window host in a real window: an X server of its own (Xvfb), SDL's X11 video driver and
// a silent audio driver. The window shows the headless host's frames for the same input, and
// keeps a 4:3 picture when the window is resized.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "host/png_writer.h"

namespace {

namespace fs = std::filesystem;

bool Have(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// An Xvfb on a display of its own for the test's lifetime.
struct XServer {
    pid_t pid = -1;
    std::string display;
    bool Start() {
        for (int n = 90 + getpid() % 50; n < 200; ++n) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
                fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                continue;
            display = ":" + std::to_string(n);
            pid = fork();
            if (pid == 0) {
                freopen("/dev/null", "w", stderr);
                execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1280x960x24", "-nolisten",
                       "tcp", static_cast<char*>(nullptr));
                _exit(127);
            }
            for (int i = 0; i < 50; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)))
                    return true;
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) == pid)
                    break;
            }
            return false;
        }
        return false;
    }
    ~XServer() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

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
