// Frame pacing of the real loop: the program's entry with an empty boot scene for 10 seconds.
// Prints the mean frames per second, the median, 99th-percentile and largest frame interval,
// and the CPU time used per frame.
//   bench_frame_pacing [data-set-dir] [seconds]
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchSupport.h"
#include "app/WinMain.h"
#include "platform/Window.h"
#include "vok/scene/Scene.h"
#include "vok/system/GameMain.h"

namespace {

using Bench::Clock;
std::vector<Clock::time_point> g_frames;
double g_seconds = 10.0;

class EmptyScene : public Vok::Scene {
public:
    void Init(Quib*) override {}
    void Release() override {}
    int Proc() override {
        g_frames.push_back(Clock::now());
        double run = Bench::Seconds(g_frames.back() - g_frames.front());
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
    double cpuTotal = CpuSeconds();
    if (g_frames.size() < 3) {
        std::fprintf(stderr, "the loop did not run (exit code %d)\n", code);
        return 1;
    }
    size_t first = 0;
    while (first + 1 < g_frames.size() && Bench::Seconds(g_frames[first] - g_frames.front()) < 1.0) ++first;
    for (size_t i = first + 1; i < g_frames.size(); ++i) gaps.push_back(Bench::Ms(g_frames[i] - g_frames[i - 1]));
    double span = Bench::Seconds(g_frames.back() - g_frames[first]);
    auto pct = [&](double p) { return Bench::Percentile(gaps, p); };
    std::printf("frames                 %zu in %.3f s (after the first second)\n", gaps.size(), span);
    std::printf("mean frames per second %.3f\n", gaps.size() / span);
    std::printf("median interval        %.3f ms\n", pct(0.5));
    std::printf("99th percentile        %.3f ms\n", pct(0.99));
    std::printf("largest interval       %.3f ms\n", Bench::Percentile(gaps, 1.0));
    std::printf("CPU time per frame     %.3f ms (whole run, %zu frames)\n", cpuTotal * 1000.0 / g_frames.size(),
                g_frames.size());
    return code;
}
