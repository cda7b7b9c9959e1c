#!/usr/bin/env bash
# Runs a Windows build's tests under Wine on a private X server: usage ctest-under-wine.sh BUILD.
# A test that fails is rerun once only when Wine, not the test, failed: its output shows Wine's
# loader tripping over its own assertion while the process exits (ld.so: "dl-fini.c: ...
# _dl_fini: Assertion"), or there is no output at all (the test program never started: a test
# program always prints its banner). Any other failure fails the run. A test that hangs (waiting on a window
# that never becomes active, say) ends after 5 minutes rather than ctest's 25.
set -euo pipefail
build="$1"
wine64=/usr/lib/wine/wine64
log="$build/Testing/wine-tests.log"
mkdir -p "$(dirname "$log")"

# Wine's background programs (services, device and desktop hosts) start with the first Wine
# program and keep its output open: started by a test, they hold that test's pipe and ctest waits
# minutes for them. Started here, with nothing to hold, on the X server the tests use. Each Wine
# program holds several X connections, hence the higher client limit.
status=0
xvfb-run -a -s "-screen 0 1280x1024x24 -maxclients 1024" bash -c '
  "$1" cmd /c exit </dev/null >/dev/null 2>&1 || true
  ctest --test-dir "$2" -j "$(nproc)" --timeout 300 --output-on-failure' _ "$wine64" "$build" \
  2>&1 | tee "$log" || status=$?
[ "$status" -eq 0 ] && exit 0

# Each failed test's output follows its result line, up to the next result line.
failed="$build/Testing/Temporary/LastTestsFailed.log"
[ -f "$failed" ] || exit "$status"
rerun=()
while IFS=: read -r number name; do
  # ctest's "Start" lines of other tests come in between.
  if awk -v number="$number" '
      /^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ { inside = ($0 ~ ("Test +#" number ":")) ; next }
      !inside || /^ *Start +[0-9]+:/ || /^[[:space:]]*$/ { next }
      { printed = 1 }
      /_dl_fini: Assertion/ { assertion = 1 }
      END { exit (assertion || !printed) ? 0 : 1 }' "$log"; then
    rerun+=("$number")
  else
    echo "test $number ($name) failed" >&2
    exit 1
  fi
done <"$failed"
echo "Rerunning the tests Wine failed to start or to end: ${rerun[*]}"
list="$(IFS=,; echo "${rerun[*]}")"
xvfb-run -a -s "-screen 0 1280x1024x24 -maxclients 1024" \
  ctest --test-dir "$build" -j "$(nproc)" --timeout 300 --output-on-failure -I "0,0,0,$list"
