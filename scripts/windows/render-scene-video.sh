#!/usr/bin/env bash
# Renders the demo scene, dancing, to an MP4 with render-scene.exe under Wine and a real Windows
# ffmpeg.exe found on PATH (scripts/windows/fetch-ffmpeg.sh), and checks the video with the Linux
# ffprobe and ffmpeg: its frame count, size, codec and BT.709 colour tags, and its first frame,
# decoded, against the first frame of the Linux build's video of the same render. The two ffmpeg
# builds encode differently (other x264 versions), so the decoded pixels are compared with a
# tolerance: the mean absolute difference of their RGB bytes.
# Usage: render-scene-video.sh RENDER-SCENE.exe FFMPEG-FOLDER LINUX-RENDER-SCENE LINUX-DEMO-SCENE
# (Wine's prefix and server as scripts/test-windows.sh sets)
set -euo pipefail
windows="$1" ffmpeg_folder="$2" linux="$3" demo="$4" check=render-scene-video.sh
[ -f "$ffmpeg_folder/ffmpeg.exe" ] || { echo "render-scene-video.sh: no ffmpeg.exe in $ffmpeg_folder" >&2; exit 1; }
# Mean absolute difference of the first frames' RGB values (0-255) allowed.
tolerance=1.5
frames=60  # --to 2s at 30 per second
source "$(dirname "$0")/render-scene-scratch.sh"
options=(--size 320x240 --to 2s --quiet)
"$linux" "$work/scene" --output "$work/linux.mp4" "${options[@]}"

start_display
# Wine's drive Z: is the Unix root; WINEPATH puts ffmpeg.exe's folder on the program's PATH.
if ! DISPLAY="$display" WINEPATH="Z:$ffmpeg_folder" \
    "$wine64" "$windows" "Z:$work/scene" --output "Z:$work/windows.mp4" "${options[@]}"; then
  echo "render-scene.exe failed to render the demo scene to an MP4" >&2
  exit 1
fi
[ -s "$work/windows.mp4" ] || { echo "render-scene.exe wrote no windows.mp4" >&2; exit 1; }

failed=0
check() {  # NAME EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    echo "render-scene.exe's MP4: $1 is $3, not $2" >&2
    failed=1
  fi
}
stream() {  # FILE: the video stream's properties, one KEY=VALUE a line
  ffprobe -v error -select_streams v:0 -count_frames -show_entries \
    stream=codec_name,width,height,nb_read_frames,color_primaries,color_transfer,color_space,color_range \
    -of default=noprint_wrappers=1 "$1"
}
stream "$work/windows.mp4" >"$work/windows.probe"
value() { sed -n "s/^$1=//p" "$work/windows.probe"; }
check "the codec" h264 "$(value codec_name)"
check "the size" 320x240 "$(value width)x$(value height)"
check "the frame count" "$frames" "$(value nb_read_frames)"
check "the colour primaries" bt709 "$(value color_primaries)"
check "the transfer" bt709 "$(value color_transfer)"
check "the colour matrix" bt709 "$(value color_space)"
check "the range" tv "$(value color_range)"
check "the Linux build's frame count" "$frames" "$(stream "$work/linux.mp4" | sed -n 's/^nb_read_frames=//p')"

first_frame() {  # VIDEO RAW: its first frame decoded to RGB bytes
  ffmpeg -nostdin -v error -i "$1" -frames:v 1 -f rawvideo -pix_fmt rgb24 -y "$2"
}
first_frame "$work/windows.mp4" "$work/windows.rgb"
first_frame "$work/linux.mp4" "$work/linux.rgb"
bytes=$((320 * 240 * 3))
check "the first frame's decoded size" "$bytes" "$(stat -c %s "$work/windows.rgb")"
# cmp -l lists each differing byte with both values in octal.
mean="$( (cmp -l "$work/windows.rgb" "$work/linux.rgb" || true) | awk -v bytes="$bytes" '
  function octal(text,   n, i) { n = 0; for (i = 1; i <= length(text); i++) n = n * 8 + substr(text, i, 1); return n }
  { d = octal($2) - octal($3); sum += d < 0 ? -d : d; differ++ }
  END { printf "%.3f %d", sum / bytes, differ }')"
read -r difference differing <<<"$mean"
echo "render-scene.exe's MP4: $(value nb_read_frames) frames of $(value width)x$(value height)" \
  "$(value codec_name), BT.709; first frame against the Linux build's: mean absolute difference" \
  "$difference of 255 ($differing of $bytes RGB values differ)"
if ! awk -v d="$difference" -v t="$tolerance" 'BEGIN { exit !(d <= t) }'; then
  echo "render-scene.exe's first frame differs from the Linux build's by more than $tolerance" >&2
  failed=1
fi
[ "$failed" -eq 0 ]
