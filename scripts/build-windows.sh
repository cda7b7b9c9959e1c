#!/usr/bin/env bash
# Cross-builds the viewer and its tools for 64-bit Windows into build-windows/dist/, a folder to
# copy to a Windows machine and run from.
#
# The dependencies are built from Debian's source packages of the very versions the Linux build
# uses, once: the result is kept in ~/.cache/gamelib-windows/ (or $GAMELIB_WINDOWS_CACHE) under a
# key made of those versions, the compiler's and this build's scripts, so later runs, in any
# clone, reuse it. A deb-src entry for the machine's own archive is added for the download and
# removed again.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
bash scripts/install-deps.sh windows

cache="${GAMELIB_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/gamelib-windows}"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
# Debian's source packages and the installed packages the Linux build takes them from.
sources=(glm:libglm-dev googletest:libgtest-dev libjpeg-turbo:libturbojpeg0-dev
         libsdl2:libsdl2-dev bullet:libbullet-dev libepoxy:libepoxy-dev zlib:zlib1g-dev
         libpng1.6:libpng-dev libdeflate:libdeflate-dev)

versions=""
for entry in "${sources[@]}"; do
  versions+="${entry%%:*}=$(dpkg-query -W -f='${source:Version}' "${entry#*:}")"$'\n'
done
key="$( (printf '%s' "$versions"; x86_64-w64-mingw32-g++-posix --version | head -n 1
         cat scripts/windows/build-deps.sh "$toolchain") | sha256sum | cut -c1-16)"
prefix="$cache/deps-$key"

if [ ! -f "$prefix/.complete" ]; then
  echo "Building the Windows dependencies into $prefix (once for these versions):"
  printf '%s' "$versions" | sed 's/^/  /'
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  bash scripts/windows/fetch-sources.sh "$work" $(printf '%s' "$versions")
  # Built in place (pkg-config files name their prefix); used only once marked whole.
  rm -rf "$prefix"
  bash scripts/windows/build-deps.sh "$prefix" "$work" "$toolchain"
  touch "$prefix/.complete"
  echo "Windows dependencies built in ${SECONDS} s"
fi

# The build lists each test program's tests by running it under Wine: quietly, and on a Wine
# prefix made beforehand, without the .NET and HTML engine installers. The prefix is this build's
# own (scripts/windows/wine-prefix.sh).
source scripts/windows/wine-prefix.sh
/usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 || true

# A build configured against other dependencies holds their paths in its cache: it starts anew.
if [ "$(cat build-windows/deps-prefix 2>/dev/null)" != "$prefix" ]; then
  rm -f build-windows/CMakeCache.txt
  mkdir -p build-windows
  echo "$prefix" >build-windows/deps-prefix
fi
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGAMELIB_WINDOWS_PREFIX="$prefix" \
  -DGAMELIB_BUILD_BENCH=OFF >/dev/null
cmake --build build-windows -j "$(nproc)"
bash scripts/windows/make-dist.sh build-windows "$prefix"
echo "Windows build done in ${SECONDS} s"
