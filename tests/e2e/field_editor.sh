#!/usr/bin/env bash
# The field editor as a user meets it, under Xvfb with the default start: the status panel in
# frame 9; ロード on a fresh data set refuses and changes nothing; a click places a 32x32 white
# rectangle; 16 wheel notches down halve it; holding the left button places 3 stamps, a right
# click removes one; S writes save\latest.txt (equal to the golden file), its time-stamped copy
# and a picture of the stamps; after a restart ロード brings the same picture back.
# Usage: field_editor.sh <path-to-horomeki> <dataset-dir>
set -uo pipefail
EXE="$1"
DATA="$2"
GOLDEN="$(dirname "$0")/data/field_editor_latest.txt"
. "$(dirname "$0")/../support/e2e.sh"
. "$(dirname "$0")/../support/e2e_editor.sh"

start_editor
F="$WORK/frames"
# Frames 1 to 8 are the loading frames; the editor draws its status panel from frame 9 on.
[ "$(pixel "$F"/frame08.bmp 12 17)" = "0 0 0" ] || fail "frame 8 has something at the status panel's place"
[ "$(pixel "$F"/frame09.bmp 12 17)" != "0 0 0" ] || fail "frame 9 has no status panel"
PANEL="$(pixel "$F"/frame09.bmp 12 17)"
read -r X0 Y0 X1 Y1 N < <(bounds_of "$F"/frame09.bmp 10 209 15 119 "$PANEL")
[ "$X0 $Y0 $X1 $Y1" = "10 15 209 119" ] || fail "frame 9: the status panel spans $X0 $Y0 $X1 $Y1"
[ "$N" -lt $((200 * 105 - 500)) ] || fail "frame 9: no status text on the panel"
[ "$(pixel "$F"/frame09.bmp 600 80)" != "0 0 0" ] || [ "$(pixel "$F"/frame16.bmp 600 80)" != "0 0 0" ] ||
    fail "no mode menu"

# ロード (A, then S in the command menu) on a fresh data set: refused, nothing loaded.
move 400 400
tap a
wait_frames 10
tap s
tap a
wait_frames 15
alive "after ロード without a save"
grep -q 'save\\latest.txt cannot be read' "$WORK/log.txt" || fail "no line in log.txt for the refused load"
[ -e "$WORK/save/latest.txt" ] && fail "ロード made a save"

# A click at (100, 100): a 32x32 white rectangle centred there (under the translucent status
# panel, so it shows as one lighter colour).
click_at 1 100 100
move 400 420
snap
C="$(pixel "$F"/snap.bmp 100 100)"
[ "$C" != "$(pixel "$F"/snap.bmp 80 100)" ] || fail "nothing placed at (100, 100)"
read -r X0 Y0 X1 Y1 N < <(bounds_of "$F"/snap.bmp 60 140 60 119 "$C")
[ "$X0 $Y0 $X1" = "84 84 115" ] || fail "the placed stamp spans $X0 $Y0 $X1 $Y1"
[ "$(pixel "$F"/snap.bmp 83 100)" != "$C" ] && [ "$(pixel "$F"/snap.bmp 116 100)" != "$C" ] ||
    fail "the stamp is wider than 32 pixels"

# 16 notches down in the scale mode: a 16x16 stamp.
wheel 5 16
click_at 1 300 300
move 400 420
snap
read -r X0 Y0 X1 Y1 N < <(bounds_of "$F"/snap.bmp 250 350 270 350 "255 255 255")
[ "$X0 $Y0 $X1 $Y1 $N" = "292 292 307 307 256" ] || fail "the half-size stamp spans $X0 $Y0 $X1 $Y1 ($N)"
wheel 4 16  # back to full size

# The left button held for 15 frames (hold counts 0 to 14, inside the counts 12 to 15 that place
# 3, so a frame more or less on a busy machine changes nothing): the push and the counts 8 and 12
# place them.
move 500 300
xin down 1 frames 15 up 1 frames 4
# A right click removes the last one.
click_at 3 500 300
move 400 420

# S: the field, its copy and the picture.
snap
cp "$F"/snap.bmp "$WORK/before.bmp"
tap s
wait_frames 5
alive "after S"
cmp -s "$WORK/save/latest.txt" "$GOLDEN" || {
    diff <(tr -d '\r' <"$GOLDEN") <(tr -d '\r' <"$WORK/save/latest.txt") | head -40
    fail "save\\latest.txt differs from the golden file"
}
COPY=$(ls "$WORK/save" | grep -E '^[0-9]{14}\.txt$' | head -n1)
[ -n "$COPY" ] || fail "no time-stamped copy in save"
cmp -s "$WORK/save/latest.txt" "$WORK/save/$COPY" || fail "the copy differs from save\\latest.txt"
SHOT="$WORK/ss/${COPY%.txt}.bmp"
[ -s "$SHOT" ] || fail "no picture ss\\${COPY%.txt}.bmp"
read -r W H < <(od -An -j18 -N8 -tu4 "$SHOT")
[ "$W $H" = "640 480" ] || fail "the picture is ${W}x${H}"
# The stamps alone on black: no status panel, menus, walker or cursor.
[ "$(pixel "$SHOT" 100 100)" = "255 255 255" ] || fail "picture: no stamp at (100, 100)"
read -r X0 Y0 X1 Y1 N < <(bounds_of "$SHOT" 0 639 0 479 "255 255 255")
[ "$X0 $Y0 $X1 $Y1" = "84 84 515 315" ] || fail "picture: the stamps span $X0 $Y0 $X1 $Y1"
[ "$N" -eq $((1024 + 256 + 1024)) ] || fail "picture: $N white pixels"
read -r X0 Y0 X1 Y1 N < <(bounds_of "$SHOT" 0 639 0 479 "0 0 0")
[ "$N" -eq $((640 * 480 - 1024 - 256 - 1024)) ] || fail "picture: something besides the stamps"
# The stamps below the status panel stand in the frame as in the picture.
[ "$(region_sum "$SHOT" 250 560 270 340)" = "$(region_sum "$WORK/before.bmp" 250 560 270 340)" ] ||
    fail "the picture's stamps differ from the frame's"
stop_editor

# A restart, then ロード from the command menu: the same picture.
start_editor
tap a
wait_frames 10
click_at 1 560 142  # ロード
move 400 420  # keys act only while the mouse is off the menu
tap a
wait_frames 15
move 400 420
snap
[ "$(region_sum "$F"/snap.bmp 60 560 60 340)" = "$(region_sum "$WORK/before.bmp" 60 560 60 340)" ] ||
    fail "the loaded field looks different"
stop_editor
grep -q "fatal" "$WORK/out.txt" && fail "fatal report"
echo "OK"
