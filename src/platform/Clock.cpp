#include "platform/Clock.h"

#include <ctime>

namespace Platform {
namespace {

class Steady : public Clock {
public:
    uint32_t NowMs() override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
        return static_cast<uint32_t>(ms);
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
