#!/usr/bin/env bash
# Builds the WebAssembly build into build-web (or the folder given), after the native build in
# build/, whose content pack and ROM fonts it takes: tools/build-web.sh [DIR [cmake arguments]].
# Debian's emcc runs its JavaScript optimiser with node, which finds Debian's acorn only through
# NODE_PATH.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build-web}"
[ $# -gt 0 ] && shift
"$root/tools/build.sh" "$root/build" -DORV_WERROR=ON
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -S "$root" -B "$dir" -G Ninja -DORV_WEB=ON -DCMAKE_BUILD_TYPE=Release \
  -DORV_NATIVE_BUILD="$root/build" -DORV_WERROR=ON "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
