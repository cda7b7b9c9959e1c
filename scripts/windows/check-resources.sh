#!/usr/bin/env bash
# Checks that every program carries our resources and nothing else: an icon, a manifest and a
# version block naming GameLib and the program, and no resource linked in from a library.
# Usage: check-resources.sh PROGRAM.exe...
set -euo pipefail
# Resource types: 3 icon, 14 icon group, 16 version block, 24 manifest.
expected="0x000003 0x00000e 0x000010 0x000018"
status=0
for program in "$@"; do
  name="$(basename "$program")"
  # The type table's entries are the first level of the resource directory.
  types="$(x86_64-w64-mingw32-objdump -p "$program" |
    sed -n '/The .rsrc Resource Directory section/,/^$/p' |
    awk '/^[0-9a-f]+   Entry: ID:/ {sub(",", "", $4); print $4}' | sort | xargs)"
  if [ "$types" != "$expected" ]; then
    echo "$name: resource types [$types], expected [$expected]" >&2
    status=1
  fi
  strings="$(strings -el "$program")"
  for text in GameLib "$name" "${name%.exe}"; do
    grep -qxF "$text" <<<"$strings" || { echo "$name: version block lacks \"$text\"" >&2; status=1; }
  done
  manifest_count="$(grep -c 'urn:schemas-microsoft-com:asm.v1' <(strings "$program") || true)"
  if [ "$manifest_count" -ne 1 ]; then
    echo "$name: $manifest_count manifests, expected 1" >&2
    status=1
  fi
  if grep -q 'WinPthreadGC\|POSIX WinThreads' <<<"$strings"; then
    echo "$name: holds the threads library's version block" >&2
    status=1
  fi
done
exit "$status"
