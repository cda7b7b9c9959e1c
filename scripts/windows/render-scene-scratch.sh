# Sourced by the render-scene.exe checks (render-scene-frames.sh, render-scene-video.sh): checks
# that the Linux programs they compare with are built, makes a scratch folder $work (gone at
# exit) holding the demo scene in $work/scene, and starts a private X server for Wine, whose
# display start_display writes into $display.
# Needs $check (the checking script's name), $linux and $demo (the Linux render-scene and
# demo-scene).
for program in "$linux" "$demo"; do
  [ -x "$program" ] || { echo "$check: $program is not built (run scripts/test.sh first)" >&2; exit 1; }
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

start_display() {
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  display=":$(cat "$work/display")"
}
