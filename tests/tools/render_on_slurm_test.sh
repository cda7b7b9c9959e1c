#!/usr/bin/env bash
# scripts/render-on-slurm.sh on a one-node Slurm cluster on this machine (started here when it is
# not running): three parts and their join give the frames, timestamps and length of one run.
#   render_on_slurm_test.sh RENDER_SCENE DEMO_SCENE
set -euo pipefail
render_scene="$1"
demo_scene="$2"
repo="$(cd "$(dirname "$0")/../.." && pwd)"

bash "$repo/scripts/start-local-slurm.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
"$demo_scene" scene >/dev/null
ffmpeg -v error -f lavfi -i sine=d=5 tone.wav

scene=(scene --size 160x120 --to 100 --audio tone.wav)
"$render_scene" "${scene[@]}" --quiet --output single.mp4
RENDER_SCENE="$render_scene" timeout 600 bash "$repo/scripts/render-on-slurm.sh" "${scene[@]}" \
  --output cluster.mp4 --parts 3 --wait

fail=0
check() {
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1 differ: single run '$2', cluster '$3'"
    fail=1
  fi
}
frames() { ffmpeg -v error -i "$1" -map 0:v -f framemd5 - | grep -v '^#' | cut -d, -f6; }
packets() { ffprobe -v error -select_streams v -show_entries packet=pts,dts,duration -of csv=p=0 "$1"; }
length() { ffprobe -v error -show_entries stream=codec_type,duration -of csv=p=0 "$1"; }
check "decoded frames" "$(frames single.mp4)" "$(frames cluster.mp4)"
check "video packet times" "$(packets single.mp4)" "$(packets cluster.mp4)"
[ "$(frames cluster.mp4 | wc -l)" -eq 100 ] || { echo "FAIL: not 100 frames"; fail=1; }
length cluster.mp4 | grep -q '^audio' || { echo "FAIL: no sound in the joined video"; fail=1; }
jobs=(cluster.mp4.jobs-*)
[ "${#jobs[@]}" -eq 1 ] && [ -d "${jobs[0]}" ] || { echo "FAIL: no single jobs folder"; fail=1; }
! compgen -G "cluster.mp4.jobs-*/piece-*.mp4" >/dev/null || { echo "FAIL: the pieces were left behind"; fail=1; }
[ "$fail" -eq 0 ] && echo "1 passed, 0 failed"
exit "$fail"
