/*
 * Runs an X server, a window manager and a sound server as child processes and tells the caller
 * when each is ready for use. Every start forks, execs the program and then watches for a sign of
 * life: a display number on a pipe, a property on the root window or a socket file. If the sign
 * does not come, the child is stopped and the start returns false. The process id is the state
 * that ties start, stop and destructor together, with -1 for no child. A window manager needs the
 * display of an X server already started; the sound server depends on neither.
 */
#include "tools/servers/servers.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace servers {

namespace fs = std::filesystem;

namespace {

// The guard matters: kill with 0 would signal our whole process group, and with -1 every process
// we may signal. waitpid blocks until the child is gone and leaves no zombie, and setting -1 makes
// a second call do nothing.
void StopProcess(pid_t& pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// The steady clock keeps the limit right when the system time is changed. The last call after the
// loop catches a condition that came true during the final sleep, and gives a limit of zero one
// try.
bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// Starts the X server `args` with "-displayfd FD": it writes the display number it took to the
// descriptor once it listens, a free number found by the server itself, so that no other
// server's display is ever taken for ours.
bool StartX(std::vector<std::string> args, pid_t& pid, std::string& display) {
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    // Goes in right behind the program name, so `args` must hold at least that. The child inherits
    // the pipe's descriptor under the same number.
    args.insert(args.begin() + 1, {"-displayfd", std::to_string(fds[1])});
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::freopen("/dev/null", "w", stderr);
        // execvp wants writable pointers ending in a null; they point into `args`, which lives
        // until the exec.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when the exec failed. _exit skips the exit handlers and buffered output
        // copied from the parent, and ends the child, which closes the pipe and lets the parent
        // stop waiting.
        _exit(127);
    }
    // While the parent held its own write end open, read would never report the end of a server
    // that died.
    close(fds[1]);
    std::string number;
    // A busy machine may take a while to start the server: up to 30 s.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // A failed fork leaves pid at -1 and skips the loop. The 200 ms poll returns often enough for
    // the deadline to be noticed.
    while (pid > 0 && std::chrono::steady_clock::now() < until) {
        pollfd in{fds[0], POLLIN, 0};
        if (poll(&in, 1, 200) <= 0)
            continue;
        char buffer[16];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break; // the server ended before it said its display
        // The number may come in pieces, such as "1" and then "2\n"; only the newline shows that
        // it is complete.
        number.append(buffer, static_cast<size_t>(n));
        if (number.find('\n') != std::string::npos)
            break;
    }
    close(fds[0]);
    const size_t end = number.find('\n');
    // No newline means the server died or the time ran out. Otherwise "12\n" becomes the display
    // ":12".
    if (end == std::string::npos || end == 0) {
        StopProcess(pid);
        return false;
    }
    display = ":" + number.substr(0, end);
    return true;
}

} // namespace

// The name goes to the shell as it stands, so pass a plain program name.
bool Have(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

bool XServer::Start(const std::string& screen, const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"Xvfb", "-screen", "0", screen, "-nolisten", "tcp"};
    args.insert(args.end(), extra.begin(), extra.end());
    return StartX(args, pid, display);
}

