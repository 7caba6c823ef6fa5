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

# Of the program's 640x480 picture: MSG the white text pixels in the message window (x 0 to 599,
# y 380 to 451), DARK the dark pixels of its body there, WHITE the pixels between y 100 and 369
# clearly lighter than the field's ground (white text over it, also where it fades), LOGO the lit pixels of the title's logo band (y 150 to 299).
shot() {
    kill -0 "$PID" 2>/dev/null || fail "the program ended"
    read -r MSG DARK WHITE LOGO < <(screen_rows "$WY" 480 | awk -v x0="$WX" '
        BEGIN { msg = 0; dark = 0; white = 0; logo = 0 }
        { y = NR - 1
          if (y < 100) next
          for (x = 0; x < 640; x++) {
              i = (x0 + x) * 4; b = $(i + 1); g = $(i + 2); r = $(i + 3)
              if (y >= 150 && y < 300 && r + g + b > 60) logo++
              if (y >= 380 && y < 452 && x < 600) {
                  if (r >= 200 && g >= 200 && b >= 200) msg++
                  else if (r < 80 && g < 80 && b < 90) dark++
              }
              if (y >= 100 && y < 370 && r >= 215 && g >= 205 && b >= 195) white++
          } }
        END { print msg, dark, white, logo }')
}
# Retakes the shot until the condition holds, for at most 8 seconds.
until_shot() {
    for _ in $(seq 40); do
        shot
        eval "$1" && return 0
        sleep 0.2
    done
    fail "$2 (text $MSG, window $DARK, white $WHITE, logo $LOGO)"
}
press() { xdotool keydown "$1"; sleep 0.2; xdotool keyup "$1"; }

until_shot '[ "$LOGO" -gt 5000 ]' "no title logo"
press Return
# The first message: the window's dark body with typed text in it.
until_shot '[ "$DARK" -gt 20000 ] && [ "$MSG" -gt 150 ]' "no message typed in the game scene"
FULL="$MSG"
sleep 0.5
shot
BASE="$WHITE"

# S held: texts spawn over the field; let go, they fade and are gone after their life (2 s at most).
xdotool keydown s
until_shot '[ "$WHITE" -gt $((BASE + 400)) ]' "S spawned no texts"
sleep 0.5
xdotool keyup s
sleep 2.2
until_shot '[ "$WHITE" -le $((BASE + 20)) ]' "the spawned texts did not go"

# A: the stage starts again and types its first message anew, from a nearly empty window.
shot
BEFORE="$MSG"
press a
until_shot '[ "$MSG" -lt $((BEFORE / 2)) ]' "A did not restart the message"
until_shot '[ "$MSG" -gt 150 ]' "the message was not typed again"
grep -q "fatal" out.txt && fail "fatal report"
echo "OK (message $FULL, background $BASE)"
