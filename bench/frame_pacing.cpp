// Frame pacing: first the frame limiter alone on the system clock (its CPU share and wake-ups),
// then the real loop, the program's entry with an empty boot scene, for 10 seconds. Prints the
// mean frames per second, the median, 99th-percentile and largest frame interval, and the CPU
// share of the whole program, each beside its goal.
//   bench_frame_pacing [data-set-dir] [seconds]
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchSupport.h"
#include "app/FrameLimiter.h"
#include "app/WinMain.h"
#include "platform/Window.h"
#include "vok/scene/Scene.h"
#include "vok/system/GameMain.h"

namespace {

using Bench::Clock;
std::vector<Clock::time_point> g_frames;
double g_seconds = 10.0;
double g_cpuAfterFirstSecond = 0.0;
double g_cpuAtEnd = 0.0;

double CpuSeconds();

class EmptyScene : public Vok::Scene {
public:
    void Init(Quib*) override {}
    void Release() override {}
    int Proc() override {
        g_frames.push_back(Clock::now());
        double run = Bench::Seconds(g_frames.back() - g_frames.front());
        if (run < 1.0) g_cpuAfterFirstSecond = CpuSeconds();
        g_cpuAtEnd = CpuSeconds();
        if (run >= g_seconds) Platform::RequestQuit();
        return 0;
    }
    void Draw() override {}
    void DrawName() override {}
    void Reserved1() override {}
    void Reserved2() override {}
    uint32_t GetBackgroundColor() override { return 0xFF000000; }
};

Vok::Scene* MakeEmpty() { return new EmptyScene(); }

double CpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

long WakeUps() {
    rusage ru{};
    getrusage(RUSAGE_THREAD, &ru);
    return ru.ru_nvcsw + ru.ru_nivcsw;
}

// The limiter's schedule is 60 frames per 1000 ms: frame 60 of a window has the slot
// start + 999.99996 (truncated to 999), is released at start + 1000, and that same clock reading
// restarts the window. A release that wakes late across a millisecond stretches that window.
constexpr double SCHEDULE_FPS = 60.0;

// How late this machine wakes a thread from an absolute sleep, in ms (medians and percentiles of
// `count` sleeps one slot apart). It bounds how close the intervals can come to their slots.
std::vector<double> WakeLatencies(int count) {
    std::vector<double> late;
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    for (int i = 0; i < count; ++i) {
        t.tv_nsec += 16666666;
        if (t.tv_nsec >= 1000000000) {
            t.tv_nsec -= 1000000000;
            ++t.tv_sec;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {}
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        late.push_back((now.tv_sec - t.tv_sec) * 1e3 + (now.tv_nsec - t.tv_nsec) / 1e6);
    }
    return late;
}

void LimiterAlone(double seconds) {
    FrameLimiter limiter;
    limiter.Wait();
    std::vector<Clock::time_point> frames;
    const double cpu0 = CpuSeconds();
    const long wake0 = WakeUps();
    const auto t0 = Clock::now();
    while (Bench::SecondsSince(t0) < seconds) {
        limiter.Wait();
        frames.push_back(Clock::now());
    }
    const double cpu = CpuSeconds() - cpu0;
    const long wakes = WakeUps() - wake0;
    std::vector<double> gaps;
    for (size_t i = 1; i < frames.size(); ++i) gaps.push_back(Bench::Ms(frames[i] - frames[i - 1]));
    const double span = Bench::Seconds(frames.back() - frames.front());
    std::printf("limiter alone, %.1f s:\n", seconds);
    std::printf("  CPU share            %.2f %% of a core (goal <= 0.5 %%)\n", 100.0 * cpu / Bench::SecondsSince(t0));
    std::printf("  wake-ups per frame   %.2f (goal <= 2)\n", static_cast<double>(wakes) / frames.size());
    std::printf("  frames per second    %.3f (goal %.3f +- 0.01)\n", gaps.size() / span, SCHEDULE_FPS);
    std::printf("  99th percentile      %.3f ms (goal within 1 ms of the 16.7 ms slot)\n",
                Bench::Percentile(gaps, 0.99));
    std::vector<double> late = WakeLatencies(static_cast<int>(seconds * 60));
    std::printf("  this machine wakes an absolute sleep late by %.3f ms (median), %.3f ms (99th percentile)\n",
                Bench::Median(late), Bench::Percentile(late, 0.99));
}

}  // namespace

int main(int argc, char** argv) {
    const char* data = argc > 1 ? argv[1] : nullptr;
#ifdef HOROMEKI_DATASET_DIR
    if (!data) data = HOROMEKI_DATASET_DIR;
#endif
    if (data && chdir(data) != 0) {
        std::fprintf(stderr, "cannot enter %s\n", data);
        return 1;
    }
    if (argc > 2) g_seconds = std::atof(argv[2]);
    LimiterAlone(g_seconds / 2);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("HOROMEKI_NO_DIALOGS", "1", 0);
    Vok::GameMain::RegisterScene(1, MakeEmpty);

    char arg0[] = "bench_frame_pacing";
    char* args[] = {arg0, nullptr};
    int code = HoromekiMain(1, args);
    // The frames of the first second catch up with the schedule started before the services
    // were built; the figures are taken after it.
    std::vector<double> gaps;
    if (g_frames.size() < 3) {
        std::fprintf(stderr, "the loop did not run (exit code %d)\n", code);
        return 1;
    }
    size_t first = 0;
    while (first + 1 < g_frames.size() && Bench::Seconds(g_frames[first] - g_frames.front()) < 1.0) ++first;
    const double cpuSteady = g_cpuAtEnd - g_cpuAfterFirstSecond;
    for (size_t i = first + 1; i < g_frames.size(); ++i) gaps.push_back(Bench::Ms(g_frames[i] - g_frames[i - 1]));
    double span = Bench::Seconds(g_frames.back() - g_frames[first]);
    auto pct = [&](double p) { return Bench::Percentile(gaps, p); };
    std::printf("whole program, empty scene:\n");
    std::printf("  frames               %zu in %.3f s (after the first second)\n", gaps.size(), span);
    std::printf("  mean frames/second   %.3f (goal %.3f +- 0.01)\n", gaps.size() / span, SCHEDULE_FPS);
    std::printf("  median interval      %.3f ms\n", pct(0.5));
    std::printf("  99th percentile      %.3f ms (goal within 1 ms of the 16.7 ms slot)\n", pct(0.99));
    std::printf("  largest interval     %.3f ms\n", Bench::Percentile(gaps, 1.0));
    std::printf("  CPU share            %.1f %% of a core (goal <= 25 %% on the software renderer)\n",
                100.0 * cpuSteady / span);
    return code;
}
