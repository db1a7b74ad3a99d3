#include "host/run/stop_signals.h"

#include <cerrno>
#include <csignal>

namespace host {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What a signal handler may touch.
volatile std::sig_atomic_t gStopSignal = 0;
void (*volatile gRestore)() = nullptr;

void OnStopSignal(int signal) {
    if (gStopSignal == 0) {
        gStopSignal = signal;
        return;
    }
    // Asked again: the program is not coming to a frame. The process ends now, as the signal
    // ends it, with the terminal given back.
    const int saved = errno;
    if (void (*restore)() = gRestore)
        restore();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    errno = saved;
}

} // namespace

void InstallStopSignals() {
    gStopSignal = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kStopSignals)
        sigaction(signal, &action, nullptr);
    // A write into a pipe whose reader is gone is that output's failure, told and handled as
    // such (the other outputs finished), not the process's silent end.
    std::signal(SIGPIPE, SIG_IGN);
    // Likewise a file size limit (ulimit -f): the write fails with EFBIG, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
}

int StopSignal() { return gStopSignal; }

std::string StopReason(int signal, unsigned long long frame) {
    const char* what = signal == SIGINT    ? "interrupted (SIGINT, Ctrl+C)"
                       : signal == SIGTERM ? "terminated (SIGTERM)"
                       : signal == SIGHUP  ? "the terminal hung up (SIGHUP)"
                                           : "quit (SIGQUIT)";
    return std::string(what) + " after frame " + std::to_string(frame) + ": run ended";
}

void SetEmergencyRestore(void (*restore)()) { gRestore = restore; }

} // namespace host
