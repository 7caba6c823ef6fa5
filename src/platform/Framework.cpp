/*
 * Carries the program through Init, CreateWindow, CreateDevice, MainLoop and Shutdown, in that
 * order, and calls the registered callbacks along the way. m_Quit ends the loop; Esc, a quit from
 * the event pump and Shutdown set it. m_DeviceMade records whether the device-lost and
 * device-destroyed callbacks are owed. The init callback has to be registered before Init, which
 * calls it last.
 */
#include "platform/Framework.h"

#include <SDL.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "platform/Dialog.h"
#include "platform/Events.h"
#include "platform/Input.h"

namespace Platform {

Framework& Framework::Get() {
    static Framework framework;
    return framework;
}

void TuneAllocator() { mallopt(M_MXFAST, 0); }

void Framework::Init(int argc, char** argv) {
    TuneAllocator();
    m_Quit = false;
    m_BootScene = 6;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-dialogs") == 0) SetDialogsEnabled(false);
        if (std::strcmp(argv[i], "--force-active") == 0) SetForceActive(true);
        if (std::strncmp(argv[i], "--boot-scene=", 13) == 0) m_BootScene = std::atoi(argv[i] + 13);
    }
    m_StartCounter = SDL_GetPerformanceCounter();
    // The lambda keeps `this`, which holds because the framework is a static object and Shutdown
    // removes the listener.
    m_Listener = AddEventListener([this](const InputEvent& e) {
        if (m_Callbacks.msgProc) m_Callbacks.msgProc(e);
        if (e.type == InputEvent::Type::KeyDown || e.type == InputEvent::Type::KeyUp) {
            bool down = e.type == InputEvent::Type::KeyDown;
            if (m_Callbacks.keyboard) m_Callbacks.keyboard(e.scanCode, down, e.alt);
            // The framework's own hot key: Esc closes the window.
            if (down && e.scanCode == DIK_ESCAPE) m_Quit = true;
        }
    });
    if (m_Callbacks.init) m_Callbacks.init();
}

bool Framework::CreateWindow(const std::wstring& title, std::string*) {
    m_Title = title;
    return true;  // the window is made together with its context, in CreateDevice
}

bool Framework::CreateDevice(int width, int height, std::string* error) {
    m_pWindow = Window::Create(m_Title, width, height, false, error);
    if (!m_pWindow) return false;
    // When this callback fails, m_DeviceMade is still false and the window goes without the lost
    // and destroyed callbacks. A failed reset further down goes through Shutdown, which calls
    // both.
    if (m_Callbacks.deviceCreated && !m_Callbacks.deviceCreated(m_pWindow->GetDevice())) {
        if (error) *error = "the device's resources cannot be made";
        m_pWindow.reset();
        return false;
    }
    m_DeviceMade = true;
    if (m_Callbacks.deviceReset && !m_Callbacks.deviceReset(m_pWindow->GetDevice())) {
        if (error) *error = "the device cannot be reset";
        Shutdown();
        return false;
    }
    return true;
}

Device* Framework::GetDevice() { return m_pWindow ? &m_pWindow->GetDevice() : nullptr; }

bool Framework::IsActive() const { return IsAppActive(); }

double Framework::GetTime() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - m_StartCounter) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void Framework::Render3DEnvironment() {
    if (!m_pWindow || !m_DeviceMade || m_Quit) return;
    if (m_Callbacks.frameWait) m_Callbacks.frameWait();
    if (!PumpEvents()) m_Quit = true;
    // Tested again because Esc or a callback may have set m_Quit while the events were handed out.
    if (m_Quit) return;  // the window is closing: no more frames
    double time = GetTime();
    // m_LastTime starts at 0, so the first frame's elapsed time is the whole time since Init.
    float elapsed = static_cast<float>(time - m_LastTime);
    m_LastTime = time;
    Device& device = m_pWindow->GetDevice();
    if (m_Callbacks.frameMove) m_Callbacks.frameMove(device, time, elapsed);
    if (m_Callbacks.frameRender) m_Callbacks.frameRender(device, time, elapsed);
    m_pWindow->Present();
}

int Framework::MainLoop() {
    while (m_pWindow && !m_Quit) Render3DEnvironment();
    return m_ExitCode;
}

void Framework::Shutdown() {
    m_Quit = true;
    // The callbacks run while the window and its device still exist. Clearing m_DeviceMade
    // afterwards keeps a second call from running them again.
    if (m_pWindow && m_DeviceMade) {
        if (m_Callbacks.deviceLost) m_Callbacks.deviceLost();
        if (m_Callbacks.deviceDestroyed) m_Callbacks.deviceDestroyed();
    }
    m_DeviceMade = false;
    m_pWindow.reset();
    if (m_Listener) RemoveEventListener(m_Listener);
    m_Listener = 0;
}

}  // namespace Platform
