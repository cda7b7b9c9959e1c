#!/usr/bin/env bash
# Renders one scene on a Slurm cluster: a job array of N render-scene runs, each drawing one
# part of the frames (--part K/N), then, for a video, one job that joins the pieces and adds the
# sound once. The result equals a single run's.
#
#   scripts/render-on-slurm.sh SCENE... --output FILE --parts N [--wait]
#
# SCENE... are render-scene's options for the scene and the picture (a folder or --character/
# --motion..., --camera, --light, --size, --fps, --from, --to, --audio, ...). The output and the
# pieces (in a new folder FILE.jobs-XXXXXX/, with each job's log) must be on a folder every node
# sees, and every node must run the same build of render-scene. Prints the job ids and that
# folder; with --wait it returns when the render is done, with the jobs' outcome.
#
# Environment: RENDER_SCENE, the program (default: render-scene on PATH, else this checkout's
# build/tools/render-scene); RENDER_SBATCH_OPTIONS, more sbatch options for every job (say
# "--partition=render --cpus-per-task=4"); sbatch's own SBATCH_* variables apply too.
set -euo pipefail

usage() {
  sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

here="$(cd "$(dirname "$0")" && pwd)"
program="${RENDER_SCENE:-}"
if [ -z "$program" ]; then
  program="$(command -v render-scene || true)"
  [ -n "$program" ] || program="$here/../build/tools/render-scene"
fi
[ -x "$program" ] || { echo "render-on-slurm.sh: $program: not a program (set RENDER_SCENE)" >&2; exit 2; }
program="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"

scene=()
output=""
parts=""
audio=()
from=()
wait=()
while [ $# -gt 0 ]; do
  case "$1" in
    --output) output="${2:?--output needs a value}"; shift 2 ;;
    --parts) parts="${2:?--parts needs a value}"; shift 2 ;;
    --audio) audio=(--audio "$(realpath "${2:?--audio needs a value}")"); shift 2 ;;
    --from) from=(--from "${2:?--from needs a value}"); scene+=(--from "$2"); shift 2 ;;
    --wait) wait=(--wait); shift ;;
    -h | --help) usage ;;
    *) scene+=("$1"); shift ;;
  esac
done
[ -n "$output" ] && [ -n "$parts" ] || usage
[[ "$parts" =~ ^[1-9][0-9]*$ ]] || { echo "render-on-slurm.sh: --parts $parts: expected a count" >&2; exit 2; }
command -v sbatch >/dev/null || { echo "render-on-slurm.sh: sbatch not found (Debian package slurm-wlm)" >&2; exit 2; }

output="$(realpath -m "$output")"
extension="${output##*/}"
extension="${extension##*.}"
[ "$extension" = "${output##*/}" ] && extension=""
read -r -a extra <<<"${RENDER_SBATCH_OPTIONS:-}"

# Each job runs in the folder this script was started in, so relative scene paths hold.
quoted() { printf ' %q' "$@"; }
submit() { sbatch --parsable --chdir="$PWD" "${extra[@]}" "$@"; }

# The jobs' logs (and a video's pieces) go into a folder made afresh for this render, so that no
# file the jobs write can be a link or a file someone else placed there.
jobs="$(mktemp -d "$output.jobs-XXXXXX")"

if [ -z "$extension" ]; then
  # PNG frames: every part writes its own frames into the one folder (refusing only earlier
  # frames among its own); nothing to join.
  command="$(quoted "$program" "${scene[@]}")"' --part "$SLURM_ARRAY_TASK_ID"/'"$parts"
  command+="$(quoted --output "$output" --log "$jobs/part-")"'"$SLURM_ARRAY_TASK_ID".log'
  array="$(submit --job-name=render-scene --array="1-$parts" --output="$jobs/part-%a.slurm" \
    "${wait[@]}" --wrap="$command")"
  echo "render jobs $array: frames into $output, logs in $jobs"
  exit 0
fi

pieces="$jobs"
piece() { printf '%s/piece-%s.%s' "$pieces" "$1" "$extension"; }
command="$(quoted "$program" "${scene[@]}")"' --part "$SLURM_ARRAY_TASK_ID"/'"$parts"
command+="$(quoted --output)"' '"$(printf '%q' "$pieces/piece-")"'"$SLURM_ARRAY_TASK_ID"'"$(printf '%q' ".$extension")"
array="$(submit --job-name=render-scene --array="1-$parts" --output="$pieces/part-%a.slurm" \
  --wrap="$command")"

list=()
for k in $(seq "$parts"); do list+=("$(piece "$k")"); done
join="$(quoted "$program" --join "${list[@]}" --output "$output" "${audio[@]}" "${from[@]}")"
join+=" && rm -f$(quoted "${list[@]}")"
joined="$(submit --job-name=render-scene-join --dependency="afterok:$array" --kill-on-invalid-dep=yes \
  --output="$pieces/join.slurm" "${wait[@]}" --wrap="$join")"
echo "render jobs $array, join job $joined: $output, pieces and logs in $pieces"
