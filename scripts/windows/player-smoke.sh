#!/usr/bin/env bash
# Starts player.exe under Wine on a private X server with a window manager, waits for its window,
# closes it with Alt+F4 as a user would, and checks that it then ends with exit code 0.
# Usage: player-smoke.sh PLAYER.exe (Wine's prefix and server as scripts/test-windows.sh sets)
set -euo pipefail
player="$1"
wine64=/usr/lib/wine/wine64
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)

(cd "$work" && exec env SDL_VIDEODRIVER=windows SDL_AUDIODRIVER=dummy "$wine64" "$player" \
  --size 640x360 >"$work/output.txt" 2>&1) &
player_pid=$!
pids+=("$player_pid")

window=""
for _ in $(seq 600); do
  window="$(xdotool search --onlyvisible --name '^Player' 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  kill -0 "$player_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "player.exe showed no window; its output:" >&2
  cat "$work/output.txt" >&2
  exit 1
fi
# Wine's window takes the keys once the window manager has made it the active one; until the
# player is seen to end, the window is activated and the keys pressed again every two seconds.
for _ in $(seq 15); do
  xdotool windowactivate "$window" >/dev/null 2>&1 || true
  sleep 0.5
  xdotool key alt+F4 >/dev/null 2>&1 || true
  for _ in $(seq 15); do
    kill -0 "$player_pid" 2>/dev/null || break 2
    sleep 0.1
  done
done
if kill -0 "$player_pid" 2>/dev/null; then
  echo "player.exe did not end within 30 s of Alt+F4" >&2
  exit 1
fi
status=0
wait "$player_pid" || status=$?
if [ "$status" -ne 0 ]; then
  echo "player.exe ended with exit code $status; its output:" >&2
  cat "$work/output.txt" >&2
  exit 1
fi
echo "player.exe: window shown, closed with Alt+F4, exit code 0"
