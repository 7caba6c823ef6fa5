#pragma once
// Easing curves: a time position t (frames, normally 0 to d) turned into an integer value that
// starts at b and changes by c over the duration d. The real result is truncated towards zero.

class Easing {
public:
    // The curve of the kind: 0-3 linear, 4 quadratic in, 5 and 6 quadratic out, 7 cubic in,
    // 8 cubic out, 9 cubic in and out, 10 quartic in, 11 quartic out, 12 quartic in and out.
    // Any other kind ends in the fatal report. A duration of 0 gives the end value b + c.
    static int Calc(int kind, int t, int b, int c, int d);

    static int QuadOut(int t, int b, int c, int d);
    static int CubicIn(int t, int b, int c, int d);
    static int CubicOut(int t, int b, int c, int d);
    static int CubicInOut(int t, int b, int c, int d);
    static int QuartOut(int t, int b, int c, int d);
    static int QuartInOut(int t, int b, int c, int d);
};
