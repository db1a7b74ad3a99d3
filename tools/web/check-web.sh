#!/usr/bin/env bash
# The WebAssembly build held against the native one, after both are built (tools/run-tests.sh):
# the tour's first 9000 frames (the start, the intro, the titles, the welcome text, the menu,
# the joke) run natively, in node and in chromium must give the same frame log, every picture
# and sound hash alike; the kit's player renders LEMMING.MOD natively and through chiptune3's
# libopenmpt with spectra at least 0.98 alike; chromium has what the page needs; and the page
# itself in chromium (tools/web/check-page.mjs): its start overlay, a script given by URL whose
# frames are the native --shot's byte for byte, the AudioWorklet's sound against the native WAV,
# the pause of a hidden tab, a dropped PNG, TAC.CFG kept across a reload. Prints the runs' times.
#   tools/web/check-web.sh [NATIVE_BUILD [WEB_BUILD]]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
native="${1:-$root/build}"
web="${2:-$root/build-web}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
args=(--script "$native/tour.txt" --seed 3 --frames 9000 /SB)
start=$EPOCHREALTIME
"$native/show86" --headless --frame-log "$work/native.log" "${args[@]}" >/dev/null 2>&1
end=$EPOCHREALTIME
awk -v s="$start" -v e="$end" 'BEGIN { printf "native: %.3f s for the run\n", e - s }'
if ! node "$root/tools/web/probe.mjs" --probe "$web/orv_probe.js" --pack "$native/data" \
  --compare "$work/native.log" -- show86 "${args[@]}" >"$work/probe.out" 2>&1; then
  cat "$work/probe.out"
  echo "check-web: the WebAssembly machine's frames differ from the native ones" >&2
  exit 1
fi
grep -E '^(probe\.mjs|the same)' "$work/probe.out"
# The same in chromium.
if ! node "$root/tools/web/probe-browser.mjs" --probe "$web/orv_probe.js" --pack "$native/data" \
  --compare "$work/native.log" -- show86 "${args[@]}" >"$work/browser.out" 2>&1; then
  cat "$work/browser.out"
  echo "check-web: the WebAssembly machine's frames in chromium differ from the native ones" >&2
  exit 1
fi
grep -E '^(probe-browser\.mjs|the same)' "$work/browser.out"
# The kit's loading results in chromium as natively: a module libopenmpt cannot read ("Module
# is corrupt!") and one larger than the free memory ("Out of memory for music!"), the Free
# figure and the rest of the text page, frame by frame.
for kind in corrupt large; do
  cp -r "$native/data" "$work/$kind"
  if [ "$kind" = corrupt ]; then
    printf 'abc' >"$work/$kind/SHORTEST.MOD"
  else
    { cat "$native/data/SHORTEST.MOD"; head -c 700000 /dev/zero; } >"$work/$kind/SHORTEST.MOD"
  fi
  kit=(--seed 1 --part 4 --frames 60 /SB)
  "$native/show86" --headless --data "$work/$kind" --frame-log "$work/$kind.log" "${kit[@]}" \
    >/dev/null 2>&1
  if ! node "$root/tools/web/probe-browser.mjs" --probe "$web/orv_probe.js" --pack "$work/$kind" \
    --compare "$work/$kind.log" -- show86 "${kit[@]}" >"$work/$kind.out" 2>&1; then
    cat "$work/$kind.out"
    echo "check-web: the kit's result for a $kind module differs in chromium" >&2
    exit 1
  fi
  echo "the kit's text page for a $kind module: $(tail -n 1 "$work/$kind.out")"
done
node "$root/tools/web/kit-compare.mjs" --native "$native/orv_kit_render" \
  --web "$web/orv_kit_render.js" --module "$native/data/LEMMING.MOD" --stereo --seconds 5 \
  --min-similarity 0.98 2>/dev/null
node "$root/tools/web/check-browser.mjs"
node "$root/tools/web/check-page.mjs" --native "$native" --bundle "$web/bundle"
