#pragma once
// The millisecond clock and the 1 ms sleep that pace the frame loop, behind an interface that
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
};

// The steady system clock.
Clock& SystemClock();

}  // namespace Platform
