#pragma once
// What the program asks of the platform (window, instance, device, logical screen size), the
// start-up and teardown of every system service, and screenshots.
#include <SDL.h>

#include <string>

#include "vok/utile/_Template.h"

namespace Platform {
class Device;
}

namespace Vok {

class SystemOffer {
public:
    class Impl;
    using DrawFunc = void (*)();

    // The whole start-up, once (nothing when it already ran).
    static void Create(SDL_Window* hWnd, void* hInstance, Platform::Device* pDevice, int screenW, int screenH);
    // The whole teardown (nothing when nothing was made).
    static void Destroy();
    static SystemOffer* Get();

    SDL_Window* GetHwnd();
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
