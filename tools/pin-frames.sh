#!/usr/bin/env bash
# Rewrites tests/host/pinned_frames.txt from the program as it is built in BUILD (default
# build/): run it after a deliberate change of what the demo shows or plays, and review the
# table's diff with the change.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target show86 orv_pin_frames orv_content >/dev/null
"$build/orv_pin_frames" "$build/show86" "$build/data" "$root/tests/host/pinned_frames.txt"
