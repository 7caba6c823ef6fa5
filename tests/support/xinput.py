#!/usr/bin/env python3
"""Input for the end-to-end scripts, timed in the program's own frames.

    xinput.py FRAMES_FILE COMMAND...

FRAMES_FILE holds the number of the last frame the program drew (its frame dump writes it).
The commands run in order in one process, so no process start falls between a press and its
release:
    down BUTTON / up BUTTON       a mouse button (1 left, 3 right, 4 and 5 the wheel)
    keydown NAME / keyup NAME     a key by its X keysym name (a, s, comma, Escape, ...)
    frames N                      waits until N frames after the last command's frame are drawn
Each command other than "frames" is sent right after a frame was drawn, so it reaches the
program in the next frame's input. The frames of "frames N" count from the frame after which the
last command was sent, not from when this script looks again, so a script that runs late on a
busy machine does not stretch a press; the command after "frames N" is sent at once.
"""
import ctypes
import sys
import time

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


def frame(path):
    try:
        with open(path) as f:
            return int(f.read().strip() or 0)
    except (OSError, ValueError):
        return 0


def wait_until(path, target, timeout=30.0):
    end = time.monotonic() + timeout
    while True:
        now = frame(path)
        if now >= target:
            return now
        if time.monotonic() > end:
            sys.exit("xinput.py: the program drew no frame for %d s" % timeout)
        time.sleep(0.001)


def main():
    path, args = sys.argv[1], sys.argv[2:]
    dpy = x11.XOpenDisplay(None)
    if not dpy:
        sys.exit("xinput.py: no display")
    i = 0
    mark = None  # the frame after which the last command was sent
    waited = False  # the previous command was "frames": its last frame has just been drawn
    while i < len(args):
        cmd, arg = args[i], args[i + 1]
        i += 2
        if cmd == "frames":
            base = mark if mark is not None else frame(path)
            mark = wait_until(path, base + int(arg))
            waited = True
            continue
        if not waited:
            mark = wait_until(path, frame(path) + 1)  # right after a frame: the event lands in the next one
        waited = False
        if cmd in ("down", "up"):
            xtst.XTestFakeButtonEvent(dpy, int(arg), 1 if cmd == "down" else 0, 0)
        elif cmd in ("keydown", "keyup"):
            code = x11.XKeysymToKeycode(dpy, x11.XStringToKeysym(arg.encode()))
            if code == 0:
                sys.exit("xinput.py: no key " + arg)
            xtst.XTestFakeKeyEvent(dpy, code, 1 if cmd == "keydown" else 0, 0)
        else:
            sys.exit("xinput.py: unknown command " + cmd)
        x11.XFlush(dpy)


main()
