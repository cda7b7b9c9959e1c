#!/usr/bin/env bash
# Installs the Debian packages the project needs. Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsdl2-dev libepoxy-dev libegl-dev libgl-dev libgl1-mesa-dri libegl-mesa0
  libglm-dev libbullet-dev libstb-dev libturbojpeg0-dev libpng-dev libdeflate-dev
  libsndfile1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev xvfb xauth xdotool x11-utils
  ffmpeg slurm-wlm munge
)

# "windows": also what scripts/build-windows.sh and the tests under Wine need.
if [ "${1:-}" = windows ]; then
  packages+=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    nasm meson dpkg-dev wine wine64 zip openbox
  )
  # npm fetches the Windows ffmpeg.exe of render-scene.exe's video test (scripts/windows/
  # fetch-ffmpeg.sh); a machine with Node.js's own npm keeps that one.
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
