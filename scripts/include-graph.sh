#!/usr/bin/env bash
# Prints which of the library's folders include headers from which, lowest folder first, and
# which folders the programs include; fails when the layering is broken.
#
#   bash scripts/include-graph.sh
#
# A folder of gamelib/src may include the headers of the folders its module depends on in
# gamelib/CMakeLists.txt (directly or through another module), and the public headers
# (gamelib/include/gamelib, which include nothing but each other). The programs (viewer/,
# player/, tools/, the entry point, and the benchmarks that run the engine through its public
# header) include public headers only. The demo scene's content writer in tools/demo-scene (all
# but its main.cpp) is the library's own test content, shared with the tests, and may use the
# internals, as the tests and the other benchmarks do.
#
# Exit status 1, after naming each offending include, when a folder includes one it may not (an
# upward edge), when the folders' includes form a cycle, or when a program includes a header
# from gamelib/src.
set -euo pipefail
cd "$(dirname "$0")/.."

src=gamelib/src
public=gamelib/include
failed=0
fail() {
  echo "include-graph: $*" >&2
  failed=1
}

# "file<TAB>header" for each quoted include in the given files.
includes() {
  grep -HoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$@" 2>/dev/null |
    sed -E 's/:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"$/\t\1/' || true
}

# Which folder a quoted include names: a gamelib/src folder, "include/gamelib" or nothing (a
# header of the includer's own, of the tests, or a system one).
folder_of() {
  if [[ -f $src/$1 ]]; then
    echo "${1%%/*}"
  elif [[ -f $public/$1 ]]; then
    echo include/gamelib
  fi
}

# Each module's direct dependencies on other modules, from gamelib/CMakeLists.txt.
declare -A deps
while read -r module rest; do
  deps[$module]="${deps[$module]:-} $rest"
done < <(sed 's/#.*//' gamelib/CMakeLists.txt | tr '\n' ' ' |
  grep -oE 'gamelib_module\([^)]*\)' |
  sed -E 's/gamelib_module\(([a-z_]+)/\1/; s/\)$//' |
  awk '{ line = $1; for (i = 2; i <= NF; ++i) if ($i ~ /^gamelib_/) line = line " " substr($i, 9); print line }')
deps[os]="${deps[os]:-}"

# What each module may include: its dependencies, theirs, and so on.
declare -A allowed
for module in "${!deps[@]}"; do
  reach=" " todo="${deps[$module]}"
  while [[ -n ${todo// /} ]]; do
    read -r next todo <<<"$todo"
    [[ $reach == *" $next "* ]] && continue
    reach+="$next "
    todo+=" ${deps[$next]:-}"
  done
  allowed[$module]="$reach"
done

# The folders' edges.
declare -A edges
for dir in "$src"/*/; do
  from=$(basename "$dir")
  if [[ -z ${allowed[$from]+set} ]]; then
    fail "$src/$from is no module of gamelib/CMakeLists.txt"
    continue
  fi
  while IFS=$'\t' read -r file header; do
    to=$(folder_of "$header")
    [[ -z $to || $to == "$from" ]] && continue
    edges[$from]+=" $to"
    if [[ $to != include/gamelib && ${allowed[$from]} != *" $to "* ]]; then
      fail "$file includes $header, but $from does not depend on $to"
    fi
  done < <(includes $(find "$dir" -name '*.h' -o -name '*.cpp'))
done
while IFS=$'\t' read -r file header; do
  to=$(folder_of "$header")
  [[ -n $to && $to != include/gamelib ]] && fail "public header $file includes $header"
done < <(includes "$public"/gamelib/*.h)

# Lowest first; tsort names any cycle.
order=$(for from in "${!edges[@]}"; do
  for to in ${edges[$from]}; do echo "$from $to"; done
  echo "$from $from"
done | sort -u | tsort | tac) || fail "the folders' includes form a cycle (above)"
echo "gamelib/src folders and the folders they include, lowest first:"
for from in $order; do
  [[ $from == include/gamelib ]] && continue
  printf '  %-9s -> %s\n' "$from" "$(tr ' ' '\n' <<<"${edges[$from]:-}" | sort -u | xargs)"
done
echo "  include/gamelib (the public headers) -> nothing of the library"

# The programs.
echo "programs and what of the library they include:"
program_folders=(viewer player tools/model-info tools/render-scene gamelib/entry)
for folder in "${program_folders[@]}" tools/demo-scene bench; do
  files=()
  case $folder in
    tools/demo-scene) files=("$folder/main.cpp") ;;
    bench)
      for file in bench/*.cpp; do
        grep -qE '^#include "gamelib/' "$file" && files+=("$file")
      done
      ;;
    *) mapfile -t files < <(find "$folder" -name '*.h' -o -name '*.cpp') ;;
  esac
  reached=""
  while IFS=$'\t' read -r file header; do
    to=$(folder_of "$header")
    [[ -z $to ]] && continue
    reached+=" $to"
    [[ $to != include/gamelib ]] && fail "program file $file includes the library's $header"
  done < <(includes "${files[@]}")
  label=$folder
  [[ $folder == tools/demo-scene ]] && label="tools/demo-scene/main.cpp"
  [[ $folder == bench ]] && label="bench (engine-level: $(xargs -n1 basename <<<"${files[*]}" | xargs))"
  printf '  %s -> %s\n' "$label" "$(tr ' ' '\n' <<<"$reached" | sort -u | xargs)"
done
exit "$failed"
