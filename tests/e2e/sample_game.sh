#!/usr/bin/env bash
# The sample game under Xvfb, started on the game scene (--boot-scene=3): its first event plays
# to the choice between "森へ" and "川へ" (the friend's portrait beside the question, the list at
# the right edge), Down and Z pick the second answer, and the screen then shows the second
# branch's message: the frog's portrait and its three lines typed in the window, waiting for Z.
# What the window shows is read from Xvfb's screen image.
# Usage: sample_game.sh <path-to-horomeki> <dataset-dir>
set -uo pipefail
EXE="$1"
DATA="$2"
. "$(dirname "$0")/../support/e2e.sh"
cd "$WORK"

"$EXE" --force-active --no-dialogs --boot-scene=3 >"$WORK/out.txt" 2>&1 &
PID=$!
wait_for_window
window_origin

# Of the program's 640x480 picture: MIO and FROG the pixels of the friend's and of the frog's
# portrait colours in the portrait box (x 0 to 95, y 361 to 456), LIST the white pixels of the
# choice list's rows (x 500 to 619, y 58 to 91), CUR0 and CUR1 the pixels of the list's cursor
# (0x66CC00, drawn only while the player chooses) round its first and its second row, TEXT the
# white text pixels in the message window (x 100 to 599, y 380 to 451).
shot() {
    kill -0 "$PID" 2>/dev/null || fail "the program ended"
    read -r MIO FROG LIST CUR0 CUR1 TEXT < <(screen_rows "$WY" 480 | awk -v x0="$WX" '
        BEGIN { mio = 0; frog = 0; list = 0; cur0 = 0; cur1 = 0; text = 0 }
        { y = NR - 1
          for (x = 0; x < 640; x++) {
              i = (x0 + x) * 4; b = $(i + 1); g = $(i + 2); r = $(i + 3)
              if (x < 96 && y >= 361 && y < 457) {
                  if (r == 240 && g == 200 && b == 192) mio++
                  if (r == 64 && g == 160 && b == 64) frog++
              }
              if (x >= 500 && x < 620 && y >= 58 && y < 92) {
                  if (r == 255 && g == 255 && b == 255) list++
                  if (r == 102 && g == 204 && b == 0) { if (y < 68) cur0++; if (y > 80) cur1++ }
              }
              if (x >= 100 && x < 600 && y >= 380 && y < 452 && r >= 200 && g >= 200 && b >= 200) text++
          } }
        END { print mio, frog, list, cur0, cur1, text }')
}
# Retakes the shot until the condition holds, for at most the given seconds (default 30).
until_shot() {
    for _ in $(seq $((${3:-30} * 5))); do
        shot
        eval "$1" && return 0
        sleep 0.2
    done
    fail "$2 (mio $MIO, frog $FROG, list $LIST, cursor $CUR0 $CUR1, text $TEXT)"
}
# A short press of the key for the given seconds. It must last at least one frame to be seen
# (a press between two frames is not, as with the original input layer) and less than the 4
# frames after which the key repeats; a slow run has longer frames, so a press that was not seen
# is given again, a little longer each time.
press() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
# A shot taken once the picture has settled: three shots in a row that agree (a loaded machine
# may show the program's frames late), or after 30 shots.
settled_shot() {
    local prev="" same=0
    for _ in $(seq 30); do
        sleep 0.4
        shot
        if [ "$prev" = "$MIO $FROG $LIST $CUR0 $CUR1" ]; then
            same=$((same + 1))
            [ "$same" -ge 2 ] && return 0
        else
            same=0
        fi
        prev="$MIO $FROG $LIST $CUR0 $CUR1"
    done
}
# Presses the key until the condition holds, looking only once the program has caught up.
press_until() {
    for try in $(seq 10); do
        press "$1" "$(printf "0.%02d" $((try * 5)))"
        settled_shot
        eval "$2" && return 0
    done
    fail "$3 (mio $MIO, frog $FROG, list $LIST, cursor $CUR0 $CUR1, text $TEXT)"
}

# The question: the friend speaks, the two choices stand at the right edge, and once the question
# is typed the cursor stands on the first one.
until_shot '[ "$MIO" -gt 2000 ] && [ "$LIST" -gt 1500 ] && [ "$CUR0" -gt 100 ] && [ "$TEXT" -gt 30 ]' \
    "the first event did not reach its choice" 60
press_until Down '[ "$CUR1" -gt 100 ] && [ "$CUR0" -eq 0 ]' "Down did not move the cursor to the second answer"
press_until z '[ "$CUR1" -eq 0 ]' "Z did not decide"
# The second branch: the frog's portrait and its message of three lines.
until_shot '[ "$FROG" -gt 2000 ] && [ "$MIO" -eq 0 ]' "the second branch's speaker did not show" 20
until_shot '[ "$TEXT" -gt 600 ]' "the second branch's message was not typed" 20
grep -q "fatal" out.txt && fail "fatal report"
grep -qs "mes=" log.txt && fail "log.txt holds a fatal report: $(cat log.txt)"
echo "OK (frog $FROG, text $TEXT)"
