# Helpers of the field editor's end-to-end scripts; source after e2e.sh. The program runs with a
# frame dump in $WORK/frames: frames.txt holds the number of the last frame drawn, and snap takes
# the next frame as $WORK/frames/snap.bmp.

# Starts the program in $WORK with the default start (the field editor after the loading frames)
# and waits until the editor has drawn some frames.
start_editor() {
    rm -rf "$WORK/frames"
    mkdir -p "$WORK/frames"
    (cd "$WORK" && HOROMEKI_FRAME_DUMP_DIR="$WORK/frames" exec "$EXE" --force-active --no-dialogs \
        >>"$WORK/out.txt" 2>&1) &
    PID=$!
    wait_for_window
    wait_frame 20
    xdotool windowfocus --sync "$WID" 2>/dev/null
}

# Ends the program with Esc.
stop_editor() {
    xdotool key Escape
    for _ in $(seq 50); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$PID" 2>/dev/null && fail "the editor did not end on Esc"
    wait "$PID" 2>/dev/null
    PID=""
}

frame_now() { cat "$WORK/frames/frames.txt" 2>/dev/null || echo 0; }

# Waits until frame $1 has been drawn.
wait_frame() {
    local target="$1"
    for _ in $(seq 1000); do
        [ "$(frame_now)" -ge "$target" ] 2>/dev/null && return 0
        kill -0 "$PID" 2>/dev/null || fail "the editor ended (at frame $(frame_now))"
        sleep 0.01
    done
    fail "frame $target was not reached (at $(frame_now))"
}
# Waits for $1 more frames.
wait_frames() { wait_frame $(($(frame_now) + $1)); }

alive() { kill -0 "$PID" 2>/dev/null || fail "the editor ended: $*"; }

# Input timed in the program's frames (tests/support/xinput.py), one process per call.
xin() { python3 "$(dirname "${BASH_SOURCE[0]}")/xinput.py" "$WORK/frames/frames.txt" "$@" || fail "xinput.py $*"; }

# A key pushed for 4 frames and let go, then frames for its states to settle.
tap() { xin keydown "$1" frames 4 keyup "$1" frames 4; }

# Moves the cursor inside the window.
move() {
    xdotool mousemove --window "$WID" "$1" "$2"
    wait_frames 3
}

# A left (1) or right (3) click at (x, y): the button down for 3 frames.
click_at() {
    move "$2" "$3"
    xin down "$1" frames 3 up "$1" frames 4
}

# Wheel notches, one per two frames: up (4) or down (5), count.
wheel() {
    local args=()
    for _ in $(seq "$2"); do args+=(down "$1" up "$1"); done
    xin "${args[@]}" frames 2
}

# The next frame as $WORK/frames/snap.bmp.
snap() {
    rm -f "$WORK/frames/snap.bmp"
    touch "$WORK/frames/snap.request"
    for _ in $(seq 300); do
        [ -e "$WORK/frames/snap.request" ] || { [ -s "$WORK/frames/snap.bmp" ] && return 0; }
        alive "while a picture was taken"
        sleep 0.01
    done
    fail "no picture taken"
}

# The pixel (x, y) of a 640x480 24-bit BMP as "r g b".
pixel() {
    od -An -v -j$((54 + (479 - $3) * 1920 + $2 * 3)) -N3 -tu1 "$1" | awk '{ print $3, $2, $1 }'
}

# The bounds "x0 y0 x1 y1 count" of the pixels of BMP $1 inside x $2..$3, y $4..$5 whose colour
# is "r g b" $6 (for example "255 255 255").
bounds_of() {
    od -An -v -j54 -tu1 -w1920 "$1" | awk -v xa="$2" -v xb="$3" -v ya="$4" -v yb="$5" -v col="$6" '
        BEGIN { split(col, c, " "); x0 = 9999; y0 = 9999; x1 = -1; y1 = -1; n = 0 }
        { y = 479 - (NR - 1)
          if (y < ya || y > yb) next
          for (x = xa; x <= xb; x++) {
              b = $(3 * x + 1); g = $(3 * x + 2); r = $(3 * x + 3)
              if (r != c[1] || g != c[2] || b != c[3]) continue
              if (x < x0) x0 = x; if (x > x1) x1 = x; if (y < y0) y0 = y; if (y > y1) y1 = y; n++
          } }
        END { print x0, y0, x1, y1, n }'
}

# A checksum of the pixels of BMP $1 inside x $2..$3, y $4..$5.
region_sum() {
    od -An -v -j54 -tu1 -w1920 "$1" | awk -v xa="$2" -v xb="$3" -v ya="$4" -v yb="$5" '
        { y = 479 - (NR - 1)
          if (y < ya || y > yb) next
          for (x = xa; x <= xb; x++) s = (s * 31 + $(3 * x + 1) * 65536 + $(3 * x + 2) * 256 + $(3 * x + 3) + x * 7 + y) % 1000000007 }
        END { print s + 0 }'
}
