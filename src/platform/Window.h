#pragma once
// The program's window: a window of the desktop with an OpenGL 3.3 core context and the drawing
// device (SDL underneath).
// The device draws into its offscreen target of the logical screen size; Present shows that
// target in the window scaled by the largest whole factor that fits (at least 1), centred, with
// black bars around it. The window may be resized.
#include <memory>
#include <string>

#include "platform/Device.h"

namespace Platform {

class Window {
public:
    // Starts SDL's video, opens the window titled `title` (hidden when asked, for tests), makes
    // the context and the device of width x height. Returns null with a message in *error when
    // any of these cannot be made. Only one window exists at a time.
    static std::unique_ptr<Window> Create(const std::wstring& title, int width, int height, bool hidden,
                                          std::string* error);
    // The open window, or null.
    static Window* Get();

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Device& GetDevice() { return *m_pDevice; }
    int GetLogicalWidth() const { return m_Width; }
    int GetLogicalHeight() const { return m_Height; }

    void SetTitle(const std::wstring& title);
    // The window's size in window coordinates (the user may also resize it).
    void SetSize(int width, int height);
    std::wstring GetTitle() const;

    // Shows the target in the window and swaps buffers.
    void Present();

    // Where the target lands in the window's drawable, in drawable pixels.
    struct Placement {
        int x, y, scale;
    };
    Placement GetPlacement() const;

    // A position in window coordinates (as SDL's mouse events give them) on the logical screen.
    // Positions on the black bars map outside 0..width-1 / 0..height-1.
    void WindowToLogical(int windowX, int windowY, int* logicalX, int* logicalY) const;

    // The desktop's window and its GL context, known only inside the platform layer.
    struct Native;
    const Native& GetNative() const { return *m_pNative; }

private:
    Window();

    std::unique_ptr<Native> m_pNative;
    std::unique_ptr<Device> m_pDevice;
    int m_Width = 0, m_Height = 0;
};

// Asks the frame loop to end, as closing the window does (the frame in progress is finished).
void RequestQuit();

}  // namespace Platform
