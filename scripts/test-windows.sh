#!/usr/bin/env bash
# Cross-builds for Windows (scripts/build-windows.sh) and runs the tests under Wine: every unit
# test program on a private X server, then render-scene.exe's PNG frames against the Linux
# build's (scripts/windows/render-scene-frames.sh), its MP4 through a real Windows ffmpeg.exe
# (scripts/windows/render-scene-video.sh; the ffmpeg.exe, a test dependency only, comes from npm
# into the Windows dependency cache), player.exe's start and close (scripts/windows/
# player-smoke.sh) and the viewer's end-to-end tests that apply under Wine,
# pointed at the built viewer.exe (they need the Linux build's test_viewer_e2e, which
# scripts/test.sh makes). Real models come from $GAMELIB_MODELS as for the Linux tests.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
bash scripts/build-windows.sh

source scripts/windows/wine-prefix.sh
# A UTF-8 Unix locale lets Wine store any file name, while Windows gets a code page without
# Japanese (1252): the Japanese path tests need just that.
export LC_ALL=C.UTF-8
wine64=/usr/lib/wine/wine64
if [ -z "${GAMELIB_MODELS:-}" ] && [ -d ../shared/models ]; then
  GAMELIB_MODELS="$(cd ../shared/models && pwd)"
fi
export GAMELIB_MODELS="${GAMELIB_MODELS:-}"

echo "Unit tests under Wine:"
# One Wine server for the whole run (it ends 30 s after its last program) rather than one started
# and stopped around each program.
/usr/lib/wine/wineserver -p30 || true  # already running: that one serves
bash scripts/windows/ctest-under-wine.sh build-windows

# The unit tests' Wine programs may still be ending, and Wine's desktop belonged to their X server,
# now gone: a viewer.exe started into that could see no display or a default-sized one. The
# end-to-end checks start on a Wine server of their own.
/usr/lib/wine/wineserver -k || true
/usr/lib/wine/wineserver -w || true

echo "render-scene.exe's PNG frames against the Linux build's:"
bash scripts/windows/render-scene-frames.sh "$root/build-windows/dist/render-scene.exe" \
  build/tools/render-scene build/tools/demo-scene
/usr/lib/wine/wineserver -k || true
/usr/lib/wine/wineserver -w || true

echo "render-scene.exe's MP4, through a Windows ffmpeg.exe, against the Linux build's:"
cache="${GAMELIB_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/gamelib-windows}"
ffmpeg_folder="$(bash scripts/windows/fetch-ffmpeg.sh "$cache")"
bash scripts/windows/render-scene-video.sh "$root/build-windows/dist/render-scene.exe" \
  "$ffmpeg_folder" build/tools/render-scene build/tools/demo-scene
/usr/lib/wine/wineserver -k || true
/usr/lib/wine/wineserver -w || true

echo "player.exe under Wine:"
bash scripts/windows/player-smoke.sh "$root/build-windows/dist/player.exe"
/usr/lib/wine/wineserver -k || true
/usr/lib/wine/wineserver -w || true

e2e=build/tests/viewer_e2e/test_viewer_e2e
if [ ! -x "$e2e" ]; then
  echo "viewer.exe end-to-end tests skipped: $e2e is not built (run scripts/test.sh first)"
  exit 0
fi
# Keys reach Wine's windows, and the focus moves between them, only through a window manager.
echo "viewer.exe end-to-end tests under Wine:"
GAMELIB_E2E_WINDOW_MANAGER=openbox \
GAMELIB_VIEWER_COMMAND="env SDL_VIDEODRIVER=windows $wine64 $root/build-windows/dist/viewer.exe" \
  "$e2e"
