#!/usr/bin/env bash
# Installs the Debian packages the native build and its tests need, those that are missing only
# (tools/apt-install.sh); tools/install-web-deps.sh adds what the web build needs.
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
"$root/tools/apt-install.sh" "${packages[@]}"
