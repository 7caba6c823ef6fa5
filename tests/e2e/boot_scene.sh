#!/usr/bin/env bash
# The real program under Xvfb: the boot scene shows "初期化中…0/6" up to "6/6" in the bitmap font,
# centred at y 240, then moves on to the scene --boot-scene names (4, the game-over scene, which
# draws its name at the top left). The frames are read back from the program's frame dump.
# Usage: boot_scene.sh <path-to-horomeki> <dataset-dir>
set -uo pipefail
EXE="$1"
DATA="$2"
. "$(dirname "$0")/../support/e2e.sh"
mkdir "$WORK/frames"

cd "$WORK"
HOROMEKI_FRAME_DUMP_DIR="$WORK/frames" "$EXE" --force-active --no-dialogs --boot-scene=4 >"$WORK/out.txt" 2>&1 &
PID=$!
for _ in $(seq 150); do [ -s frames/frame16.bmp ] && break; kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
[ -s frames/frame16.bmp ] || fail "the program did not draw 16 frames"
kill "$PID" 2>/dev/null; wait "$PID" 2>/dev/null; PID=""

# Of a frame below its top 20 rows: the bounds and count of lit pixels, those not in a shade of
# the font colour 0x665544, and a fingerprint; and the count of lit pixels in the top rows.
scan() {
    od -An -v -j54 -tu1 -w1920 "$1" | awk '
        BEGIN { x0 = 9999; y0 = 9999; x1 = -1; y1 = -1; n = 0; other = 0; sum = 0; top = 0 }
        { y = 479 - (NR - 1)
          for (x = 0; x < 640; x++) {
              b = $(3 * x + 1); g = $(3 * x + 2); r = $(3 * x + 3)
              if (b == 0 && g == 0 && r == 0) continue
              if (y < 20) { top++; continue }
              if (x < x0) x0 = x; if (x > x1) x1 = x; if (y < y0) y0 = y; if (y > y1) y1 = y
              n++; sum += (x * 7 + y * 13) * (r + 1) % 1000003
              if (!(r >= g && g >= b && r <= 102)) other++
          } }
        END { print x0, y0, x1, y1, n, other, sum, top }'
}

# "初期化中…" is 5 glyphs of 12 pixels, "0/6" 3 of 6: 78 pixels wide from x = (640 - 78) / 2 = 281.
prev=""
for f in 1 2 3 4 5 6 7 8; do
    read -r X0 Y0 X1 Y1 N OTHER SUM TOP < <(scan "frames/frame0$f.bmp")
    [ "$OTHER" -eq 0 ] || fail "frame $f: $OTHER pixels not in the font colour"
    [ "$TOP" -eq 0 ] || fail "frame $f: something drawn at the top"
    [ "$X0" -ge 281 ] && [ "$X1" -le 358 ] && [ $((X1 - X0)) -gt 70 ] || fail "frame $f: text spans x $X0..$X1"
    [ "$Y0" -ge 240 ] && [ "$Y1" -le 251 ] || fail "frame $f: text spans y $Y0..$Y1"
    AREA=$(( (X1 - X0 + 1) * (Y1 - Y0 + 1) ))
    # glyph strokes, not filled boxes: a readable text lights a part of its box
    [ $((N * 100)) -gt $((AREA * 10)) ] && [ $((N * 100)) -lt $((AREA * 70)) ] || fail "frame $f: $N of $AREA pixels lit"
    if [ "$f" -le 7 ]; then
        [ "$SUM" != "$prev" ] || fail "frame $f shows the count of the frame before"
    else
        [ "$SUM" = "$prev" ] || fail "frame 8 differs from frame 7 (both show 6/6)"
    fi
    prev="$SUM"
done
# Then the game-over scene: its name at the top left, nothing at the middle.
read -r X0 Y0 X1 Y1 N OTHER SUM TOP < <(scan frames/frame10.bmp)
[ "$N" -eq 0 ] || fail "the boot text is still shown after the switch"
[ "$TOP" -gt 50 ] || fail "scene 4 did not draw its name"
grep -q "fatal" out.txt && fail "fatal report"
echo "OK"
