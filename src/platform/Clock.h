#pragma once
// The millisecond clock and the sleeps that pace the frame loop, behind an interface that
// tests replace with a clock of their own.
#include <cstdint>

namespace Platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds of a steady clock, unsigned 32-bit (wraps after about 49.7 days).
    virtual uint32_t NowMs() = 0;
    // Sleeps about one millisecond.
    virtual void Sleep1Ms() = 0;
    // Returns at the first reading of NowMs() above target (compared unsigned), at once when the
    // clock is already past it. This one polls with Sleep1Ms; the system clock sleeps once, to
    // the start of the millisecond after the target.
    virtual void SleepUntilAfter(uint32_t target) {
        while (NowMs() <= target) Sleep1Ms();
    }
};

// The steady system clock.
Clock& SystemClock();

}  // namespace Platform
