# Shared start of the end-to-end scripts; source it after setting EXE and DATA:
#   . "$(dirname "$0")/../support/e2e.sh"
# It makes a fresh working directory WORK holding links to the data set, starts a display of its
# own under Xvfb (DISPLAY set, SDL's video driver left to choose X11), and cleans both up on exit,
# killing the program whose process id the script keeps in PID. fail prints its message and the
# program's output (WORK/out.txt) and ends the script with 1.
WORK="$(mktemp -d /tmp/horomeki-e2e-XXXXXX)"
XPID=""
PID=""
cleanup() {
    [ -n "$PID" ] && kill "$PID" 2>/dev/null
    [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$WORK/out.txt" ] && cat "$WORK/out.txt" >&2; exit 1; }

for entry in "$DATA"/*; do ln -s "$entry" "$WORK/"; done

# The screen is also kept as an XWD image in $WORK/Xvfb_screen0 (see screen_region).
Xvfb -displayfd 3 -screen 0 1024x768x24 -fbdir "$WORK" -nolisten tcp 3>"$WORK/display" 2>/dev/null &
XPID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$WORK/display")"
unset SDL_VIDEODRIVER

# Sets WID to the program's window once it shows (about 10 s at most), or fails; gives up early
# when the program PID has ended.
wait_for_window() {
    WID=""
    for _ in $(seq 100); do
        WID=$(xdotool search --class horomeki 2>/dev/null | head -n1)
        [ -n "$WID" ] && return 0
        kill -0 "$PID" 2>/dev/null || break
        sleep 0.1
    done
    fail "no window"
}

# Prints the screen rows Y to Y + H - 1 as the display shows them now, one line per row of
# numbers, four per pixel (blue, green, red, unused) from the left edge, read from the screen image
# Xvfb keeps.
screen_rows() {
    local y="$1" h="$2" hsize bpl ncolors
    read -r -a B <<<"$(od -An -v -tu1 -N100 "$WORK/Xvfb_screen0" | tr -s ' \n' ' ')"
    be32() { echo $(( (B[$1] << 24) | (B[$1 + 1] << 16) | (B[$1 + 2] << 8) | B[$1 + 3] )); }
    hsize=$(be32 0); bpl=$(be32 48); ncolors=$(be32 76)
    od -An -v -tu1 -j $((hsize + ncolors * 12 + y * bpl)) -N $((h * bpl)) -w"$bpl" "$WORK/Xvfb_screen0"
}

# Sets WX and WY to the position of the program's window WID on the screen.
window_origin() {
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    WX="$X"
    WY="$Y"
}

# The colour "R G B" of the pixel (x, y) of the window as the display shows it now (after
# window_origin).
screen_pixel() {
    screen_rows $((WY + $2)) 1 | awk -v i=$((4 * (WX + $1))) '{ print $(i + 3), $(i + 2), $(i + 1) }'
}

# Runs the command every 0.1 s until it succeeds (0) or about 10 s have passed (1).
poll() {
    for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
    return 1
}
