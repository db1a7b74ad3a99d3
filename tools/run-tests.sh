#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: once in a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
"$root/tools/build.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure -j"$(nproc)")
"$root/tools/build.sh" "$root/build-asan" -DORV_SANITIZE=ON -DORV_BUILD_BENCHMARKS=OFF
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$(nproc)")
