#!/usr/bin/env bash
# Renders the demo scene standing still (its motions left out) to PNG files with render-scene.exe
# under Wine and with the Linux build's render-scene, and checks that every file is the same, byte
# for byte: both draw with the machine's Mesa (under Wine through its opengl32), so the pixels
# match. Dancing, they do not: the MinGW build's pose and physics arithmetic rounds differently
# (about 1% of the pixels, at the edges of the figure), so a moving pose is not compared here.
# Usage: render-scene-frames.sh RENDER-SCENE.exe LINUX-RENDER-SCENE LINUX-DEMO-SCENE
# (Wine's prefix and server as scripts/test-windows.sh sets)
set -euo pipefail
windows="$1" linux="$2" demo="$3" check=render-scene-frames.sh
source "$(dirname "$0")/render-scene-scratch.sh"
rm -f "$work/scene"/*/*.vmd
frames=(--size 320x240 --to 4 --quiet)
"$linux" "$work/scene" --output "$work/linux" "${frames[@]}"

start_display
# Wine's drive Z: is the Unix root.
DISPLAY="$display" "$wine64" "$windows" "Z:$work/scene" --output "Z:$work/windows" \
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
