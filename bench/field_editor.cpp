// The field editor's frame drawing with 1,000, 5,000 and 20,000 placed stamps: mixed stamp images
// and plain rectangles in several sizes, in all three layers, with the status panel, the menus and
// the walking character, on the data set's own stamp images. The stamps come in groups of 50, as
// the editor places them: copies of one cursor stamp (one image or the rectangle, one size), the
// colours varying. Each frame ends with a one-pixel read of the target, so the GPU's work is inside
// the measured time. The 5,000 stamps are also drawn one submission per stamp, for comparison.
//
//   bench_field_editor [frames]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/Framework.h"
#include "platform/Device.h"
#include "platform/Events.h"
#include "platform/Window.h"
#include "vok/game/Field.h"
#include "vok/scene/SceneInit.h"
#include "vok/scene/SceneMakeField.h"
#include "vok/system/Audio.h"
#include "vok/system/DirectAudio.h"
#include "vok/system/SystemOffer.h"
#include "vok/system/TextureManager.h"

namespace {

namespace fs = std::filesystem;

// The scale of every stamp; 0: each group its own, from 1/4 to 1.
uint32_t g_Scale = 0;

// A field of n stamps: groups of 50, the layers in turn; every third group rectangles (32x32),
// the others the stamp images in turn at their own sizes (32 to 128 pixels a side); each group at
// a scale from 1/4 to 1; every fifth stamp rotated.
void FillStamps(Vok::FieldData& f, int n) {
    f.dispList.clear();
    const uint32_t images = static_cast<uint32_t>(f.imageList.size());
    unsigned s = 1;
    auto next = [&s](unsigned mod) {
        s = s * 214013u + 2531011u;
        return (s >> 16) % mod;
    };
    Vok::DispData cursor;
    for (int i = 0; i < n; ++i) {
        const int group = i / 50;
        if (i % 50 == 0) {
            Vok::StampGroup g;
            g.type = group % 3;
            g.priority = static_cast<uint16_t>(next(480));
            f.dispList.push_back(g);
            cursor = Vok::DispData();
            cursor.scale = g_Scale ? g_Scale : 0x4000000u + next(4) * 0x4000000u;
            if (group % 3 == 0 || images < 2) {
                cursor.parts = {0, 0, 32, 32};
            } else {
                cursor.imageIndex = 1 + static_cast<uint32_t>(group) % (images - 1);
                const int slot = Vok::SceneMakeField::STAMP_TEXTURE_BASE + static_cast<int>(cursor.imageIndex);
                cursor.parts = {0, 0, Vok::TextureManager::Get().GetWidth(slot),
                                Vok::TextureManager::Get().GetHeight(slot)};
            }
        }
        Vok::DispData d = cursor;
        d.dst = {static_cast<int32_t>(next(640)), static_cast<int32_t>(next(480))};
        d.rot = (i % 5 == 0) ? next(0x60000000u) : 0;
        d.color = 0xFF000000u | (next(0x1000000u) | 0x404040u);
        f.dispList.back().stamps.push_back(d);
    }
    if (f.dispList.empty()) f.dispList.push_back(Vok::StampGroup());  // the editor keeps one group
}

}  // namespace

int main(int argc, char** argv) {
    Platform::TuneAllocator();  // the allocator setting the program runs with
    const int frames = argc > 1 ? std::atoi(argv[1]) : 30;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    // A working folder that sees the data set.
    Bench::TempDir dir;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(HOROMEKI_DATASET_DIR, ec))
        fs::create_symlink(e.path(), dir.Path() / e.path().filename(), ec);
    fs::current_path(dir.Path());

    std::string error;
    std::unique_ptr<Platform::Window> window = Platform::Window::Create(L"bench", 640, 480, true, &error);
    if (!window) {
        std::fprintf(stderr, "no GL window: %s\n", error.c_str());
        return 1;
    }
    Platform::Device& dev = window->GetDevice();
    Platform::SetForceActive(true);
    Vok::SystemOffer::Create(window.get(), &dev, 640, 480);
    g_pAudio->Term();
    g_pAudio->InitOffline(44100);
    Vok::Audio().LoadCommonSE();
    Vok::SceneInit::LoadSystemTextures();
    auto* scene = new Vok::SceneMakeField();
    scene->Init(nullptr);
    for (int i = 0; i < 10; ++i) scene->Proc();  // the menus open

    std::printf("field editor drawing, median of %d frames (software renderer: %s)\n", frames,
                std::getenv("LIBGL_ALWAYS_SOFTWARE") ? "forced" : "as the driver chooses");
    auto measure = [&](int count) {
        FillStamps(*scene->GetFriendFieldDataPointer(), count);
        std::vector<double> times;
        for (int f = 0; f < frames + 3; ++f) {
            const Bench::Clock::time_point t0 = Bench::Clock::now();
            dev.Clear(scene->GetBackgroundColor());
            dev.BeginScene();
            scene->Draw();
            dev.EndScene();
            dev.ReadPixels(0, 0, 1, 1);
            if (f >= 3) times.push_back(Bench::Ms(Bench::Clock::now() - t0));
        }
        return Bench::Median(times);
    };
    const int counts[] = {1000, 5000, 20000};
    double ms[3] = {};
    for (int c = 0; c < 3; ++c) {
        ms[c] = measure(counts[c]);
        std::printf("  %6d stamps: %8.2f ms per frame%s\n", counts[c], ms[c],
                    counts[c] == 5000 ? "   (goal: within one 60 Hz frame, 16.7 ms)" : "");
    }
    Vok::SceneMakeField::m_MergeStampDraws = false;
    std::printf("  %6d stamps, one submission each: %8.2f ms per frame\n", 5000, measure(5000));
    Vok::SceneMakeField::m_MergeStampDraws = true;
    // The cost of the stamps themselves, nearly without pixels: every stamp at 1/16.
    g_Scale = 0x1000000u;
    const double base = measure(0);
    const double tiny = measure(5000);
    std::printf(
        "  %6d stamps at 1/16 size: %8.2f ms per frame (%.2f ms without stamps): the stamps' own share "
        "%.2f ms\n",
        5000, tiny, base, tiny - base);
    Vok::SceneMakeField::m_MergeStampDraws = false;
    std::printf("  %6d stamps at 1/16 size, one submission each: %8.2f ms per frame\n", 5000, measure(5000));
    Vok::SceneMakeField::m_MergeStampDraws = true;
    g_Scale = 0;
    std::printf("  growth 1,000 -> 5,000:  x%.2f (linear: x5)\n", ms[1] / ms[0]);
    std::printf("  growth 5,000 -> 20,000: x%.2f (linear: x4)\n", ms[2] / ms[1]);

    delete scene;
    Vok::SystemOffer::Destroy();
    Platform::SetForceActive(false);
    fs::current_path(fs::temp_directory_path());
    return 0;
}
