#pragma once
// What the program asks of the platform (window, device, logical screen size), the start-up and
// teardown of every system service, screenshots, the program's title and the debug font.
#include <string>

#include "vok/utile/_Template.h"

namespace Platform {
class Device;
class TextFont;
class Window;
}  // namespace Platform

// The program's title, "ホロメキ": the window title.
const std::wstring& GetAppTitle();

// The debug and fallback font (the face "id-懐欧体P" or a Japanese stand-in, 16 px). Made by the
// program's device-created hook, deleted by its device-destroyed hook; null before and after.
extern Platform::TextFont* g_pFont;

namespace Vok {

class SystemOffer {
public:
    class Impl;
    using DrawFunc = void (*)();

    // The whole start-up, once (nothing when it already ran).
    static void Create(Platform::Window* hWnd, Platform::Device* pDevice, int screenW, int screenH);
    // The whole teardown (nothing when nothing was made).
    static void Destroy();
    static SystemOffer* Get();

    Platform::Window* GetHwnd();
    // This platform has no module instance handle: always null.
    void* GetHinstance();
    Platform::Device* GetDevice();
    int GetScreenW();
    int GetScreenH();

    // Draws one frame with pDraw (cleared to transparent black first) and saves the rectangle
    // (x, y, w, h) of the logical screen into fileName in the format 0 BMP, 1 JPG, 2 TGA, 3 PNG,
    // 4 DDS. The file's folder is made when missing. BMP, JPG, TGA and PNG hold the picture with
    // opaque alpha; DDS holds white with the picture's blue channel as alpha. Pixels outside the
    // logical screen are transparent black. Returns false (with a line on standard error) when
    // nothing was saved.
    bool ScreenShot(const std::wstring& fileName, DrawFunc pDraw, int x, int y, int w, int h, int format);

private:
    SystemOffer() = default;
    static SystemOffer* m_pInstance;
    ImplPtr<Impl> m_pImpl;
};

}  // namespace Vok
