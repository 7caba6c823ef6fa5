#!/usr/bin/env bash
# The title and the game scene under Xvfb: --boot-scene=2 shows the title, Return on "はじめから"
# starts the game scene, whose stage types the sample game's first message into its window; S held
# spawns background texts that fade and are gone after their life; A starts the stage again, so
# the message is typed anew. What the window shows is read from Xvfb's screen image.
# Usage: game_scene.sh <path-to-horomeki> <dataset-dir>
set -uo pipefail
EXE="$1"
DATA="$2"
. "$(dirname "$0")/../support/e2e.sh"
cd "$WORK"

"$EXE" --force-active --no-dialogs --boot-scene=2 >"$WORK/out.txt" 2>&1 &
PID=$!
wait_for_window
window_origin

# Counts in rows Y0 to Y0 + H - 1 of the program's 640x480 picture: MSG the white text pixels in
# the message window (x 0 to 599, y 380 to 451), DARK the dark pixels of its body there, WHITE the
# pixels between y 100 and 369 clearly lighter than the field's ground (white text over it, also
# where it fades), CHOICE the white pixels of the choice list (x 500 to 619, y 58 to 91), LOGO the
# lit pixels of the title's logo band (y 150 to 299). Only the rows asked for are read.
shot() {
    kill -0 "$PID" 2>/dev/null || fail "the program ended"
    read -r MSG DARK WHITE CHOICE LOGO < <(screen_rows $((WY + $1)) "$2" | awk -v x0="$WX" -v y0="$1" '
        BEGIN { msg = 0; dark = 0; white = 0; choice = 0; logo = 0 }
        { y = y0 + NR - 1
          for (x = 0; x < 640; x++) {
              i = (x0 + x) * 4; b = $(i + 1); g = $(i + 2); r = $(i + 3)
              if (y >= 150 && y < 300 && r + g + b > 60) logo++
              if (y >= 380 && y < 452 && x < 600) {
                  if (r >= 200 && g >= 200 && b >= 200) msg++
                  else if (r < 80 && g < 80 && b < 90) dark++
              }
              if (y >= 100 && y < 370 && r >= 215 && g >= 205 && b >= 195) white++
              if (y >= 58 && y < 92 && x >= 500 && x < 620 && r >= 250 && g >= 250 && b >= 250) choice++
          } }
        END { print msg, dark, white, choice, logo }')
}
# Retakes the shot of rows Y0, H until the condition holds, for at most 60 shots.
until_shot() {
    for _ in $(seq 60); do
        shot "$1" "$2"
        eval "$3" && return 0
        sleep 0.2
    done
    fail "$4 (text $MSG, window $DARK, white $WHITE, choice $CHOICE, logo $LOGO)"
}
press() { xdotool keydown "$1"; sleep 0.2; xdotool keyup "$1"; }

until_shot 150 150 '[ "$LOGO" -gt 5000 ]' "no title logo"
press Return
# The first message: the window's dark body with typed text in it.
until_shot 380 72 '[ "$DARK" -gt 20000 ] && [ "$MSG" -gt 150 ]' "no message typed in the game scene"
FULL="$MSG"
# What the field shows without spawned texts: the least of a few shots (one may catch the screen
# image in the middle of an update).
BASE=999999
for _ in 1 2 3; do
    sleep 0.3
    shot 100 270
    [ "$WHITE" -lt "$BASE" ] && BASE="$WHITE"
done

# S held: texts spawn over the field; let go, they fade and are gone after their life (2 s at most).
xdotool keydown s
until_shot 100 270 '[ "$WHITE" -gt $((BASE + 400)) ]' "S spawned no texts"
sleep 0.5
xdotool keyup s
sleep 2.2
until_shot 100 270 '[ "$WHITE" -le $((BASE + 20)) ]' "the spawned texts did not go"

# A: the stage starts again. The start event holds at its choice list, waiting for a decision;
# after A the list is gone and the first message is typed anew into the window.
until_shot 58 34 '[ "$CHOICE" -gt 300 ]' "the start event did not reach its choice"
press a
until_shot 0 480 '[ "$CHOICE" -lt 50 ] && [ "$MSG" -gt 20 ]' "A did not restart the event"
until_shot 380 72 '[ "$MSG" -gt 150 ]' "the message was not typed again"
grep -q "fatal" out.txt && fail "fatal report"
echo "OK (message $FULL, background $BASE)"
