#!/usr/bin/env bash
# The input test scene (--boot-scene=8) under Xvfb, read from the screen: its dump follows the
# keys Z, Enter and F6 (lines 16 to 18 show 1 while they are down, 0 after) and the cursor (line
# 1 changes when the mouse moves); holding Enter reloads the textures again and again without
# harm, and a reload does read the files (one taken away ends in the fatal report).
# A 0 or a 1 is told by the last glyph of its line, compared with that of line 3 ("MouseL Down=")
# with the left mouse button up and down.
# Usage: input_test_scene.sh <path-to-horomeki> <dataset-dir>
set -uo pipefail
EXE="$1"
DATA="$2"
. "$(dirname "$0")/../support/e2e.sh"
cd "$WORK"
# A folder of its own for the images, so that one of them can be taken away.
rm image && mkdir image && for f in "$DATA"/image/*; do ln -s "$f" image/; done

"$EXE" --force-active --no-dialogs --boot-scene=8 >"$WORK/out.txt" 2>&1 &
PID=$!
wait_for_window
window_origin

# The lit pixels (brighter than half) of dump line n (1 to 18: window rows 20(n-1) to 20n-1) as
# "x,y" pairs relative to the line; with "last", only those of its last glyph (the lit columns
# back to the first dark one), relative to the glyph.
line_pixels() {
    local n="$1" mode="${2:-all}"
    screen_rows $((WY + 20 * (n - 1))) 20 |
        awk -v wx="$WX" -v mode="$mode" '
            BEGIN { x1 = -1 }
            { for (x = 0; x < 640; x++) {
                  i = 4 * (wx + x)
                  if ($(i + 1) + $(i + 2) + $(i + 3) > 384) { lit[x, NR - 1] = 1; col[x] = 1; if (x > x1) x1 = x }
              } }
            END {
                if (x1 < 0) exit
                x0 = 0
                if (mode == "last") { x0 = x1; while (x0 > 0 && col[x0 - 1]) x0-- }
                out = ""
                for (x = x0; x <= (mode == "last" ? x1 : 639); x++)
                    for (y = 0; y < 20; y++) if (lit[x, y]) out = out (x - x0) "," y " "
                print out
            }'
}
# Whether the last glyph of every line given after the glyph is that glyph.
lines_end_in() {
    local glyph="$1" n
    shift
    for n in "$@"; do [ "$(line_pixels "$n" last)" = "$glyph" ] || return 1; done
}
line3_differs() { [ "$(line_pixels 3 last)" != "$ZERO" ]; }
line1_differs() { [ "$(line_pixels 1)" != "$LINE1_A" ]; }
has_text() { [ -n "$(line_pixels 18 last)" ]; }

poll has_text || fail "the dump does not show"
kill -0 "$PID" 2>/dev/null || fail "the program ended on its own"
xdotool windowfocus --sync "$WID" 2>/dev/null
xdotool mousemove --window "$WID" 100 100
sleep 0.5
LINE1_A=$(line_pixels 1)
ZERO=$(line_pixels 3 last)
[ -n "$ZERO" ] || fail "line 3 shows nothing"
xdotool mousedown 1
poll line3_differs || fail "line 3 looks the same with the mouse button down"
sleep 0.2
ONE=$(line_pixels 3 last)
xdotool mouseup 1
poll lines_end_in "$ZERO" 3 || fail "line 3 does not show 0 again after the mouse button"
xdotool mousemove --window "$WID" 300 200
poll line1_differs || fail "line 1 did not change when the mouse moved"

lines_end_in "$ZERO" 16 17 18 || fail "lines 16 to 18 do not end in 0 before the keys"
xdotool keydown z keydown Return keydown F6
poll lines_end_in "$ONE" 16 17 18 || fail "lines 16 to 18 do not end in 1 while their keys are down"
lines_end_in "$ZERO" 12 13 14 15 || fail "the arrow keys' lines do not show 0"
sleep 2  # Enter held: the textures are loaded again every 4 frames
lines_end_in "$ONE" 16 17 18 || fail "lines 16 to 18 do not end in 1 while their keys are held"
xdotool keyup F6 keyup Return keyup z
poll lines_end_in "$ZERO" 16 17 18 || fail "lines 16 to 18 do not end in 0 after their keys"
kill -0 "$PID" 2>/dev/null || fail "the program ended while Enter was held"
grep -q "fatal" out.txt && fail "fatal report while Enter was held"

# A reload reads the files again: with the frame image gone, Enter ends in the fatal report.
rm image/icon.png
xdotool keydown Return
running() { kill -0 "$PID" 2>/dev/null; }
stopped() { ! running; }
poll stopped
xdotool keyup Return
running && fail "still running after Enter with an image taken away"
wait "$PID"
CODE=$?
PID=""
[ "$CODE" -eq 3 ] || fail "exit code $CODE, not the fatal report's"
grep -q 'icon.png' log.txt || fail "log.txt does not name the missing image"
echo "OK"
