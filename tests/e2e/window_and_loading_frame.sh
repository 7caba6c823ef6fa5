#!/usr/bin/env bash
# The real program under Xvfb: the window "ホロメキ" opens, the loading frame shows the fallback
# text centred in 0xFF665544 on black, and Esc ends the program with exit code 0 (the boot scene
# moves on to the game-over scene, which stays until the program ends).
# Usage: window_and_loading_frame.sh <path-to-horomeki> <dataset-dir>
set -uo pipefail
EXE="$1"
DATA="$2"
. "$(dirname "$0")/../support/e2e.sh"

cd "$WORK"
HOROMEKI_LOADING_FRAME_BMP="$WORK/loading.bmp" "$EXE" --force-active --no-dialogs --boot-scene=4 >"$WORK/out.txt" 2>&1 &
PID=$!

# The loading frame: 640x480, black, with pixels of exactly 0x665544 in a box centred on the screen.
for _ in $(seq 100); do [ -s loading.bmp ] && break; sleep 0.1; done
[ -s loading.bmp ] || fail "no loading frame"
read -r W H < <(od -An -j18 -N8 -tu4 loading.bmp)
[ "$W" = 640 ] && [ "$H" = 480 ] || fail "loading frame is ${W}x${H}"
read -r X0 Y0 X1 Y1 N OTHER < <(od -An -v -j54 -tu1 -w1920 loading.bmp | awk '
    BEGIN { x0 = 9999; y0 = 9999; x1 = -1; y1 = -1; n = 0; other = 0 }
    { y = 479 - (NR - 1)
      for (x = 0; x < 640; x++) {
          b = $(3 * x + 1); g = $(3 * x + 2); r = $(3 * x + 3)
          if (b == 0 && g == 0 && r == 0) continue
          if (x < x0) x0 = x; if (x > x1) x1 = x; if (y < y0) y0 = y; if (y > y1) y1 = y
          if (b == 68 && g == 85 && r == 102) n++
          else if (!(r >= g && g >= b && r <= 102)) other++
      } }
    END { print x0, y0, x1, y1, n, other }')
[ "$N" -gt 50 ] || fail "too few text pixels in 0x665544 ($N)"
[ "$OTHER" -eq 0 ] || fail "$OTHER pixels in a colour other than the text's"
CX=$(( (X0 + X1) / 2 )); CY=$(( (Y0 + Y1) / 2 ))
[ $((CX - 320)) -ge -6 ] && [ $((CX - 320)) -le 6 ] || fail "text not centred across ($X0..$X1)"
[ $((CY - 240)) -ge -8 ] && [ $((CY - 240)) -le 8 ] || fail "text not centred down ($Y0..$Y1)"
W_TEXT=$((X1 - X0 + 1))
[ "$W_TEXT" -gt 64 ] && [ "$W_TEXT" -lt 272 ] || fail "text box $W_TEXT pixels wide"

wait_for_window
[ "$(xdotool getwindowname "$WID")" = "ホロメキ" ] || fail "window title is '$(xdotool getwindowname "$WID")'"
sleep 2
kill -0 "$PID" 2>/dev/null || fail "the program ended on its own"
xdotool windowfocus --sync "$WID" 2>/dev/null
xdotool key --clearmodifiers Escape
for _ in $(seq 100); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PID" 2>/dev/null && fail "still running 10 s after Esc"
wait "$PID"
CODE=$?
PID=""
[ "$CODE" -eq 0 ] || fail "exit code $CODE after Esc"
echo "OK"
