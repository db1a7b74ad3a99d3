#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, those that are missing only, and
# what the web build needs (tools/install-web-deps.sh). Uses sudo only when not run as root.
# The window tests start their own X servers (Xvfb; Xorg with its dummy driver and xrandr for
# two monitors) and a window manager (openbox).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
packages=(
  g++ clang libclang-rt-14-dev clang-format clang-tidy cmake ninja-build pkg-config
  libsdl2-dev libopenmpt-dev libpng-dev zlib1g-dev libfreetype-dev
  fonts-dejavu-core console-setup-linux espeak-ng
  libgtest-dev libgmock-dev libbenchmark-dev ffmpeg time
  xvfb x11-apps x11-utils xdotool sox pulseaudio
  openbox xserver-xorg-video-dummy x11-xserver-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
"$root/tools/install-web-deps.sh"
