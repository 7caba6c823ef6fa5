/*
 * Opens the single SDL window with its OpenGL context and carries finished frames from the
 * device's offscreen target to the screen. Create builds in order of dependence (video, window,
 * context, device, present program), and the destructor takes the same things down in reverse.
 * Drawing goes into the device's target, which Present copies to the window and then binds again
 * for the next frame. Present and the mouse mapping both rely on GetPlacement, so a click lands on
 * the logical pixel that is shown under it.
 */
#include "platform/Window.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

#include "platform/CodePage.h"
#include "platform/DeviceShaders.h"
#include "platform/DisplayLoss.h"
#include "platform/SdlBridge.h"

namespace Platform {
namespace {

// Does not own the window: the caller of Create holds it, and the destructor clears this pointer
// so that another window can be opened later.
Window* g_pWindow = nullptr;

}  // namespace

struct Window::Native {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<PresentProgram> present;
};

Window::Window() : m_pNative(std::make_unique<Native>()) {}

SDL_Window* SdlWindowOf(const Window* window) { return window ? window->GetNative().window : nullptr; }

// A failure at any step returns null, and the half-built window is destroyed on the way out, so
// the destructor must cope with members that were never made.
std::unique_ptr<Window> Window::Create(const std::wstring& title, int width, int height, bool hidden,
                                       std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return std::unique_ptr<Window>();
    };
    if (g_pWindow) return fail("a window is already open");
    // Mesa's software renderer starts a rasteriser thread per core; for 640x480 frames the
    // hand-overs between them cost more than they gain beyond two (a setting of the user's own
    // stays).
    setenv("LP_NUM_THREADS", "2", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("video cannot be started: ") + SDL_GetError());

    std::unique_ptr<Window> w(new Window());
    w->m_Width = width;
    w->m_Height = height;
    // SDL reads these attributes when it makes the window and the context, so they must be set
    // before SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);  // the window itself is never translucent
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // depth and stencil live in the offscreen target
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    std::string utf8 = WideToUtf8(title);
    w->m_pNative->window =
        SDL_CreateWindow(utf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->m_pNative->window) {
        // The message is taken before SDL is shut down, which could change it. The subsystem is
        // released here because the destructor does so only when a window exists.
        std::string e = std::string("the window cannot be created: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(e);
    }
    g_pWindow = w.get();  // from here on the destructor cleans up
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) EndAtOnceWhenTheDisplayIsLost();
    w->m_pNative->context = SDL_GL_CreateContext(w->m_pNative->window);
    if (!w->m_pNative->context) return fail(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(w->m_pNative->window, w->m_pNative->context);
    SDL_GL_SetSwapInterval(0);  // the frame limiter paces the loop

    // The device and the present program make GL objects, so both come after the context is
    // current.
    w->m_pDevice = std::make_unique<Device>();
    std::string deviceError;
    if (!w->m_pDevice->Init(width, height, &deviceError))
        return fail("the drawing device cannot be created: " + deviceError);
    w->m_pNative->present = std::make_unique<PresentProgram>();
    if (!w->m_pNative->present->Make(&deviceError)) return fail("the drawing device cannot be created: " + deviceError);
    if (!hidden) SDL_RaiseWindow(w->m_pNative->window);
    return w;
}

Window* Window::Get() { return g_pWindow; }

Window::~Window() {
    m_pNative->present.reset();  // GL objects go while the context is current
    m_pDevice.reset();
    if (m_pNative->context) SDL_GL_DeleteContext(m_pNative->context);
    // A window stands for one successful SDL_InitSubSystem in Create, which is released here
    // exactly once.
    if (m_pNative->window) {
        SDL_DestroyWindow(m_pNative->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (g_pWindow == this) g_pWindow = nullptr;
}

void Window::SetTitle(const std::wstring& title) {
    std::string utf8 = WideToUtf8(title);
    SDL_SetWindowTitle(m_pNative->window, utf8.c_str());
}

void Window::SetSize(int width, int height) { SDL_SetWindowSize(m_pNative->window, width, height); }

std::wstring Window::GetTitle() const { return Utf8ToWide(SDL_GetWindowTitle(m_pNative->window)); }

// The smaller of the two whole ratios is the scale, so both sides fit. With a 640x480 target in a
// 1920x1080 drawable the ratios are 3 and 2, so the scale is 2 and the offset (320, 60). A
// drawable smaller than the target keeps scale 1 and gets a negative offset, which cuts the edges
// off evenly.
Window::Placement Window::GetPlacement() const {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(m_pNative->window, &dw, &dh);
    int scale = 1;
    if (m_Width > 0 && m_Height > 0) {
        int sx = dw / m_Width, sy = dh / m_Height;
        scale = sx < sy ? sx : sy;
        if (scale < 1) scale = 1;
    }
    return {(dw - m_Width * scale) / 2, (dh - m_Height * scale) / 2, scale};
}

void Window::WindowToLogical(int windowX, int windowY, int* logicalX, int* logicalY) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(m_pNative->window, &ww, &wh);
    SDL_GL_GetDrawableSize(m_pNative->window, &dw, &dh);
    // Window points to drawable pixels (they differ on high-density displays).
    long long px = ww > 0 ? static_cast<long long>(windowX) * dw / ww : windowX;
    long long py = wh > 0 ? static_cast<long long>(windowY) * dh / wh : windowY;
    Placement p = GetPlacement();
    // Rounds down, where plain division rounds towards zero: at scale 2, one pixel left of the
    // picture gives -1, not 0, and so stays outside the logical screen.
    auto floorDiv = [](long long a, long long b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); };
    if (logicalX) *logicalX = floorDiv(px - p.x, p.scale);
    if (logicalY) *logicalY = floorDiv(py - p.y, p.scale);
}

void Window::Present() {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(m_pNative->window, &dw, &dh);
    Placement p = GetPlacement();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    m_pNative->present->Draw(m_pDevice->GetTargetTexture(), m_Width, m_Height, p.x, p.y, p.scale, dw, dh);
    SDL_GL_SwapWindow(m_pNative->window);
    // Later drawing expects the offscreen target and a viewport of the logical size; without these
    // two calls it would go to the window's own framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, m_pDevice->GetTargetFramebuffer());
    glViewport(0, 0, m_Width, m_Height);
}

// SDL copies the event into its queue, so the local one may go out of scope; nothing ends until
// the queue is read.
void RequestQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

}  // namespace Platform
