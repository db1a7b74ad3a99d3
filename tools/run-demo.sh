#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the demo in a window.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
"$root/tools/build.sh" "$root/build"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here; record the demo headless instead: build/show86 --headless /SB --script build/tour.txt --record demo.mp4"
  echo "(build/show86 shows its text screens in this terminal; build/setup asks here)"
  exit 1
fi
exec "$root/build/show86" "$@"
