#!/usr/bin/env bash
# The two tool scenes under Xvfb, started straight into with --boot-scene: Z saves the tile as
# image_t\make.bmp (32x32, scene 5) and the composed sheet as image_t\mun.png (256x256, scene 7)
# in a fresh data set, which has no folder image_t before; the programs keep running.
# Usage: tool_scenes.sh <path-to-horomeki> <dataset-dir>
set -uo pipefail
EXE="$1"
DATA="$2"
. "$(dirname "$0")/../support/e2e.sh"
cd "$WORK"

shows_magenta() { [ "$(screen_pixel "$1" "$2")" = "255 0 255" ]; }

# Starts the scene, waits until the pixel (x, y) shows magenta, and holds Z until the file is there.
shoot() {
    local scene="$1" file="$2" x="$3" y="$4"
    [ -e image_t ] && fail "image_t exists before scene $scene ran"
    "$EXE" --force-active --no-dialogs --boot-scene="$scene" >"$WORK/out.txt" 2>&1 &
    PID=$!
    wait_for_window
    window_origin
    poll shows_magenta "$x" "$y" || fail "scene $scene does not show"
    xdotool windowfocus --sync "$WID" 2>/dev/null
    xdotool keydown z
    poll test -s "$file"
    xdotool keyup z
    [ -s "$file" ] || fail "scene $scene: no $file after Z"
    sleep 0.3
    kill -0 "$PID" 2>/dev/null || fail "scene $scene ended after Z"
    grep -q "fatal" out.txt && fail "scene $scene: fatal report"
    kill "$PID" 2>/dev/null; wait "$PID" 2>/dev/null; PID=""
}

shoot 5 image_t/make.bmp 20 110  # the magenta of the tile
[ "$(head -c2 image_t/make.bmp)" = "BM" ] || fail "make.bmp is no BMP"
read -r W H < <(od -An -j18 -N8 -tu4 image_t/make.bmp)
[ "$W" = 32 ] && [ "$H" = 32 ] || fail "make.bmp is ${W}x${H}"
# One tile: magenta with white squares, bottom-up rows of 3 bytes (BGR) padded to 96 bytes.
# Its top left pixel (last row in the file) is white, the pixel at (5, 5) magenta.
px() { od -An -j$((54 + (31 - $2) * 96 + $1 * 3)) -N3 -tu1 image_t/make.bmp | tr -s ' ' | sed 's/^ //'; }
[ "$(px 0 0)" = "255 255 255" ] || fail "make.bmp (0,0) is $(px 0 0)"
[ "$(px 5 5)" = "255 0 255" ] || fail "make.bmp (5,5) is $(px 5 5)"
rm -rf image_t

shoot 7 image_t/mun.png 2 2  # the sheet's background beside a figure
[ "$(od -An -j1 -N3 -c image_t/mun.png | tr -d ' ')" = "PNG" ] || fail "mun.png is no PNG"
read -r W H < <(od -An -j16 -N8 -tu1 image_t/mun.png | awk '{ print $3 * 256 + $4, $7 * 256 + $8 }')
[ "$W" = 256 ] && [ "$H" = 256 ] || fail "mun.png is ${W}x${H}"
echo "OK"
