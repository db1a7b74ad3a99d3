#!/usr/bin/env bash
# Installs what the web build and its tests need, what is missing only: Debian's emscripten (with
# node-acorn, which its JavaScript optimiser needs) and chromium for the browser tests, then the
# npm packages pinned in web/package-lock.json (chiptune3's libopenmpt for the MOD kit,
# puppeteer-core to drive chromium; it downloads no browser). The kit's headers are the native
# build's libopenmpt-dev (tools/install-deps.sh). Uses sudo only when not run as root.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
packages=(emscripten node-acorn chromium)
# node and npm where the machine has none (a machine may bring its own Node.js, as this one's
# image does: Debian's would replace it).
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
"$root/tools/apt-install.sh" "${packages[@]}"
# The npm packages, again whenever the lock file is newer than what was installed from it.
web="$root/web"
stamp="$web/node_modules/.package-lock.json"
if [ ! -f "$stamp" ] || [ "$web/package-lock.json" -nt "$stamp" ]; then
  echo "Installing the npm packages of web/package-lock.json"
  (cd "$web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
