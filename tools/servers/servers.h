// Servers that a test or a bench starts for itself and talks to alone: an X server (Xvfb)
// that picks a free display itself and says which (-displayfd), and a PulseAudio server with
// a null sink, its socket in a folder of the caller's. Neither ever reaches a server it did not
// start, so that runs beside other X servers and other test runs cannot meet.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace servers {

// True when `program` is on the PATH.
bool Have(const char* program);

// What a shell command writes to its standard output (empty when it cannot be run).
std::string CommandOutput(const std::string& command);

// One monitor of a desktop of several: its place and size in the X screen.
struct Monitor {
    int x = 0, y = 0, width = 0, height = 0;
};

struct XServer {
    pid_t pid = -1;
    std::string display; // ":N", as the server chose it

    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer();

    // Starts Xvfb with one screen of `screen` ("1280x960x24") and the extra arguments (more
    // screens, +xinerama); true once the server accepts connections on the display it chose.
    bool Start(const std::string& screen = "1280x960x24",
               const std::vector<std::string>& extra = {});
    // Starts an X server whose one screen is shown on several monitors side by side, as RandR
    // lists them to a program (Xvfb has one monitor a screen, and places every screen of a
    // Xinerama desktop at 0,0): Xorg with its dummy driver, its configuration and log in
    // `folder`, the monitors then set up with xrandr. Xorg runs for root (or a console user)
    // only; false where it cannot start, or when xrandr is missing.
    bool StartWithMonitors(const std::filesystem::path& folder,
                           const std::vector<Monitor>& monitors);
    void Stop();
};

// A window manager (openbox) on a display, for what only one does: decorate and place the
// windows, grant fullscreen, keep the work area. Its home is the caller's folder, so that no
// settings of the user's are read.
struct WindowManager {
    pid_t pid = -1;

    WindowManager() = default;
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    ~WindowManager();

    // True once it manages the display (it has set _NET_SUPPORTING_WM_CHECK on the root).
    bool Start(const std::string& display, const std::filesystem::path& home);
    void Stop();
};

struct PulseServer {
    pid_t pid = -1;
    std::filesystem::path dir; // its runtime folder; the socket is dir/native
    std::string sink = "bench";

    PulseServer() = default;
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;
    ~PulseServer();

    // Starts pulseaudio with a null sink named `sink` (timed by the clock, as a sound card
    // is) and its socket in `folder`; true once the socket is there.
    bool Start(const std::filesystem::path& folder);
    // "unix:DIR/native": the value of PULSE_SERVER for its clients.
    std::string Address() const;
    void Stop();
};

} // namespace servers
