#include "tools/servers/servers.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace servers {

namespace fs = std::filesystem;

namespace {

void StopProcess(pid_t& pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

} // namespace

bool Have(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The X server writes the display number it took to the descriptor of -displayfd once it
// listens: a free number found by the server itself, so that no other server's display is
// ever taken for ours.
bool XServer::Start(const std::string& screen, const std::vector<std::string>& extra) {
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::freopen("/dev/null", "w", stderr);
        std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                         "-screen",   "0",          screen,
                                         "-nolisten", "tcp"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    // A busy machine may take a while to start the server: up to 30 s.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pid > 0 && std::chrono::steady_clock::now() < until) {
        pollfd in{fds[0], POLLIN, 0};
        if (poll(&in, 1, 200) <= 0)
            continue;
        char buffer[16];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break; // the server ended before it said its display
        number.append(buffer, static_cast<size_t>(n));
        if (number.find('\n') != std::string::npos)
            break;
    }
    close(fds[0]);
    const size_t end = number.find('\n');
    if (end == std::string::npos || end == 0) {
        Stop();
        return false;
    }
    display = ":" + number.substr(0, end);
    return true;
}

void XServer::Stop() { StopProcess(pid); }

XServer::~XServer() { Stop(); }

bool PulseServer::Start(const fs::path& folder) {
    if (!Have("pulseaudio"))
        return false;
    dir = folder;
    std::error_code ec;
    fs::create_directories(dir, ec);
    pid = fork();
    if (pid == 0) {
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        setenv("HOME", dir.c_str(), 1);
        std::freopen("/dev/null", "w", stderr);
        const std::string nullSink = "module-null-sink sink_name=" + sink;
        const std::string socket =
            "module-native-protocol-unix socket=" + (dir / "native").string() + " auth-anonymous=1";
        execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
               "--disallow-exit", "-L", nullSink.c_str(), "-L", socket.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (fs::exists(dir / "native", ec))
            return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return false;
        }
    }
    Stop();
    return false;
}

std::string PulseServer::Address() const { return "unix:" + (dir / "native").string(); }

void PulseServer::Stop() { StopProcess(pid); }

PulseServer::~PulseServer() { Stop(); }

} // namespace servers