// The dummy driver offers sixteen outputs, DUMMY0 to DUMMY15, the first one on: each monitor
// gets the next output, a mode of its size (timings for 60 Hz; nothing checks them) and its
// place. No input device is taken from this computer, and no virtual console is switched.
bool XServer::StartWithMonitors(const fs::path& folder, const std::vector<Monitor>& monitors) {
    if (!Have("Xorg") || !Have("xrandr") || monitors.empty())
        return false;
    // The screen is the smallest one from 0,0 that holds every monitor: 1920 x 1080 at 0,0 and
    // 1280 x 1024 at 1920,0 give 3200 x 1080.
    int width = 0, height = 0;
    for (const Monitor& m : monitors) {
        width = std::max(width, m.x + m.width);
        height = std::max(height, m.y + m.height);
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path config = folder / "xorg.conf";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the server reads it. VideoRam is in KiB at 4 bytes a pixel with 4096 to spare: 3200 x
    // 1080 gives 13500 + 4096 = 17596.
    std::ofstream(config) << "Section \"ServerFlags\"\n"
                             "  Option \"AutoAddDevices\" \"false\"\n"
                             "  Option \"AutoEnableDevices\" \"false\"\n"
                             "  Option \"DontVTSwitch\" \"true\"\n"
                             "EndSection\n"
                             "Section \"Device\"\n"
                             "  Identifier \"dummy\"\n"
                             "  Driver \"dummy\"\n"
                             "  VideoRam "
                          << (width * height * 4 / 1024 + 4096)
                          << "\nEndSection\n"
                             "Section \"Screen\"\n"
                             "  Identifier \"screen\"\n"
                             "  Device \"dummy\"\n"
                             "  DefaultDepth 24\n"
                             "  SubSection \"Display\"\n"
                             "    Depth 24\n"
                             "    Virtual "
                          << width << " " << height
                          << "\n  EndSubSection\n"
                             "EndSection\n";
    if (!StartX({"Xorg", "-config", config.string(), "-logfile", (folder / "Xorg.log").string(),
                 "-noreset", "-nolisten", "tcp", "-sharevts", "-novtswitch"},
                pid, display))
        return false;
    // Sets the display for each command alone and leaves this process's environment as it was.
    const std::string xrandr = "DISPLAY=" + display + " xrandr ";
    std::string outputs;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const Monitor& m = monitors[i];
        const std::string size = std::to_string(m.width) + "x" + std::to_string(m.height);
        // The index keeps the names apart when two monitors have the same size, as a mode name can
        // be made only once.
        const std::string mode = size + "_orv" + std::to_string(i);
        // 1920 x 1080 becomes 2080 x 1110 with its blanking, and at 60 Hz a pixel clock of 138.53
        // MHz.
        const int htotal = m.width + 160, vtotal = m.height + 30;
        char timings[160];
        std::snprintf(timings, sizeof timings, "%.2f %d %d %d %d %d %d %d %d",
                      htotal * vtotal * 60 / 1e6, m.width, m.width + 16, m.width + 48, htotal,
                      m.height, m.height + 3, m.height + 6, vtotal);
        const std::string output = "DUMMY" + std::to_string(i);
        if (std::system((xrandr + "--newmode " + mode + " " + timings + " >/dev/null 2>&1 && " +
                         xrandr + "--addmode " + output + " " + mode + " >/dev/null 2>&1")
                            .c_str()) != 0) {
            Stop();
            return false;
        }
        // Collected here and applied by one xrandr call after the loop, when all the modes exist.
        outputs += " --output " + output + " --mode " + mode + " --pos " + std::to_string(m.x) +
                   "x" + std::to_string(m.y);
    }
    const std::string listed = "Monitors: " + std::to_string(monitors.size());
    // The call's success is not enough: the server also has to list the expected number of
    // monitors within 10 seconds.
    if (std::system((xrandr + "--fb " + std::to_string(width) + "x" + std::to_string(height) +
                     outputs + " >/dev/null 2>&1")
                        .c_str()) != 0 ||
        !WaitFor([&] { return CommandOutput(xrandr + "--listmonitors").rfind(listed, 0) == 0; },
                 std::chrono::seconds(10))) {
        Stop();
        return false;
    }
    return true;
}

void XServer::Stop() { StopProcess(pid); }

XServer::~XServer() { Stop(); }

bool WindowManager::Start(const std::string& display, const fs::path& home) {
    if (!Have("openbox") || !Have("xprop"))
        return false;
    pid = fork();
    // The variables are set in the child only. HOME and the config folder point into `home`, so
    // the user's own settings are not read from there.
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    // A window manager that follows the EWMH standard sets this property on the root window; xprop
    // prints a window id once it is there.
    const std::string check =
        "DISPLAY=" + display + " xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null";
    if (WaitFor([&] { return CommandOutput(check).find("window id") != std::string::npos; },
                std::chrono::seconds(30)))
        return true;
    Stop();
    return false;
}

void WindowManager::Stop() { StopProcess(pid); }

WindowManager::~WindowManager() { Stop(); }

bool PulseServer::Start(const fs::path& folder) {
    if (!Have("pulseaudio"))
        return false;
    // Address builds on this folder, so it is valid only after a start has set it.
    dir = folder;
    std::error_code ec;
    fs::create_directories(dir, ec);
    pid = fork();
    if (pid == 0) {
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        setenv("HOME", dir.c_str(), 1);
        std::freopen("/dev/null", "w", stderr);
        // A null sink takes sound without any sound card.
        const std::string nullSink = "module-null-sink sink_name=" + sink;
        const std::string socket =
            "module-native-protocol-unix socket=" + (dir / "native").string() + " auth-anonymous=1";
        // -n skips the default script, so only the two modules named here are loaded at start.
        // --daemonize=no keeps the server in the process we forked, the one `pid` names.
        execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
               "--disallow-exit", "-L", nullSink.c_str(), "-L", socket.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // Not WaitFor, because this loop also has to notice a server that ends early, instead of
    // waiting out the 30 seconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (fs::exists(dir / "native", ec))
            return true;
        int status = 0;
        // A match means the child has ended and is reaped. Its number may be given to another
        // process, so it is forgotten here and Stop will not signal it.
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

// Returns standard output only and drops the exit code. A command that cannot be run gives an
// empty string, which the waiting callers read as not ready yet.
std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

} // namespace servers
