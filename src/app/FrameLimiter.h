#pragma once
// Paces the main loop to 60 frames per second. Each frame has a slot, start + period x frames
// milliseconds, counted from the start of the current one-second window; a frame is released at
// the first clock reading after its slot (one sleep to the millisecond after the slot), or at
// once when its slot has passed. At least once a second the window restarts from the current
// clock, so lag older than the window is never made up. No frame is ever dropped.
#include <cstdint>

#include "platform/Clock.h"

class FrameLimiter {
public:
    // 1000/60 ms in single precision.
    static constexpr float DEFAULT_PERIOD = 1000.0f / 60.0f;

    // The clock defaults to the system's; it must outlive the limiter.
    explicit FrameLimiter(Platform::Clock* clock = nullptr);

    void SetPeriod(float period) { m_Period = period; }
    // Once per frame step, before the frame's update.
    void Wait();

    uint32_t GetStart() const { return m_Start; }
    uint32_t GetFrames() const { return m_Frames; }
    float GetPeriod() const { return m_Period; }

private:
    Platform::Clock& m_Clock;
    uint32_t m_Start;
    float m_Period;
    bool m_FirstCall;
    uint32_t m_Frames;
};

// The program's one limiter (made during static initialisation).
FrameLimiter& GetFrameLimiter();
