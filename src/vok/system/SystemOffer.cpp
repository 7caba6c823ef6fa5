#include "vok/system/SystemOffer.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Device.h"
#include "platform/ImageWrite.h"
#include "platform/Path.h"
#include "platform/Window.h"
#include "vok/graphics/Draw2D.h"
#include "vok/graphics/FontTable.h"
#include "vok/graphics/ImageFont.h"
#include "vok/graphics/MoireScreensaver.h"
#include "vok/system/AssertReport.h"
#include "vok/system/Controller.h"
#include "vok/system/DebugWindow.h"
#include "vok/system/DirectAudio.h"
#include "vok/system/TextureManager.h"
#include "vok/system/TmCharaInput.h"
#include "wbt/InputManager.h"

Platform::TextFont* g_pFont = nullptr;

const std::wstring& GetAppTitle() {
    static const std::wstring title = L"ホロメキ";
    return title;
}

namespace Vok {

SystemOffer* SystemOffer::m_pInstance = nullptr;

// The getters' and ScreenShot's checks: the singleton, then its implementation (reported as
// "m_pInstance" and "m_pImpl", in the calling method's name).
#define VOK_CHECK_OFFER()                               \
    do {                                                \
        VOK_ASSERT(m_pInstance);                        \
        VOK_ASSERT_TEXT(m_pImpl.IsEnable(), "m_pImpl"); \
    } while (0)

class SystemOffer::Impl {
public:
    bool MakeScreenShot(int format);

