/*
 * Turns the raw keys, pads and mouse of g_pInputMan into a small state machine for each logical
 * button and mouse button. Update advances all machines by one step, so it sets the time unit for
 * pushes, holds and repeats, and the getters only read what it stored. The input manager must
 * exist before Create, and Create must run before Get or Update. Losing the application's focus or
 * disabling the controller resets all states.
 */
#include "vok/system/Controller.h"

#include <cstring>

#include "platform/Events.h"
#include "vok/system/AssertReport.h"
#include "wbt/InputManager.h"

namespace Vok {

namespace {

constexpr std::uint8_t NO_JOY_BUTTON = 255;

// Pad 0: keys and buttons of the first game pad, by logical button.
constexpr std::uint8_t DEFAULT_KEY_MAP[BUTTON_MAX] = {
    DIK_RETURN, DIK_W, DIK_UP, DIK_DOWN,  DIK_LEFT,   DIK_RIGHT, DIK_Z,
    DIK_X,      DIK_S, DIK_A,  DIK_COMMA, DIK_PERIOD, DIK_G,     DIK_N,
};
// Both default maps are indexed by the same logical button: entry 6 pairs DIK_Z with pad button 1.
constexpr std::uint8_t DEFAULT_JOY_MAP[BUTTON_MAX] = {8, 9, 12, 14, 15, 13, 1, 2, 0, 3, 6, 7, 4, 5};

// One frame of a button's machine: Off -> Push when down; Push -> Hold (count 1); Hold stays
// while down (count + 1), else Release (count 0); Release -> Off whatever the button does.
void Advance(ButtonState& state, unsigned int& count, bool down) {
    switch (state) {
        case ButtonState::Off:
            if (down) state = ButtonState::Push;
            break;
        case ButtonState::Push:
            // Push lasts exactly one step and becomes Hold even if the button is already up. A tap
            // seen down for one step therefore runs Push, Hold (count 1), Release, Off.
            state = ButtonState::Hold;
            count = 1;
            break;
        case ButtonState::Hold:
            if (down) {
                ++count;
            } else {
                state = ButtonState::Release;
                count = 0;
            }
            break;
        // A button pressed again during this step is seen as Push one step later, if it is still
        // down.
        case ButtonState::Release: state = ButtonState::Off; break;
    }
}

std::int32_t Clamp(std::int32_t v, std::int32_t lo, std::int32_t hi) { return (v < lo) ? lo : (v > hi) ? hi : v; }

}  // namespace

Controller* Controller::g_pInstance = nullptr;

// ---- the instance -----------------------------------------------------------------------------

Controller::Controller() : m_pImpl(new Impl) {}
Controller::~Controller() = default;

void Controller::Create(unsigned int holdInterval) {
    // A second call keeps the existing instance and its interval; after Destroy a new one can be
    // made.
    if (g_pInstance) return;
    g_pInstance = new Controller;
    g_pInstance->m_pImpl->m_HoldInterval = holdInterval;
}

void Controller::Destroy() {
    delete g_pInstance;
    g_pInstance = nullptr;
}

Controller* Controller::Get() {
    VOK_ASSERT(g_pInstance);
    return g_pInstance;
}

void Controller::Update() { Get()->m_pImpl->Update(); }

// The indices are used unchecked here, so k must be below BUTTON_MAX and pad below PAD_MAX.
ButtonState Controller::GetButtonState(ButtonId k, int pad) const { return m_pImpl->m_aButtonState[pad][k]; }
unsigned int Controller::GetHoldCount(ButtonId k, int pad) const { return m_pImpl->m_aHoldCount[pad][k]; }
bool Controller::IsPush(ButtonId k, int pad) const { return GetButtonState(k, pad) == ButtonState::Push; }
// True on the push and then on each multiple of the interval: with interval 10, on the push and
// 10, 20, 30 steps after it while the button stays down.
bool Controller::IsPushOrRepeat(ButtonId k, int pad) const {
    return IsPush(k, pad) || m_pImpl->IsHold(pad * BUTTON_MAX + k);
}

ButtonState Controller::GetLMouseState() const { return m_pImpl->m_aMouseState[0]; }
ButtonState Controller::GetRMouseState() const { return m_pImpl->m_aMouseState[1]; }
bool Controller::IsLMousePush() const { return GetLMouseState() == ButtonState::Push; }
bool Controller::IsRMousePush() const { return GetRMouseState() == ButtonState::Push; }
unsigned int Controller::GetLMouseHoldCount() const { return m_pImpl->GetLMouseHoldCount(); }
unsigned int Controller::GetRMouseHoldCount() const { return m_pImpl->GetRMouseHoldCount(); }
MousePoint Controller::GetMousePos() const { return {m_pImpl->m_MouseX, m_pImpl->m_MouseY}; }

// The interval must be above 0 before any repeat or mouse hold count is asked for, since those
// methods divide by it and assert it.
void Controller::SetHoldInterval(unsigned int holdInterval) { m_pImpl->m_HoldInterval = holdInterval; }
bool Controller::GetEnable() const { return m_pImpl->m_Enable; }
// Only stores the flag; the states are cleared by the next Update.
void Controller::SetEnable(bool enable) { m_pImpl->m_Enable = enable; }

// ---- the implementation -----------------------------------------------------------------------

Controller::Impl::Impl()
    : m_pID(g_pInputMan),
      m_HoldInterval(0),
      m_Enable(true),
      m_aButtonState{},
      m_aHoldCount{},
      m_aMouseState{},
      m_MouseX(0),
      m_MouseY(0),
      m_aMouseHoldCount{},
      m_aMousePressInside{} {
    // The initializer above has already taken the pointer, so the input manager must be made
    // before the controller.
    VOK_ASSERT(g_pInputMan);
    std::memcpy(m_aKeyMap[0], DEFAULT_KEY_MAP, BUTTON_MAX);
    std::memcpy(m_aJoyMap[0], DEFAULT_JOY_MAP, BUTTON_MAX);
    // Pad 1 has no keys (scan code 0 is never down) and no pad buttons, only the directions of
    // the second game pad.
    std::memset(m_aKeyMap[1], 0, BUTTON_MAX);
    std::memset(m_aJoyMap[1], NO_JOY_BUTTON, BUTTON_MAX);
}

void Controller::Impl::Update() {
    // The states drop straight to Off without a Release step. A key still down when updates resume
    // starts again as Push, while a mouse button still down needs a fresh press.
    if (!Platform::IsAppActive() || !m_Enable) {
        ClearStates();
        return;
    }
    const bool inside = IsMouseInClient();
    if (!inside) {
        // Done before the machines advance, so leaving the window ends a press without a Release
        // step.
        m_aMouseState[0] = ButtonState::Off;
        m_aMouseState[1] = ButtonState::Off;
    }

    for (int pad = 0; pad < PAD_MAX; ++pad)
        for (int k = 0; k < BUTTON_MAX; ++k)
            Advance(m_aButtonState[pad][k], m_aHoldCount[pad][k], IsDeviceInput(k, pad));

    // The clamp still reports a position when the cursor is outside: x = 700 becomes 640.
    m_MouseX = Clamp(m_pID->m_MousePos.x, 0, 640);
    m_MouseY = Clamp(m_pID->m_MousePos.y, 0, 480);
    UpdateMouseMachine(0);
    UpdateMouseMachine(1);
}

// The mouse machines follow the button's level, so a release is never missed (also not on the
// frame where Push turns into Hold). A press counts only when it began inside the window, and
// leaving the window ends it.
void Controller::Impl::UpdateMouseMachine(int button) {
    const bool down = m_pID->m_aMouseButton[button] != 0;
    const bool downBefore = m_pID->m_aMouseButtonOld[button] != 0;
    const bool inside = IsMouseInClient();
    bool& pressInside = m_aMousePressInside[button];
    // A button pressed outside and dragged in has downBefore set, so pressInside stays false until
    // it is let go and pressed again inside.
    if (!down || !inside) pressInside = false;
    else if (!downBefore) pressInside = true;

    // In Hold the press is always one that began inside (leaving ended any other), so the level
    // alone decides the release.
    Advance(m_aMouseState[button], m_aMouseHoldCount[button], down && pressInside);
}

bool Controller::Impl::IsHold(int index) const {
    VOK_ASSERT(m_HoldInterval>0);
    // Undoes the caller's pad * BUTTON_MAX + k.
    const int pad = index / BUTTON_MAX, k = index % BUTTON_MAX;
    // The count starts at 1 on the first Hold step, so a fresh hold does not match at once unless
    // the interval is 1.
    return m_aButtonState[pad][k] == ButtonState::Hold && m_aHoldCount[pad][k] % m_HoldInterval == 0;
}

bool Controller::Impl::IsLMouseHold() const {
    VOK_ASSERT(m_HoldInterval>0);
    return m_aMouseState[0] == ButtonState::Hold && m_aMouseHoldCount[0] % m_HoldInterval == 0;
}

bool Controller::Impl::IsRMouseHold() const {
    VOK_ASSERT(m_HoldInterval>0);
    return m_aMouseState[1] == ButtonState::Hold && m_aMouseHoldCount[1] % m_HoldInterval == 0;
}

unsigned int Controller::Impl::GetLMouseHoldCount() const {
    VOK_ASSERT(m_HoldInterval>0);
    // Counts whole intervals and not steps: 25 steps at interval 10 give 2.
    return m_aMouseHoldCount[0] / m_HoldInterval;
}

unsigned int Controller::Impl::GetRMouseHoldCount() const {
    VOK_ASSERT(m_HoldInterval>0);
    return m_aMouseHoldCount[1] / m_HoldInterval;
}

bool Controller::Impl::IsDeviceInput(int k, int pad) const {
    VOK_ASSERT(m_pID);
    if (!Platform::IsAppActive()) return false;
    // The keyboard is tested before the pad data is fetched, so the keys work with no game pad
    // attached.
    if (m_pID->m_aKey[m_aKeyMap[pad][k]]) return true;
    const PadData* data = m_pID->GetPadData(static_cast<unsigned int>(pad));
    if (!data) return false;
    const std::uint8_t joy = m_aJoyMap[pad][k];
    // The range check comes before the lookup, so an entry of 32 or more is never used as an
    // index.
    if (joy != NO_JOY_BUTTON && joy < 32 && data->buttons[joy]) return true;
    // The pad's directions work in addition to the mapped buttons, so BUTTON_UP goes down by
    // either.
    switch (k) {
        case BUTTON_UP: return data->up != 0;
        case BUTTON_DOWN: return data->down != 0;
        case BUTTON_LEFT: return data->left != 0;
        case BUTTON_RIGHT: return data->right != 0;
        default: return false;
    }
}

bool Controller::Impl::IsMouseInClient() const {
    if (!Platform::IsAppActive()) return false;
    const MousePoint& p = m_pID->m_MousePos;
    // The outermost positions count as outside: x = 0 or x = 640 fails, although the clamped mouse
    // position can take both values.
    return p.x >= 1 && p.x <= 639 && p.y >= 1 && p.y <= 479;
}

void Controller::Impl::ClearStates() {
    for (int pad = 0; pad < PAD_MAX; ++pad) {
        for (int k = 0; k < BUTTON_MAX; ++k) {
            m_aButtonState[pad][k] = ButtonState::Off;
            m_aHoldCount[pad][k] = 0;
        }
    }
    for (int m = 0; m < 2; ++m) {
        m_aMouseState[m] = ButtonState::Off;
        m_aMouseHoldCount[m] = 0;
        // Without this, a press begun before the reset would still count as one begun inside.
        m_aMousePressInside[m] = false;
    }
    m_MouseX = 0;
    m_MouseY = 0;
}

}  // namespace Vok
