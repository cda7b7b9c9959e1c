#!/usr/bin/env bash
# Runs the viewer on our own demo scene: installs what is missing, builds, writes the scene into
# demo-scene/ the first time, and starts the viewer in that folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

cmake -S . -B build -G Ninja
cmake --build build --target viewer player demo-scene render-scene

scene=demo-scene
if [ ! -f "$scene/那珂ver1.01/那珂ver1.0.1.pmd" ] ||
   [ ! -f "$scene/かぼちゃステージ/カボチャステージ(空セット）.pmx" ]; then
  build/tools/demo-scene "$scene"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display to open the window on; on a machine without one, try: xvfb-run -a bash $0" >&2
  exit 1
fi
cd "$scene"
exec ../build/viewer/viewer
