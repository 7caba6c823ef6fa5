#include "app/WinMain.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/FrameLimiter.h"
#include "platform/Framework.h"
#include "platform/ImageWrite.h"
#include "platform/TextFont.h"
#include "vok/system/GameMain.h"
#include "vok/system/SystemOffer.h"

namespace {

constexpr int SCREEN_W = 640;
constexpr int SCREEN_H = 480;
const wchar_t* const FALLBACK_TEXT = L"ホロメキ/vok-lnbx";
constexpr uint32_t FALLBACK_COLOR = 0xFF665544;

int FloorHalf(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

bool OnCreateDevice(Platform::Device& device) {
    // A 12-point character height at 96 dpi.
    g_pFont = Platform::TextFont::Create(&device, L"id-懐欧体P", 16, 400).release();
    return g_pFont != nullptr;
}

bool OnResetDevice(Platform::Device&) {
    if (g_pGameMain) g_pGameMain->Restore();
    return true;
}

void OnLostDevice() {
    if (g_pGameMain) g_pGameMain->OnLostDevice();
}

// The device goes only when the program ends (there is no lost or re-created device here), so
// this is also the one place the scene switcher is deleted.
void OnDestroyDevice() {
    delete g_pFont;
    g_pFont = nullptr;
    delete g_pGameMain;
    g_pGameMain = nullptr;
}

void OnFrameMove(Platform::Device&, double, float) {
    if (g_pGameMain) g_pGameMain->Proc();
}

void SaveFrame(Platform::Device& device);

void OnFrameRender(Platform::Device& device, double, float) {
    uint32_t color = g_pGameMain ? g_pGameMain->GetBackgroundColor() : 0;
    device.Clear(color, 1.0f, 0);
    if (!device.BeginScene()) return;
    if (g_pGameMain) {
        g_pGameMain->Draw();
    } else if (g_pFont) {
        int w = 0, h = 0;
        g_pFont->Measure(FALLBACK_TEXT, &w, &h);
        g_pFont->Draw(FALLBACK_TEXT, FloorHalf(SCREEN_W - w), FloorHalf(SCREEN_H - h), FALLBACK_COLOR);
    }
    device.EndScene();
    if (g_pGameMain) SaveFrame(device);
}

// The whole target as a BMP file, for automated checks.
void SaveTarget(Platform::Device& device, const char* file) {
    std::vector<uint32_t> px = device.ReadPixels(0, 0, SCREEN_W, SCREEN_H);
    if (!Platform::WriteImageFile(file, Platform::ImageFileFormat::Bmp, SCREEN_W, SCREEN_H, px.data()))
        std::fprintf(stderr, "horomeki: %s cannot be written\n", file);
}

// HOROMEKI_LOADING_FRAME_BMP names a file that receives the loading frame.
void SaveLoadingFrame(Platform::Device& device) {
    const char* file = std::getenv("HOROMEKI_LOADING_FRAME_BMP");
    if (file && *file) SaveTarget(device, file);
}

// HOROMEKI_FRAME_DUMP_DIR names a folder that receives the first 16 frames of the main loop as
// frame01.bmp, frame02.bmp, ... Besides, the number of the last frame drawn stands in frames.txt,
// and a frame drawn while a file snap.request exists there is saved as snap.bmp (the request is
// removed once the picture stands), so that a test can wait for frames and take a picture later.
void SaveFrame(Platform::Device& device) {
    static int frame = 0;
    const char* dir = std::getenv("HOROMEKI_FRAME_DUMP_DIR");
    if (!dir || !*dir) return;
    ++frame;
    const std::filesystem::path folder(dir);
    std::error_code ec;
    if (frame <= 16) {
        char name[32];
        std::snprintf(name, sizeof name, "frame%02d.bmp", frame);
        SaveTarget(device, (folder / name).string().c_str());
    }
    if (std::filesystem::exists(folder / "snap.request", ec)) {
        SaveTarget(device, (folder / "snap.tmp").string().c_str());
        std::filesystem::rename(folder / "snap.tmp", folder / "snap.bmp", ec);
        std::filesystem::remove(folder / "snap.request", ec);
    }
    {
        std::ofstream out(folder / "frames.tmp", std::ios::trunc);
        out << frame << "\n";
    }
    std::filesystem::rename(folder / "frames.tmp", folder / "frames.txt", ec);
}

}  // namespace

int HoromekiMain(int argc, char** argv) {
    Platform::Framework& fw = Platform::Framework::Get();
    Platform::FrameworkCallbacks& cb = fw.Callbacks();
    cb.deviceCreated = OnCreateDevice;
    cb.deviceReset = OnResetDevice;
    cb.deviceLost = OnLostDevice;
    cb.deviceDestroyed = OnDestroyDevice;
    cb.frameRender = OnFrameRender;
    cb.frameMove = OnFrameMove;
    cb.frameWait = [] { GetFrameLimiter().Wait(); };
    cb.init = [] { GetFrameLimiter().SetPeriod(FrameLimiter::DEFAULT_PERIOD); };

    fw.Init(argc, argv);
    std::string error;
    if (!fw.CreateWindow(GetAppTitle(), &error) || !fw.CreateDevice(SCREEN_W, SCREEN_H, &error)) {
        std::fprintf(stderr, "horomeki: %s\n", error.c_str());
        fw.Shutdown();
        return 1;
    }

    // The loading frame, before the game exists (also the limiter's first wait).
    fw.Render3DEnvironment();
    SaveLoadingFrame(*fw.GetDevice());

    if (!fw.Quitting()) Vok::GameMain::Create(fw.GetDevice(), fw.GetHwnd());
    int code = fw.MainLoop();
    fw.Shutdown();
    return code;
}
