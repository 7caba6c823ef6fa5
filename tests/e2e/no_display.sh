#!/usr/bin/env bash
# Without a display the program cannot open its window: it says so on standard error and ends
# with a non-zero exit code instead of running on without a window.
# Usage: no_display.sh <path-to-horomeki> <dataset-dir>
set -uo pipefail
EXE="$1"
WORK="$(mktemp -d /tmp/horomeki-e2e-XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 timeout 20 "$EXE" --no-dialogs >out.txt 2>&1
CODE=$?
[ "$CODE" -ne 0 ] && [ "$CODE" -ne 124 ] || { echo "FAIL: exit code $CODE"; cat out.txt; exit 1; }
grep -q "horomeki: video cannot be started" out.txt || { echo "FAIL: no message"; cat out.txt; exit 1; }
[ ! -e log.txt ] || { echo "FAIL: reported as an internal failure"; exit 1; }
echo "OK (exit code $CODE)"
