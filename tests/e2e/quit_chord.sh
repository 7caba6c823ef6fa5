#!/usr/bin/env bash
# The quit chord under Xvfb: comma or period alone leaves the program running; both held together
# end it with exit code 0. It runs in the game-over scene (--boot-scene=4), which does nothing with
# these keys itself.
# Usage: quit_chord.sh <path-to-horomeki> <dataset-dir>
set -uo pipefail
EXE="$1"
DATA="$2"
. "$(dirname "$0")/../support/e2e.sh"

cd "$WORK"
"$EXE" --force-active --no-dialogs --boot-scene=4 >"$WORK/out.txt" 2>&1 &
PID=$!

wait_for_window
sleep 1.5  # the boot scene's loading frames, then the game-over scene
kill -0 "$PID" 2>/dev/null || fail "the program ended on its own"
xdotool windowfocus --sync "$WID" 2>/dev/null

# Holds the keys for a second, lets them go, and tells whether the program still runs.
running_after() {
    for k in "$@"; do xdotool keydown "$k"; done
    sleep 1
    for k in "$@"; do xdotool keyup "$k"; done
    sleep 0.3
    kill -0 "$PID" 2>/dev/null
}
running_after comma || fail "comma alone ended the program"
running_after period || fail "period alone ended the program"

xdotool keydown comma keydown period
for _ in $(seq 100); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
xdotool keyup period keyup comma 2>/dev/null
kill -0 "$PID" 2>/dev/null && fail "still running 10 s after comma and period"
wait "$PID"
CODE=$?
PID=""
[ "$CODE" -eq 0 ] || fail "exit code $CODE after the quit chord"
echo "OK"
