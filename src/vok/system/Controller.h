#pragma once
// Logical buttons: keys and pad buttons of two pads turned into 14 buttons each with push, hold,
// release and repeat, and the left and right mouse buttons with the same four states.
#include <cstdint>

#include "vok/utile/_Template.h"

struct MousePoint;
class InputManager;

namespace Vok {

enum class ButtonState : std::int32_t {
    Off = 0,      // not pressed
    Push = 1,     // pressed this frame
    Hold = 2,     // still pressed after the push frame
    Release = 3,  // let go this frame
};

// The logical buttons of a pad, named after their default keys.
enum ButtonId : std::int32_t {
    BUTTON_RETURN = 0,
    BUTTON_W = 1,
    BUTTON_UP = 2,
    BUTTON_DOWN = 3,
    BUTTON_LEFT = 4,
    BUTTON_RIGHT = 5,
    BUTTON_Z = 6,
    BUTTON_X = 7,
    BUTTON_S = 8,
    BUTTON_A = 9,
    BUTTON_COMMA = 10,
    BUTTON_PERIOD = 11,
    BUTTON_G = 12,
    BUTTON_N = 13,
    BUTTON_MAX = 14,
};

constexpr int PAD_MAX = 2;

class Controller {
public:
    class Impl;

    // Makes the one instance; nothing (the interval included) when it exists already.
    static void Create(unsigned int holdInterval);
    // Deletes the instance; nothing when there is none.
    static void Destroy();
    static Controller* Get();
    // Advances every state by one frame (the frame loop calls it once, after the input manager).
    static void Update();

    ButtonState GetButtonState(ButtonId k, int pad = 0) const;
    unsigned int GetHoldCount(ButtonId k, int pad = 0) const;
    bool IsPush(ButtonId k, int pad = 0) const;
    // Pushed, or held on a multiple of the hold interval.
    bool IsPushOrRepeat(ButtonId k, int pad = 0) const;

    ButtonState GetLMouseState() const;
    ButtonState GetRMouseState() const;
    bool IsLMousePush() const;
    bool IsRMousePush() const;
    // Whole hold intervals the button has been held.
    unsigned int GetLMouseHoldCount() const;
    unsigned int GetRMouseHoldCount() const;
    // The cursor clamped to 0..640 x 0..480.
    MousePoint GetMousePos() const;

    void SetHoldInterval(unsigned int holdInterval);
    // Input switched off clears every state each frame.
    bool GetEnable() const;
    void SetEnable(bool enable);

    Impl& GetImpl() { return *m_pImpl; }

private:
    Controller();
    ~Controller();

    ImplPtr<Impl> m_pImpl;
    static Controller* g_pInstance;
};

class Controller::Impl {
public:
    Impl();

    void Update();
    // Button index 0..27 (pad * 14 + k): held, on a repeat tick.
    bool IsHold(int index) const;
    bool IsLMouseHold() const;
    bool IsRMouseHold() const;
    unsigned int GetLMouseHoldCount() const;
    unsigned int GetRMouseHoldCount() const;
    // Whether logical button k of the pad is down on the devices now.
    bool IsDeviceInput(int k, int pad) const;
    // The raw cursor inside the window, its border pixels excluded, while the application is active.
    bool IsMouseInClient() const;
    void ClearStates();

    const ::InputManager* m_pID;
    unsigned int m_HoldInterval;
    bool m_Enable;
    ButtonState m_aButtonState[PAD_MAX][BUTTON_MAX];
    unsigned int m_aHoldCount[PAD_MAX][BUTTON_MAX];
    ButtonState m_aMouseState[2];  // left, right
    std::int32_t m_MouseX;
    std::int32_t m_MouseY;
    unsigned int m_aMouseHoldCount[2];
    std::uint8_t m_aKeyMap[PAD_MAX][BUTTON_MAX];
    std::uint8_t m_aJoyMap[PAD_MAX][BUTTON_MAX];  // 255: no button

private:
    void UpdateMouseMachine(int button);
    bool m_aMousePressInside[2];  // the current press of the button began inside the window
};

}  // namespace Vok
