#!/usr/bin/env bash
# The display goes away while the program runs (the X server ends): the program ends at once with
# a message on standard error and a non-zero exit code, instead of spinning for ever.
# Usage: display_lost.sh <path-to-horomeki> <dataset-dir>
set -uo pipefail
EXE="$1"
DATA="$2"
. "$(dirname "$0")/../support/e2e.sh"
cd "$WORK"
"$EXE" --no-dialogs --boot-scene=4 >out.txt 2>&1 &
PID=$!
wait_for_window
sleep 0.5
kill "$XPID"
XPID=""
for _ in $(seq 50); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$PID" 2>/dev/null; then fail "still running 5 s after the display went away"; fi
wait "$PID"
CODE=$?
PID=""
[ "$CODE" -ne 0 ] || fail "exit code 0"
grep -q "the connection to the display was lost" out.txt || fail "no message"
echo "OK (exit code $CODE)"
