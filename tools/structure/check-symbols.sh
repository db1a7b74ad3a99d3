#!/usr/bin/env bash
# The demo's and setup's libraries may reach the outside world only through the virtual PC.
# Reads the undefined symbols of the given static libraries or objects (nm) and refuses every
# reference to SDL, to the hosts (host::), to the platform's own records and the host's side
# of the platform, and to the C library's files, clock, environment, threads and process
# exit. Those are what the forced header platform/forbidden.h keeps out at compile time; this
# catches what slips past it (a name declared by hand, a call through a pointer).
#
# Usage: check-symbols.sh LIBRARY...   Exit code 1 and one line per reference when there is one.
set -euo pipefail
NM="${NM:-nm}"

# Each rule: a name, then an extended regular expression over a demangled symbol.
rules=(
  "SDL (only host/ sees SDL)|^SDL_"
  "the hosts|(^|[^[:alnum:]_])host::"
  "the platform's own records|^pc::(gMachine|SoundLock\()"
  "the host's side of the platform|^pc::(PowerOn|RunProgram|Inject[[:alnum:]]*|SetCurrentDirectory|CurrentDirectory|SetCommandTail|MixAudio|AudioFramesForFrame|ResetSound|CurrentVoiceDriverSettings|RenderFrame|TextPage|TextPageUtf8|DisplayIsText|KeyboardLights|Vga|VgaSetMode)\("
  "the C library's files and streams|^(fopen|fopen64|freopen|freopen64|fdopen|tmpfile|tmpfile64|open|open64|openat|creat|opendir|stat|stat64|lstat|unlink|rename|remove|mkdir|rmdir|printf|fprintf|puts|fputs|putchar|fwrite)$|^std::(basic_(i|o|)fstream|basic_filebuf|filesystem::|cout|cerr|clog|cin)"
  "the host's clock|^(time|clock|clock_gettime|gettimeofday|timespec_get|localtime|localtime_r|gmtime|gmtime_r|mktime|nanosleep|usleep|sleep)$|^std::chrono::.*::now\(\)|^std::this_thread::"
  "the host's environment|^(getenv|secure_getenv|setenv|unsetenv|putenv|environ|__environ|system|popen)$"
  "threads|^(pthread_create|thrd_create)$|^std::(thread|jthread)::"
  "process exit|^(exit|_exit|_Exit|quick_exit|abort|atexit|at_quick_exit)$"
)

status=0
for library in "$@"; do
  # Lines "LIBRARY:MEMBER:                 U SYMBOL" (or "OBJECT: U SYMBOL").
  while IFS= read -r line; do
    symbol="${line##* U }"
    where="${line%%: *}"
    for rule in "${rules[@]}"; do
      if [[ "$symbol" =~ ${rule#*|} ]]; then
        echo "${where#"$(dirname "$library")"/}: $symbol: ${rule%%|*}"
        status=1
      fi
    done
  done < <("$NM" -A -C -u "$library" | grep ' U ')
done
if [ "$status" -ne 0 ]; then
  echo "The demo reaches files, time, input and sound only through the virtual PC (platform/)."
fi
exit "$status"
