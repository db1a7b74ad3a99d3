#!/usr/bin/env bash
# The demo in a web browser: installs what is missing, builds the page's bundle (the native
# build first, for its content pack and fonts, then the WebAssembly build: tools/build-web.sh)
# and serves build-web/bundle on this computer, printing the address to open:
#   tools/run-web.sh [--port N] [--no-build]
# The bundle is a folder of static files: any web server can serve it as it is. This one is
# python3's own (http.server), on 127.0.0.1 only; Ctrl+C stops it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
port=8086
build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    *) echo "usage: tools/run-web.sh [--port N] [--no-build]" >&2; exit 2 ;;
  esac
done
if [ "$build" = 1 ]; then
  "$root/tools/install-deps.sh"
  "$root/tools/install-web-deps.sh"
  "$root/tools/build-web.sh" "$root/build-web" >/dev/null
fi
bundle="$root/build-web/bundle"
[ -f "$bundle/index.html" ] || { echo "run-web: no bundle in $bundle (build it: tools/build-web.sh)" >&2; exit 1; }
tail -n 1 "$root/build-web/bundle-sizes.txt"
echo "Open http://127.0.0.1:$port/ in a browser (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$bundle"
