// The signals that end a run: SIGINT (Ctrl+C), SIGTERM, SIGHUP (the terminal or the SSH
// connection gone) and SIGQUIT. The first one asks the run to end at the next frame hand-off,
// as --frames does, with every output finished and the exit code 128 + the signal's number; a
// second one ends the process at once, as the signal would have without the handler, after
// the front end's emergency restore (the terminal given back). SIGPIPE is ignored: a write into
// a pipe whose reader is gone fails, and that output says so.
#pragma once

#include "host/host_build.h"

#include <string>

namespace host {

void InstallStopSignals();
// The signal that asked the run to end, 0 while none has.
int StopSignal();
// "interrupted (SIGINT, Ctrl+C) after frame N: run ended" and the like.
std::string StopReason(int signal, unsigned long long frame);
// A function safe in a signal handler (write, tcsetattr) that puts things back before the
// process ends at once; null for none.
void SetEmergencyRestore(void (*restore)());

} // namespace host
