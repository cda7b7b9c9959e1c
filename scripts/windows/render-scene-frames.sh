#!/usr/bin/env bash
# Renders the demo scene standing still (its motions left out) to PNG files with render-scene.exe
# under Wine and with the Linux build's render-scene, and checks that every file is the same, byte
# for byte: both draw with the machine's Mesa (under Wine through its opengl32), so the pixels
# match. Dancing, they do not: the MinGW build's pose and physics arithmetic rounds differently
# (about 1% of the pixels, at the edges of the figure), so a moving pose is not compared here.
# Usage: render-scene-frames.sh RENDER-SCENE.exe LINUX-RENDER-SCENE LINUX-DEMO-SCENE
# (Wine's prefix and server as scripts/test-windows.sh sets)
set -euo pipefail
windows="$1" linux="$2" demo="$3"
for program in "$linux" "$demo"; do
  [ -x "$program" ] || { echo "render-scene-frames.sh: $program is not built (run scripts/test.sh first)" >&2; exit 1; }
done
wine64=/usr/lib/wine/wine64
work="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$demo" "$work/scene" >/dev/null
rm -f "$work/scene"/*/*.vmd
frames=(--size 320x240 --to 4 --quiet)
"$linux" "$work/scene" --output "$work/linux" "${frames[@]}"

Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
# Wine's drive Z: is the Unix root.
DISPLAY=":$(cat "$work/display")" "$wine64" "$windows" "Z:$work/scene" --output "Z:$work/windows" \
  "${frames[@]}"

count=0 differ=0
for file in "$work/linux"/frame-*.png; do
  count=$((count + 1))
  name="$(basename "$file")"
  if ! cmp -s "$file" "$work/windows/$name"; then
    echo "render-scene.exe: $name differs from the Linux build's" >&2
    differ=$((differ + 1))
  fi
done
[ "$count" -gt 0 ] || { echo "the Linux build wrote no frames" >&2; exit 1; }
[ "$(ls "$work/windows" | grep -c '^frame-.*\.png$')" -eq "$count" ] ||
  { echo "render-scene.exe wrote $(ls "$work/windows" | wc -l) files, the Linux build $count" >&2; exit 1; }
echo "render-scene.exe: $((count - differ)) of $count PNG frames equal to the Linux build's, byte for byte"
[ "$differ" -eq 0 ]
