#include <climits>
#include <vector>

#include "support/TestSupport.h"
#include "wbt/Easing.h"

namespace {

struct CurveRow {
    int kind;
    int b, c, d;
    std::vector<int> values;  // for t = 0, 1, ..., d
};

// Rows worked out by hand from the precision rules (positions in single precision, the rest in
// double); an all-single-precision version of the curves differs in several of them.
const CurveRow ROWS[] = {
    {0, 0, 10, 3, {0, 3, 6, 10}},
    {1, 0, -10, 3, {0, -3, -6, -10}},
    {2, 5, 10, 3, {5, 8, 11, 15}},
    {3, 0, -10, 3, {0, -3, -6, -10}},
    {4, 0, 100, 10, {0, 1, 4, 9, 16, 25, 36, 48, 64, 80, 100}},
    {5, 0, 100, 10, {0, 19, 36, 51, 64, 75, 84, 90, 96, 98, 100}},
    {6, 0, 100, 10, {0, 19, 36, 51, 64, 75, 84, 90, 96, 98, 100}},
    {7, 0, 100, 10, {0, 0, 0, 2, 6, 12, 21, 34, 51, 72, 100}},
    {8, 0, 100, 10, {0, 27, 48, 65, 78, 87, 93, 97, 99, 99, 100}},
    {9, 0, 100, 10, {0, 0, 3, 10, 25, 50, 74, 89, 96, 99, 100}},
    {10, 0, 100, 10, {0, 0, 0, 0, 2, 6, 12, 24, 40, 65, 100}},
    {11, 0, 100, 10, {0, 34, 59, 75, 87, 93, 97, 99, 99, 99, 100}},
    {12, 0, 100, 10, {0, 0, 1, 6, 20, 50, 79, 93, 98, 99, 100}},
};

TEST(Easing, ReferenceRowsForEveryKind) {
    for (const CurveRow& row : ROWS) {
        ASSERT_EQ(row.values.size(), static_cast<size_t>(row.d + 1));
        for (int t = 0; t <= row.d; ++t)
            EXPECT_EQ(Easing::Calc(row.kind, t, row.b, row.c, row.d), row.values[t])
                << "kind " << row.kind << " t " << t;
    }
}

TEST(Easing, SingleCurvesMatchTheirKinds) {
    struct Fn {
        int kind;
        int (*fn)(int, int, int, int);
    };
    const Fn fns[] = {{5, Easing::QuadOut},    {7, Easing::CubicIn},   {8, Easing::CubicOut},
                      {9, Easing::CubicInOut}, {11, Easing::QuartOut}, {12, Easing::QuartInOut}};
    for (const Fn& f : fns)
        for (int t = -3; t <= 40; ++t)
            EXPECT_EQ(f.fn(t, -17, 333, 37), Easing::Calc(f.kind, t, -17, 333, 37)) << f.kind << " " << t;
}

// Cases where the single-precision rounding of the position decides the integer.
TEST(Easing, PrecisionRules) {
    EXPECT_EQ(Easing::Calc(4, 7, 0, 100, 10), 48);
    EXPECT_EQ(Easing::Calc(7, 7, 0, 1000, 10), 342);
    EXPECT_EQ(Easing::Calc(8, 2, 0, 1000, 5), 783);
    // The colour fade's use: 0 to 255 over 30 frames.
    EXPECT_EQ(Easing::CubicOut(0, 0, 255, 30), 0);
    EXPECT_EQ(Easing::CubicOut(30, 0, 255, 30), 255);
}

TEST(Easing, EveryCurveStartsAtBAndEndsAtBPlusC) {
    for (int kind = 0; kind <= 12; ++kind) {
        for (int d : {1, 2, 7, 60, 61}) {
            EXPECT_EQ(Easing::Calc(kind, 0, 320, -240, d), 320) << kind << " " << d;
            EXPECT_EQ(Easing::Calc(kind, d, 320, -240, d), 80) << kind << " " << d;
        }
    }
}

TEST(Easing, InOutCurvesSwitchFormulaAtHalfTime) {
    // At t = d / 2 (e = 1) both formulas meet at b + c / 2. Either side of it only one formula
    // gives the value: just before, the easing-in one (c/2 e^n: 270.99 and 261.96), just after,
    // the easing-out one (c/2 ((e-2)^3 + 2): 329.01; -c/2 ((e-2)^4 - 2): 338.04), while the other
    // formula would give 268.99, 257.96, 331.01 and 342.04.
    EXPECT_EQ(Easing::CubicInOut(30, 0, 600, 60), 300);
    EXPECT_EQ(Easing::QuartInOut(30, 0, 600, 60), 300);
    EXPECT_EQ(Easing::CubicInOut(29, 0, 600, 60), 270);
    EXPECT_EQ(Easing::QuartInOut(29, 0, 600, 60), 261);
    EXPECT_EQ(Easing::CubicInOut(31, 0, 600, 60), 329);
    EXPECT_EQ(Easing::QuartInOut(31, 0, 600, 60), 338);
}

TEST(Easing, ZeroDurationGivesTheEndValue) {
    for (int kind = 0; kind <= 12; ++kind) {
        EXPECT_EQ(Easing::Calc(kind, 0, 10, 90, 0), 100) << kind;
        EXPECT_EQ(Easing::Calc(kind, 5, 10, 90, 0), 100) << kind;
    }
    EXPECT_EQ(Easing::CubicOut(0, 0, 255, 0), 255);
}

TEST(Easing, ValuesBeyondTheIntRangeSaturate) {
    EXPECT_EQ(Easing::Calc(10, 100000, 0, 1000000, 1), INT_MAX);
    EXPECT_EQ(Easing::Calc(10, 100000, 0, -1000000, 1), INT_MIN);
}

TEST(EasingDeathTest, UnknownKindsEndInTheFatalReport) {
    EXPECT_FATAL(Easing::Calc(13, 0, 0, 100, 10), "Func=Easing::Calc\nmes=0\n");
    EXPECT_FATAL(Easing::Calc(-1, 0, 0, 100, 10), "Func=Easing::Calc\nmes=0\n");
}

}  // namespace
