#!/usr/bin/env bash
# The field editor's priority layer and image refresh under Xvfb: of two overlapping groups in
# the priority layer, the one placed at y 300 is in front of the one placed at y 200 in the saved
# picture, whichever was placed first; and after a file that sorts first is added to stamp\,
# 画像の更新 leaves every placed stamp with its picture.
# Usage: field_editor_layers.sh <path-to-horomeki> <dataset-dir>
set -uo pipefail
EXE="$1"
DATA="$2"
. "$(dirname "$0")/../support/e2e.sh"
. "$(dirname "$0")/../support/e2e_editor.sh"
# The stamp folder is the test's own: a file is added to it.
rm "$WORK/stamp"
cp -r "$DATA/stamp" "$WORK/stamp"

# The newest picture in ss after S.
save_picture() {
    local before
    before=$(ls "$WORK/ss" 2>/dev/null | wc -l)
    tap s
    wait_frames 5
    SHOT="$WORK/ss/$(ls -t "$WORK/ss" | head -n1)"
    [ -s "$SHOT" ] || fail "no picture after S"
}

start_editor
move 400 420
tap g        # the current group goes to the priority layer
tap c        # the wheel chooses colours
# Red (colour 14) at y 300 and y 180, then a new group in blue (colour 18) at y 200: the red
# group's depth is 300, the blue one's 200, so red is in front where they overlap (y 184..195).
wheel 4 14
click_at 1 300 300
click_at 1 300 180
tap n
wheel 4 4
click_at 1 300 200
move 400 420
save_picture
[ "$(pixel "$SHOT" 300 190)" = "255 0 0" ] || fail "red placed first: the overlap is $(pixel "$SHOT" 300 190)"
[ "$(pixel "$SHOT" 300 210)" = "0 0 255" ] || fail "red placed first: no blue at y 210"
[ "$(pixel "$SHOT" 300 300)" = "255 0 0" ] || fail "red placed first: no red at y 300"

# The other order: blue at y 200 first, then red at y 300 and y 180.
tap a
wait_frames 10
tap z        # クリア
tap a
wait_frames 15
tap g
tap c
wheel 4 18
click_at 1 300 200
tap n
wheel 5 4
click_at 1 300 300
click_at 1 300 180
move 400 420
sleep 1      # another second, so that this save gets its own copy
save_picture
[ "$(pixel "$SHOT" 300 190)" = "255 0 0" ] || fail "blue placed first: the overlap is $(pixel "$SHOT" 300 190)"
[ "$(pixel "$SHOT" 300 210)" = "0 0 255" ] || fail "blue placed first: no blue at y 210"

# Image stamps, then a file that sorts first and 画像の更新: the same picture.
tap i        # the wheel chooses images
wheel 4 1
click_at 1 100 300
wheel 4 6
click_at 1 450 300
wheel 4 12
click_at 1 500 120
move 400 420
sleep 1
save_picture
cp "$SHOT" "$WORK/images_before.bmp"
[ "$(region_sum "$SHOT" 60 140 260 340)" != "$(region_sum "$SHOT" 560 639 260 340)" ] ||
    fail "no image stamp at (100, 300)"
cp "$WORK/stamp/000_none.png" "$WORK/stamp/0000_first.png"
tap a
wait_frames 10
tap x        # 画像の更新
tap a
wait_frames 15
sleep 1
save_picture
cmp -s "$SHOT" "$WORK/images_before.bmp" || fail "a stamp changed its picture after 画像の更新"
grep -q "stamp/0000_first.png" "$WORK/save/latest.txt" || fail "the new file is not in the image list"
stop_editor
grep -q "fatal" "$WORK/out.txt" && fail "fatal report"
echo "OK"
