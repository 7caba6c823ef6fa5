#!/usr/bin/env bash
# FluidSynth is opened when the first MIDI sound loads, not at the start: a start that plays no MIDI
# (the game-over scene) never maps the library, the game scene's music maps it. Where the library
# found is not FluidSynth (an unreadable file, a library without its functions), the music's load
# fails with a message naming why, the program runs on without it and Esc still ends it with 0.
# Usage: midi_without_fluidsynth.sh <path-to-horomeki> <dataset-dir>
set -uo pipefail
EXE="$1"
DATA="$2"
. "$(dirname "$0")/../support/e2e.sh"
cd "$WORK"

font=""
for f in "${HOROMEKI_SOUNDFONT:-}" /usr/share/sounds/sf2/FluidR3_GM.sf2 /usr/share/sounds/sf2/default-GM.sf2 \
    /usr/share/sounds/sf2/TimGM6mb.sf2 /usr/share/soundfonts/default.sf2; do
    [ -n "$f" ] && [ -f "$f" ] && { font="$f"; break; }
done
[ -n "$font" ] || { echo "SKIP: no General MIDI SoundFont installed"; exit 77; }

mapped() { grep -q "libfluidsynth" "/proc/$PID/maps"; }
start() {  # start <scene> [LD_LIBRARY_PATH]
    env ${2:+LD_LIBRARY_PATH="$2"} "$EXE" --force-active --no-dialogs --boot-scene="$1" >"$WORK/out.txt" 2>&1 &
    PID=$!
    wait_for_window
}
quit() {
    kill -0 "$PID" 2>/dev/null || fail "the program ended on its own"
    xdotool windowfocus --sync "$WID" 2>/dev/null
    xdotool keydown Escape
    sleep 0.2
    xdotool keyup Escape
    for _ in $(seq 100); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$PID" 2>/dev/null && fail "still running 10 s after Esc"
    wait "$PID"
    local code=$?
    PID=""
    [ "$code" -eq 0 ] || fail "exit code $code after Esc"
}

start 4
sleep 2  # the boot scene's loading frames, then the game-over scene
mapped && fail "FluidSynth loaded by a start that plays no MIDI"
quit

start 3
poll mapped || fail "FluidSynth not loaded for the game scene's music"
grep -q "tune_field.mid" "$WORK/out.txt" && fail "the music did not load"
quit

mkdir -p "$WORK/unreadable" "$WORK/empty"
echo "not a library" >"$WORK/unreadable/libfluidsynth.so.3"
cases=("unreadable:unreadable/libfluidsynth.so.3: ")
if command -v cc >/dev/null 2>&1 &&
    echo "int horomeki_nothing;" | cc -shared -fPIC -x c - -o "$WORK/empty/libfluidsynth.so.3" 2>/dev/null; then
    cases+=("empty:libfluidsynth.so.3 lacks new_fluid_settings")
fi
for c in "${cases[@]}"; do
    dir="${c%%:*}"
    why="${c#*:}"
    start 3 "$WORK/$dir"
    poll grep -qF "tune_field.mid" "$WORK/out.txt" || fail "$dir: no message about the music"
    grep -F "tune_field.mid" "$WORK/out.txt" | grep -F "the MIDI synthesiser cannot be loaded (" | grep -qF "$why" ||
        fail "$dir: the message does not say why"
    sleep 1
    quit
done
echo "OK (${#cases[@]} libraries that are not FluidSynth)"
