#pragma once
// The application framework: the window, the device, the main loop and the per-frame step, with
// callbacks the program registers. One frame step is, in this order: the frame wait, draining
// the window's events (every event goes to the event listeners, see Events.h), frame move,
// frame render, present. Esc and the window's close button end the main loop.
//
// Switches read by Init: --no-dialogs (message boxes only on standard error),
// --force-active (the application counts as active without input focus) and --boot-scene=N
// (the scene the boot scene moves on to, 6 when not given).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Device.h"
#include "platform/Events.h"
#include "platform/Window.h"

namespace Platform {

// The allocator setting the program runs with: small blocks are freed into the allocator's
// ordinary bins instead of its "fast bins", so the many small nodes of a large text tree or event
// script are merged as they are freed, not in one sweep at the next large allocation (which cost
// more than the parse itself). Framework::Init applies it; benchmarks of the program's paths call
// it too.
void TuneAllocator();

struct FrameworkCallbacks {
    std::function<bool(Device&)> deviceCreated;  // false: the device counts as not made
    std::function<bool(Device&)> deviceReset;
    std::function<void()> deviceLost;
    std::function<void()> deviceDestroyed;
    std::function<void(const InputEvent&)> msgProc;  // every window event
    // Every key press and release, by keyboard scan code (DIK_..., see Input.h).
    std::function<void(std::uint8_t scanCode, bool down, bool alt)> keyboard;
    std::function<void(Device&, double time, float elapsed)> frameMove;
    std::function<void(Device&, double time, float elapsed)> frameRender;
    std::function<void()> frameWait;  // called first in every frame step
    std::function<void()> init;       // called at the end of Init
};

class Framework {
public:
    static Framework& Get();

    FrameworkCallbacks& Callbacks() { return m_Callbacks; }

    void Init(int argc, char** argv);
    // False with a message in *error when the window or device cannot be made.
    bool CreateWindow(const std::wstring& title, std::string* error);
    bool CreateDevice(int width, int height, std::string* error);

    // One frame step (nothing when there is no device or the loop has ended).
    void Render3DEnvironment();
    // Runs frame steps until the loop ends; returns the exit code.
    int MainLoop();
    // Ends the loop: the device-lost and device-destroyed callbacks, then the window goes.
    void Shutdown();

    Device* GetDevice();
    Window* GetWindow() { return m_pWindow.get(); }
    Window* GetHwnd() { return m_pWindow.get(); }
    bool IsActive() const;
    // Seconds since Init.
    double GetTime() const;
    int GetExitCode() const { return m_ExitCode; }
    bool Quitting() const { return m_Quit; }
    // The scene id the boot scene moves on to (--boot-scene=N; 6, the field editor, by default).
    int GetBootScene() const { return m_BootScene; }

private:
    Framework() = default;

    FrameworkCallbacks m_Callbacks;
    std::unique_ptr<Window> m_pWindow;
    std::wstring m_Title;
    bool m_DeviceMade = false;
    bool m_Quit = false;
    int m_ExitCode = 0;
    int m_BootScene = 6;
    int m_Listener = 0;
    uint64_t m_StartCounter = 0;
    double m_LastTime = 0.0;
};

}  // namespace Platform
