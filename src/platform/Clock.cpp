#include "platform/Clock.h"

#include <cerrno>
#include <ctime>

namespace Platform {
namespace {

uint64_t Now64Ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

class Steady : public Clock {
public:
    uint32_t NowMs() override { return static_cast<uint32_t>(Now64Ms()); }
    void SleepUntilAfter(uint32_t target) override {
        for (;;) {
            uint64_t now = Now64Ms();
            uint32_t low = static_cast<uint32_t>(now);
            if (low > target) return;
            // The millisecond after the target on the full clock: the same upper bits as now,
            // since the target is not below the low bits.
            uint64_t wake = (now - low) + target + 1u;
            timespec ts{static_cast<time_t>(wake / 1000u), static_cast<long>(wake % 1000u) * 1000000L};
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {}
        }
    }
    void Sleep1Ms() override {
        timespec ts{0, 1000000};
        nanosleep(&ts, nullptr);
    }
};

}  // namespace

Clock& SystemClock() {
    static Steady clock;
    return clock;
}

}  // namespace Platform
