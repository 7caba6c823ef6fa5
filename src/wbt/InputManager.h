#pragma once
// Keyboard, mouse and game pads: the raw state of the current frame, built from the frame's
// events in the order they arrived.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Events.h"
#include "platform/Input.h"

// Result of a device update that failed.
constexpr std::int32_t INPUT_E_FAIL = static_cast<std::int32_t>(0x80004005u);

// The most game pads read at a time.
constexpr unsigned int MAX_JOYSTICK = 16;

// One game pad.
struct PadData {
    std::uint8_t buttons[32];            // 1 while down
    std::uint8_t up, down, left, right;  // direction flags, recomputed every frame from x and y
    std::int32_t x;                      // last reported X axis, -1000..1000
    std::int32_t y;                      // last reported Y axis, -1000..1000 (negative is up)
};

struct MousePoint {
    std::int32_t x;
    std::int32_t y;
};

class InputManager {
public:
    InputManager();
    ~InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    // Starts listening to the window's events and opens the game pads attached now.
    // 0, or a negative code when a device could not be set up (the others still are).
    std::int32_t Init(Platform::Window* hWnd);

    // Mouse, keyboard, then pads. 0, or INPUT_E_FAIL when a device update failed.
    std::int32_t Update();
    std::int32_t UpdateKeyboard();
    std::int32_t UpdateMouse();
    std::int32_t UpdateJoystick();

    // The record of pad n, null when n is not below the pad count.
    PadData* GetPadData(unsigned int n);
    const PadData* GetPadData(unsigned int n) const;
    unsigned int GetJoyCount() const { return m_JoyCount; }

    // Stops listening and closes every pad. A second call does nothing. Returns 0.
    std::int32_t Release();

    Platform::Window* GetHwnd() const { return m_Hwnd; }

    // The input test scene's own instance, g_pInputManTest: made and set up, read, and its
    // state printed on the screen.
    static void UnitTestInit();
    static void UnitTestProc();
    static void UnitTestDraw();
    // The eighteen lines that UnitTestDraw prints of this instance's state.
    std::vector<std::wstring> GetDumpLines() const;

    std::uint8_t m_aKey[256];   // by keyboard scan code (DIK_...): 1 while down
    MousePoint m_MousePos;      // cursor on the logical screen; not clamped
    std::int32_t m_MouseMoveX;  // this frame's relative motion
    std::int32_t m_MouseMoveY;
    std::int32_t m_MouseWheel;          // this frame's wheel, 120 per notch, positive away from the user
    std::uint8_t m_aMouseButton[8];     // 0 left, 1 right, 2 middle, 3 and 4 the side buttons
    std::uint8_t m_aMouseButtonOld[8];  // m_aMouseButton as it stood before this frame's events

private:
    void OnEvent(const Platform::InputEvent& event);
    void OpenAttachedJoysticks();
    void CloseJoystick(unsigned int slot);
    int FindJoystickSlot(int id) const;

    unsigned int m_JoyCount;
    PadData m_aPadData[MAX_JOYSTICK];
    Platform::Pad* m_apJoystick[MAX_JOYSTICK];
    std::int32_t m_ThresholdX;
    std::int32_t m_ThresholdY;
    Platform::Window* m_Hwnd;

    int m_ListenerHandle;  // 0 while not listening
    bool m_JoystickReady;  // the pads are started for this instance
    bool m_CursorInside;   // the cursor is over the window (or captured by it)
    int m_CursorWindowX;   // last cursor position in window coordinates
    int m_CursorWindowY;

    // This frame's events, by device, in arrival order. Grown when a frame brings more events
    // than they hold, so none is ever dropped.
    std::vector<Platform::InputEvent> m_KeyboardEvents;
    std::vector<Platform::InputEvent> m_MouseEvents;
    std::vector<Platform::InputEvent> m_JoystickEvents;
};

extern InputManager* g_pInputMan;
extern InputManager* g_pInputManTest;