    Platform::Device* m_pDevice = nullptr;
    Platform::Window* m_Hwnd = nullptr;
    int m_ScreenW = 0;
    int m_ScreenH = 0;
    bool m_ShotRequest = false;
    std::wstring m_ShotFileName;
    int m_ShotX = 0, m_ShotY = 0, m_ShotW = 0, m_ShotH = 0;
    DrawFunc m_pShotDraw = nullptr;
};

// The start-up, in its fixed order. Each service joins at its place.
void SystemOffer::Create(Platform::Window* hWnd, Platform::Device* pDevice, int screenW, int screenH) {
    if (m_pInstance) return;
    // 1. Locale: text is converted to and from CP932 explicitly and numbers are always written
    //    the "C" way, so the process locale is left as it is.
    // 2. The singleton.
    m_pInstance = new SystemOffer();
    m_pInstance->m_pImpl.Reset(new Impl());
    Impl& im = *m_pInstance->m_pImpl;
    im.m_Hwnd = hWnd;
    im.m_pDevice = pDevice;
    im.m_ScreenW = screenW;
    im.m_ScreenH = screenH;
    // 3. Texture slots, then the font pages "image\fontbmpS%d.dds" (0..3) into slots 901..904;
    //    the pages of the font types 1 to 3 follow where their files exist (a type without its
    //    pages draws boxes).
    TextureManager::Create(pDevice);
    for (int i = 0; i < 4; ++i) {
        wchar_t name[64];
        std::swprintf(name, 64, L"image\\fontbmpS%d.dds", i);
        TextureManager::Get().AddTexture(name, FontPageTextureBase[0] + i);
    }
    for (int type = 1; type < FONT_TYPE_MAX; ++type) {
        int pages = static_cast<int>(GetFontTable(type).pages.size());
        for (int page = 0; page < pages; ++page) {
            std::wstring name = FontPageFileName(type, page);
            std::error_code ec;
            if (std::filesystem::is_regular_file(Platform::NativePath(name), ec))
                TextureManager::Get().AddTexture(name, FontPageTextureBase[type] + page);
        }
    }
    // 4. 2-D drawing.
    Draw2D::Init(pDevice);
    // 5. The input devices.
    g_pInputMan = new InputManager();
    g_pInputMan->Init(hWnd);
    // 6. The logical buttons.
    Controller::Create(4);
    // 7. The bitmap fonts.
    ImageFont::Create();
    // 8. The debug line list.
    DebugWindow::Create();
    // 9. The sound engine.
    g_pAudio = new DirectAudio();
    g_pAudio->Init(hWnd);
}

// The teardown, in its fixed order; each step only when its object exists.
void SystemOffer::Destroy() {
    // 1. The moire effect (nothing in the program makes it): its device objects, then itself.
    if (g_pMoireScreensaver) {
        delete g_pMoireScreensaver;
        g_pMoireScreensaver = nullptr;
    }
    // 2. The sound engine.
    if (g_pAudio) {
        delete g_pAudio;
        g_pAudio = nullptr;
    }
    // 3. The debug line list.
    DebugWindow::Destroy();
    // 4. The font-and-sprite pair: nothing makes it.
    // 5. The bitmap fonts.
    ImageFont::Destroy();
    // 6. The logical buttons.
    Controller::Destroy();
    // 7. The text entry (nothing in the program makes it).
    if (g_pCharaInput) {
        delete g_pCharaInput;
        g_pCharaInput = nullptr;
    }
    // 8. The input devices.
    if (g_pInputMan) {
        g_pInputMan->Release();
        delete g_pInputMan;
        g_pInputMan = nullptr;
    }
    // 9. 2-D drawing.
    if (Draw2D::m_pImpl) Draw2D::Term();
    // 10. The texture slots.
    TextureManager::Destroy();
    // 11. The singleton itself.
    if (m_pInstance) {
        m_pInstance->m_pImpl.Reset();
        delete m_pInstance;
        m_pInstance = nullptr;
    }
}

SystemOffer* SystemOffer::Get() {
    VOK_ASSERT(m_pInstance);
    return m_pInstance;
}

Platform::Window* SystemOffer::GetHwnd() {
    VOK_CHECK_OFFER();
    return m_pImpl->m_Hwnd;
}

void* SystemOffer::GetHinstance() {
    VOK_CHECK_OFFER();
    return nullptr;
}

Platform::Device* SystemOffer::GetDevice() {
    VOK_CHECK_OFFER();
    return m_pImpl->m_pDevice;
}

int SystemOffer::GetScreenW() {
    VOK_CHECK_OFFER();
    return m_pImpl->m_ScreenW;
}

int SystemOffer::GetScreenH() {
    VOK_CHECK_OFFER();
    return m_pImpl->m_ScreenH;
}

bool SystemOffer::ScreenShot(const std::wstring& fileName, DrawFunc pDraw, int x, int y, int w, int h, int format) {
    VOK_CHECK_OFFER();
    Impl& im = *m_pImpl;
    im.m_ShotFileName = fileName;
    im.m_ShotX = x;
    im.m_ShotY = y;
    im.m_ShotW = w;
    im.m_ShotH = h;
    im.m_pShotDraw = pDraw;
    im.m_ShotRequest = true;
    return im.MakeScreenShot(format);
}

bool SystemOffer::Impl::MakeScreenShot(int format) {
    if (!m_ShotRequest) return false;
    m_ShotRequest = false;
    auto fail = [&](const char* why) {
        std::fprintf(stderr, "screenshot %s not saved: %s\n", Platform::WideToUtf8(m_ShotFileName).c_str(), why);
        return false;
    };
    if (!m_pDevice) return fail("no device");
    if (format < 0 || format > 4) return fail("unknown image format");
    if (m_ShotW <= 0 || m_ShotH <= 0) return fail("empty rectangle");

    Platform::Window* window = Platform::Window::Get();
    if (window) window->SetTitle(L"screen shot making...");

    // One extra frame, shown at once.
    m_pDevice->Clear(0x00000000, 1.0f, 0);
    if (m_pDevice->BeginScene()) {
        if (m_pShotDraw) m_pShotDraw();
        m_pDevice->EndScene();
    }
    if (window) window->Present();

    // Exactly the rectangle asked for, from the logical screen.
    std::vector<uint32_t> px = m_pDevice->ReadPixels(m_ShotX, m_ShotY, m_ShotW, m_ShotH);
    for (int j = 0; j < m_ShotH; ++j) {
        for (int i = 0; i < m_ShotW; ++i) {
            uint32_t& p = px[static_cast<size_t>(j) * m_ShotW + i];
            int sx = m_ShotX + i, sy = m_ShotY + j;
            bool onScreen = sx >= 0 && sy >= 0 && sx < m_ScreenW && sy < m_ScreenH;
            if (!onScreen) p = 0;
            else if (format == 4) p = 0x00FFFFFFu | ((p & 0xFFu) << 24);
            else p |= 0xFF000000u;
        }
    }
    if (window) window->SetTitle(GetAppTitle());

    std::filesystem::path path = Platform::NativePath(m_ShotFileName);
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (!Platform::WriteImageFile(path, static_cast<Platform::ImageFileFormat>(format), m_ShotW, m_ShotH, px.data()))
        return fail("the file cannot be written");
    return true;
}

}  // namespace Vok
