#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test the library.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  puredata-core puredata-dev
  libsdl1.2-dev libjpeg62-turbo-dev libpng-dev zlib1g-dev libfftw3-dev
  libgl1-mesa-dev libglu1-mesa-dev libglew-dev libegl-dev libegl1-mesa-dev libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev
  puredata-gui tcl8.6 tk8.6 xvfb xauth
  python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
