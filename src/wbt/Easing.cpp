#include "wbt/Easing.h"

#include <climits>
#include <cmath>

#include "vok/system/AssertReport.h"

// Arithmetic is in double precision; the normalised positions x, e and e2 are rounded to single
// precision, and the in-and-out curves round b and c to single precision too. Those roundings
// decide the integer results, so they are kept exactly where they are.

namespace {

// Truncation towards zero, saturated to the int range (a position far beyond the duration can
// give a value no int holds; the conversion of such a double would be undefined).
int Truncate(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

// t / d rounded to single precision.
float Ratio(int t, int d) { return static_cast<float>(static_cast<double>(t) / d); }

// t / d - 1, the subtraction done before the rounding to single precision.
float RatioMinusOne(int t, int d) { return static_cast<float>(static_cast<double>(t) / d - 1.0); }

// t / (d / 2) rounded to single precision: the in-and-out curves' position, 0 to 2.
float HalfRatio(int t, int d) { return static_cast<float>(static_cast<double>(t) / (d * 0.5)); }

double Pow3(double x) { return x * x * x; }
double Pow4(double x) { return x * x * x * x; }

int Linear(int t, int b, int c, int d) { return Truncate(b + (static_cast<double>(t) * c) / d); }

int QuadIn(int t, int b, int c, int d) {
    double x = Ratio(t, d);
    return Truncate(c * x * x + b);
}

int QuartIn(int t, int b, int c, int d) {
    double x = Ratio(t, d);
    return Truncate(c * Pow4(x) + b);
}

// The in-and-out curves of power N: b and c in single precision, the first half b + h * e^N,
// the second half the mirrored curve with e2 = e - 2 (in single precision).
template <int N>
int InOut(int t, int b, int c, int d) {
    double bf = static_cast<float>(b);
    double h = static_cast<float>(c) / 2.0;
    float e = HalfRatio(t, d);
    double p = N == 3 ? Pow3(e) : Pow4(e);
    if (e < 1.0f) return Truncate(bf + h * p);
    double e2 = static_cast<float>(static_cast<double>(e) - 2.0);
    if (N == 3) return Truncate(bf + h * (Pow3(e2) + 2.0));
    return Truncate(bf - h * (Pow4(e2) - 2.0));
}

}  // namespace

int Easing::Calc(int kind, int t, int b, int c, int d) {
    if (kind < 0 || kind > 12) VOK_FAIL();
    // A curve of no duration is already at its end.
    if (d == 0) return Truncate(static_cast<double>(b) + c);
    switch (kind) {
        case 0:
        case 1:
        case 2:
        case 3: return Linear(t, b, c, d);
        case 4: return QuadIn(t, b, c, d);
        case 5:
        case 6: return QuadOut(t, b, c, d);
        case 7: return CubicIn(t, b, c, d);
        case 8: return CubicOut(t, b, c, d);
        case 9: return CubicInOut(t, b, c, d);
        case 10: return QuartIn(t, b, c, d);
        case 11: return QuartOut(t, b, c, d);
        default: return QuartInOut(t, b, c, d);
    }
}

int Easing::QuadOut(int t, int b, int c, int d) {
    if (d == 0) return Truncate(static_cast<double>(b) + c);
    double x = Ratio(t, d);
    return Truncate(b - c * x * (x - 2.0));
}

int Easing::CubicIn(int t, int b, int c, int d) {
    if (d == 0) return Truncate(static_cast<double>(b) + c);
    double x = Ratio(t, d);
    return Truncate(c * Pow3(x) + b);
}

int Easing::CubicOut(int t, int b, int c, int d) {
    if (d == 0) return Truncate(static_cast<double>(b) + c);
    double x = RatioMinusOne(t, d);
    return Truncate(c * (Pow3(x) + 1.0) + b);
}

int Easing::CubicInOut(int t, int b, int c, int d) {
    if (d == 0) return Truncate(static_cast<double>(b) + c);
    return InOut<3>(t, b, c, d);
}

int Easing::QuartOut(int t, int b, int c, int d) {
    if (d == 0) return Truncate(static_cast<double>(b) + c);
    double x = RatioMinusOne(t, d);
    return Truncate(b - c * (Pow4(x) - 1.0));
}

int Easing::QuartInOut(int t, int b, int c, int d) {
    if (d == 0) return Truncate(static_cast<double>(b) + c);
    return InOut<4>(t, b, c, d);
}
