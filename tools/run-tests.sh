#!/usr/bin/env bash
# Sets up what is missing, checks the format, builds with warnings as errors (also as a Release
# build, which is only compiled) and runs every test: once in a normal build (with clang-tidy
# over its units), the WebAssembly build against it, once under AddressSanitizer and
# UndefinedBehaviorSanitizer, the fuzzers for a bounded number of inputs, and the threading
# tests under ThreadSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
"$root/tools/install-web-deps.sh"
"$root/tools/check-format.sh"
"$root/tools/build.sh" "$root/build" -DORV_WERROR=ON
# The optimised build a package makes: -O3 warns of things -O2 does not see.
"$root/tools/build.sh" "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DORV_WERROR=ON \
  -DORV_BUILD_BENCHMARKS=OFF
"$root/tools/check-tidy.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure -j"$(nproc)")
# The WebAssembly build, held against the normal one: the same frames in node, the kit's
# libopenmpt alike, chromium there for the browser's tests.
"$root/tools/build-web.sh" "$root/build-web"
"$root/tools/web/check-web.sh" "$root/build" "$root/build-web"
"$root/tools/build.sh" "$root/build-asan" -DORV_SANITIZE=ON -DORV_BUILD_BENCHMARKS=OFF -DORV_WERROR=ON
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$(nproc)")
# The readers of outside input under libFuzzer (clang), seeded with the content pack. For a
# longer search: cmake -DORV_FUZZ_RUNS=1000000 -DORV_FUZZ_SEED=0 build-fuzz && (cd build-fuzz && ctest -L fuzz)
CC=clang CXX=clang++ "$root/tools/build.sh" "$root/build-fuzz" -DORV_FUZZ=ON -DORV_WERROR=ON \
  -DORV_FUZZ_SEEDS="$root/build/data"
(cd "$root/build-fuzz" && ctest -L fuzz --output-on-failure -j"$(nproc)")
# The audio path's threading and the content generator's jobs under ThreadSanitizer.
"$root/tools/build.sh" "$root/build-tsan" -DORV_TSAN=ON -DORV_WERROR=ON \
  -DORV_FUZZ_SEEDS="$root/build/data"
(cd "$root/build-tsan" && ctest -L tsan --output-on-failure)
