#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/FrameLimiter.h"

namespace {

// A clock that only moves when the limiter sleeps or the test says so.
class FakeClock : public Platform::Clock {
public:
    explicit FakeClock(uint32_t t) : now(t) {}
    uint32_t NowMs() override { return now; }
    void Sleep1Ms() override {
        ++now;
        ++sleeps;
    }
    uint32_t now;
    int sleeps = 0;
};

// Runs one Wait and gives the number of 1 ms sleeps it took.
int Step(FrameLimiter& limiter, FakeClock& clock) {
    int before = clock.sleeps;
    limiter.Wait();
    return clock.sleeps - before;
}

TEST(FrameLimiter, PeriodIsTheSinglePrecisionSixtieth) {
    FrameLimiter limiter;
    float p = limiter.GetPeriod();
    uint32_t bits;
    std::memcpy(&bits, &p, 4);
    EXPECT_EQ(bits, 0x41855555u);
}

struct PacingCase {
    const char* name;
    uint32_t startClock;
    int framesBefore;              // paced frames after the first call
    uint32_t stall;                // then the clock jumps by this much
    uint32_t work;                 // milliseconds each following frame takes
    std::vector<int> sleepsAfter;  // sleeps of the following frames
};

TEST(FrameLimiter, ReleasesEachFrameAtTheFirstMillisecondAfterItsSlot) {
    const PacingCase cases[] = {
        // Slot k = start + 16.666666 k, truncated (slot 6 is 99.99999 -> 99): frames 2.. are
        // released at 34, 50, 67, 84, 100.
        {"first window", 1000, 0, 0, 0, {34, 16, 17, 17, 16}},
        // A 200 ms stall after frame 6 (released at 1100): frames 7..18 (slots up to 1299) run
        // back to back; frame 19 waits for 1317.
        {"200 ms stall", 1000, 5, 200, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 17, 17}},
        // A stall past the window: no catching up; the window restarts from the clock and the
        // next frame has slot 1.
        {"1100 ms stall", 1000, 5, 1100, 0, {0, 17, 17, 16}},
        // Near the end of the 32-bit clock (frames of 1 ms work): slots are taken modulo 2^32
        // and compared unsigned, so the frames whose slot has wrapped before the clock run at
        // once until the clock wraps too; then the schedule holds again. No hang, no overflow.
        {"clock near 2^32", 0xFFFFFFC0u, 0, 0, 1, {34, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 220}},
    };
    for (const PacingCase& c : cases) {
        FakeClock clock(c.startClock);
        FrameLimiter limiter(&clock);
        EXPECT_EQ(Step(limiter, clock), 0) << c.name << ": the first call never sleeps";
        EXPECT_EQ(limiter.GetStart(), c.startClock) << c.name;
        for (int i = 0; i < c.framesBefore; ++i) Step(limiter, clock);
        clock.now += c.stall;
        std::vector<int> got;
        for (size_t i = 0; i < c.sleepsAfter.size(); ++i) {
            got.push_back(Step(limiter, clock));
            clock.now += c.work;
        }
        EXPECT_EQ(got, c.sleepsAfter) << c.name;
    }
}

TEST(FrameLimiter, ClockExactlyAtTheSlotStillSleeps) {
    FakeClock clock(500);
    FrameLimiter limiter(&clock);
    limiter.Wait();
    clock.now = 533;  // slot 2: 500 + 33.33 -> 533
    EXPECT_EQ(Step(limiter, clock), 1);
    EXPECT_EQ(clock.now, 534u);
    clock.now = 551;  // past slot 3 (550): no sleep
    EXPECT_EQ(Step(limiter, clock), 0);
}

TEST(FrameLimiter, HoldsSixtyFramesASecondAndRestartsTheWindow) {
    FakeClock clock(0);
    FrameLimiter limiter(&clock);
    limiter.Wait();
    for (int i = 0; i < 600; ++i) {
        limiter.Wait();
        EXPECT_LT(limiter.GetFrames(), 61u);
    }
    // 59 frames in the first window (the first call counted as one), then 60 in each second:
    // 600 frames end 17 ms into the eleventh second.
    EXPECT_EQ(clock.now, 10017u);
}

TEST(FrameLimiter, NoHangAcrossTheClockWrap) {
    FakeClock clock(0xFFFFFF00u);
    FrameLimiter limiter(&clock);
    limiter.Wait();
    for (int i = 0; i < 120; ++i) {
        limiter.Wait();
        clock.now += 1;  // a frame's work
        ASSERT_LT(clock.sleeps, 10000) << "frame " << i;
    }
    EXPECT_LT(clock.now, 0x1000u);  // wrapped, about two seconds later
}

}  // namespace
