#!/usr/bin/env bash
# Runs every fuzz target of an already built fuzz build for a bounded time.
#   bash fuzz/run.sh <build dir> <seconds per target>
# Each corpus starts in a fresh temporary folder with writer-made seeds (fuzz_seeds) and, when
# GAMELIB_MODELS names the real models, copies of the matching real files. Builds nothing.
# Exits non-zero when a target finds a crash; the reproducer stays in the printed folder.
set -euo pipefail
build="${1:?usage: fuzz/run.sh <build dir> <seconds per target>}"
seconds="${2:?usage: fuzz/run.sh <build dir> <seconds per target>}"
bin="$build/fuzz"
for program in fuzz_pmd fuzz_pmx fuzz_vmd fuzz_texture fuzz_pose fuzz_physics fuzz_seeds; do
  if [ ! -x "$bin/$program" ]; then
    echo "fuzz/run.sh: $bin/$program is missing; build the fuzz targets first" >&2
    exit 2
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/gamelib-fuzz.XXXXXX")"
"$bin/fuzz_seeds" "$work/seeds"

# seed_real <corpus> <find name patterns...>; files are numbered, as models share names.
seed_real() {
  local corpus="$1" n=0 file
  shift
  if [ -n "${GAMELIB_MODELS:-}" ] && [ -d "$GAMELIB_MODELS" ]; then
    while IFS= read -r -d '' file; do
      n=$((n + 1))
      cp "$file" "$corpus/real$n-$(basename "$file")"
    done < <(find "$GAMELIB_MODELS" -type f \( "$@" \) -size -4M -print0)
  fi
}

failed=0
for target in pmd pmx vmd texture pose physics; do
  corpus="$work/corpus_$target"
  mkdir -p "$corpus" "$work/crashes_$target"
  case "$target" in
    pmd) cp "$work/seeds/pmd/"* "$corpus"; seed_real "$corpus" -iname '*.pmd' ;;
    pmx) cp "$work/seeds/pmx/"* "$corpus"; seed_real "$corpus" -iname '*.pmx' ;;
    vmd) cp "$work/seeds/vmd/"* "$corpus"; seed_real "$corpus" -iname '*.vmd' ;;
    pose | physics)
      cp "$work/seeds/pmd/"* "$work/seeds/pmx/"* "$corpus"
      seed_real "$corpus" -iname '*.pmd' -o -iname '*.pmx'
      ;;
    texture)
      # Every real texture: fuzz_texture skips those too large to decode within its time limit.
      seed_real "$corpus" -iname '*.png' -o -iname '*.bmp' -o -iname '*.jpg' -o -iname '*.tga' \
        -o -iname '*.dds'
      ;;
  esac
  echo "== fuzz_$target: ${seconds}s, $(ls "$corpus" | wc -l) seeds"
  if ! "$bin/fuzz_$target" -max_total_time="$seconds" -max_len=4194304 -rss_limit_mb=4096 \
      -timeout=10 -print_final_stats=1 -artifact_prefix="$work/crashes_$target/" "$corpus" \
      >"$work/fuzz_$target.log" 2>&1; then
    echo "fuzz_$target FAILED; log and reproducer in $work" >&2
    tail -40 "$work/fuzz_$target.log" >&2
    failed=1
  else
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$work/fuzz_$target.log" || true
  fi
done

if [ "$failed" -eq 0 ]; then
  rm -rf "$work"
  echo "fuzz: every target ran ${seconds}s without a crash"
fi
exit "$failed"
