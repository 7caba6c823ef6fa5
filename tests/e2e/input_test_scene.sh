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
sleep 1.5  # the boot scene's loading frames
kill -0 "$PID" 2>/dev/null || fail "the program ended on its own"
xdotool windowfocus --sync "$WID" 2>/dev/null
read -r WX WY < <(xwininfo -id "$WID" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')
FB="$WORK/Xvfb_screen0"
# The screen file: its header's size, the colour map after it, 4 bytes per pixel (B, G, R, -).
read -r HS < <(od -An -N4 -tu1 "$FB" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }')
read -r NC < <(od -An -j76 -N4 -tu1 "$FB" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }')
read -r BPL < <(od -An -j48 -N4 -tu1 "$FB" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }')
PIX=$((HS + NC * 12))

# The lit pixels (brighter than half) of dump line n (1 to 18: window rows 20(n-1) to 20n-1) as
# "x,y" pairs relative to the line; with "last", only those of its last glyph (the lit columns
# back to the first dark one), relative to the glyph.
line_pixels() {
    local n="$1" mode="${2:-all}"
    od -An -v -tu1 -w"$BPL" -j$((PIX + (WY + 20 * (n - 1)) * BPL)) -N$((20 * BPL)) "$FB" |
        awk -v wx="$WX" -v mode="$mode" '
            { for (x = 0; x < 640; x++) {
                  i = 4 * (wx + x)
                  if ($(i + 1) + $(i + 2) + $(i + 3) > 384) { lit[x, NR - 1] = 1; col[x] = 1; if (x > x1) x1 = x }
              } }
            END {
                x0 = 0
                if (mode == "last") { x0 = x1; while (x0 > 0 && col[x0 - 1]) x0-- }
                out = ""
                for (x = x0; x <= (mode == "last" ? x1 : 639); x++)
                    for (y = 0; y < 20; y++) if (lit[x, y]) out = out (x - x0) "," y " "
                print out
            }'
}
shown() { sleep 0.3; }

xdotool mousemove --window "$WID" 100 100
shown
LINE1_A=$(line_pixels 1)
ZERO=$(line_pixels 3 last)
xdotool mousedown 1
shown
ONE=$(line_pixels 3 last)
xdotool mouseup 1
[ -n "$ZERO" ] && [ -n "$ONE" ] || fail "line 3 shows nothing"
[ "$ZERO" != "$ONE" ] || fail "line 3 looks the same with the mouse button down"
xdotool mousemove --window "$WID" 300 200
shown
[ "$(line_pixels 1)" != "$LINE1_A" ] || fail "line 1 did not change when the mouse moved"

for n in 16 17 18; do [ "$(line_pixels $n last)" = "$ZERO" ] || fail "line $n does not end in 0 before the keys"; done
xdotool keydown z keydown Return keydown F6
sleep 2  # Enter held: the textures are loaded again every 4 frames
for n in 16 17 18; do [ "$(line_pixels $n last)" = "$ONE" ] || fail "line $n does not end in 1 while its key is down"; done
for n in 12 13 14 15; do [ "$(line_pixels $n last)" = "$ZERO" ] || fail "line $n (an arrow key) does not show 0"; done
xdotool keyup F6 keyup Return keyup z
shown
for n in 16 17 18; do [ "$(line_pixels $n last)" = "$ZERO" ] || fail "line $n does not end in 0 after its key"; done
kill -0 "$PID" 2>/dev/null || fail "the program ended while Enter was held"
grep -q "fatal" out.txt && fail "fatal report while Enter was held"

# A reload reads the files again: with the frame image gone, Enter ends in the fatal report.
rm image/icon.png
xdotool keydown Return
sleep 0.3
xdotool keyup Return
for _ in $(seq 50); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PID" 2>/dev/null && fail "still running after Enter with an image taken away"
wait "$PID"
CODE=$?
PID=""
[ "$CODE" -eq 3 ] || fail "exit code $CODE, not the fatal report's"
grep -q 'icon.png' log.txt || fail "log.txt does not name the missing image"
echo "OK"
