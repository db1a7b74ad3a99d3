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
