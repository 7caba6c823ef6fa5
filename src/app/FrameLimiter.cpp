#include "app/FrameLimiter.h"

FrameLimiter::FrameLimiter(Platform::Clock* clock)
    : m_Clock(clock ? *clock : Platform::SystemClock()),
      m_Start(0),
      m_Period(DEFAULT_PERIOD),
      m_FirstCall(true),
      m_Frames(0) {}

void FrameLimiter::Wait() {
    ++m_Frames;
    if (m_FirstCall) {
        m_Start = m_Clock.NowMs();
        m_FirstCall = false;
        return;
    }
    // The slot in double precision from the float period, truncated; its low 32 bits count.
    // (Through a 64-bit integer: a double of 2^32 or more does not convert to 32 bits directly.)
    double slot = static_cast<double>(m_Start) + static_cast<double>(m_Period) * static_cast<double>(m_Frames);
    uint32_t target = static_cast<uint32_t>(static_cast<int64_t>(slot));
    m_Clock.SleepUntilAfter(target);
    if (m_Clock.NowMs() - m_Start >= 1000u) {
        m_Start = m_Clock.NowMs();
        m_Frames = 0;
    }
}

FrameLimiter& GetFrameLimiter() {
    static FrameLimiter limiter;
    return limiter;
}

namespace {
// Made during static initialisation, before the entry point runs.
[[maybe_unused]] FrameLimiter& g_madeAtStart = GetFrameLimiter();
}  // namespace
