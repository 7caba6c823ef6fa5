/*
 * Gathers keyboard, mouse and pad events in three queues as the platform reports them, and turns
 * them into state that can be read for a whole frame. Init registers the listener and opens the
 * pads, OnEvent only sorts events into queues, and Update applies and empties them. State
 * therefore changes during an update, not when an event arrives. Pads are held in fixed places:
 * events carry a pad id, FindJoystickSlot turns it into a place, and m_JoyCount covers the places
 * up to the last open pad. Release undoes Init and is also run by the destructor.
 */
#include "wbt/InputManager.h"

#include <cstring>
#include <sstream>

#include "vok/system/AssertReport.h"
#include "vok/system/DebugWindow.h"
#include "vok/system/SystemOffer.h"

InputManager* g_pInputMan = nullptr;
// A separate manager for the UnitTest functions, with its own listener and state; UnitTestInit
// creates it.
InputManager* g_pInputManTest = nullptr;

namespace {

// Room reserved in each queue up front, not a limit: a frame with more events makes the queue
// grow.
constexpr size_t EVENTS_PER_FRAME = 256;

// The pad's axis range -32768..32767 onto -1000..1000, full deflection exactly at either end.
std::int32_t ScaleAxis(int value) {
    const int v = value;
    // Each side has its own divisor because the range is uneven by one. 16384 gives 500, and 32766
    // gives 999 since the division truncates.
    return (v < 0) ? (v * 1000) / 32768 : (v * 1000) / 32767;
}

}  // namespace

// With both thresholds at 1000, a direction counts as pressed only at full deflection: a raw 32767
// scales to 1000 and presses, 32766 scales to 999 and does not.
InputManager::InputManager()
    : m_MousePos{0, 0},
      m_MouseMoveX(0),
      m_MouseMoveY(0),
      m_MouseWheel(0),
      m_JoyCount(0),
      m_apJoystick{},
      m_ThresholdX(1000),
      m_ThresholdY(1000),
      m_Hwnd(nullptr),
      m_ListenerHandle(0),
      m_JoystickReady(false),
      m_CursorInside(false),
      m_CursorWindowX(0),
      m_CursorWindowY(0) {
    std::memset(m_aKey, 0, sizeof m_aKey);
    std::memset(m_aMouseButton, 0, sizeof m_aMouseButton);
    std::memset(m_aMouseButtonOld, 0, sizeof m_aMouseButtonOld);
    std::memset(m_aPadData, 0, sizeof m_aPadData);
    m_KeyboardEvents.reserve(EVENTS_PER_FRAME);
    m_MouseEvents.reserve(EVENTS_PER_FRAME);
    m_JoystickEvents.reserve(EVENTS_PER_FRAME);
}

// The listener holds a pointer to this object, so it has to be removed before the object goes
// away.
InputManager::~InputManager() { Release(); }

// A missing event stream is reported at the end, but a failure to start the pads returns at once,
// with the listener already in place. Calling Init again adds no second listener and retries the
// pads if they did not start.
std::int32_t InputManager::Init(Platform::Window* hWnd) {
    m_Hwnd = hWnd;
    std::int32_t result = 0;

    // Keyboard and mouse arrive through the event stream; without it they stay silent, but the
    // pads are still set up.
    if (!Platform::EventsStarted()) result = INPUT_E_FAIL;
    if (m_ListenerHandle == 0)
        m_ListenerHandle = Platform::AddEventListener([this](const Platform::InputEvent& e) { OnEvent(e); });
    // An input method would swallow key presses while it composes.
    Platform::SetTextInput(false);
    // The cursor's starting place is read here, so m_MousePos is set before any motion event has
    // been handled.
    if (Platform::CursorOverWindow(m_Hwnd, m_CursorWindowX, m_CursorWindowY)) m_CursorInside = true;
    m_MousePos = {m_CursorWindowX, m_CursorWindowY};
    Platform::WindowToLogical(m_Hwnd, m_MousePos.x, m_MousePos.y);

    // Pads: whether the window has focus is the logical layer's business.
    if (!m_JoystickReady) {
        // m_JoystickReady stays false on failure, which turns OpenAttachedJoysticks into a no-op
        // and tells Release that there is nothing to stop.
        if (!Platform::StartPads()) return INPUT_E_FAIL;
        m_JoystickReady = true;
    }
    OpenAttachedJoysticks();
    return result;
}

// Order is kept within each queue but not between them: a click and a key press in the same frame
// cannot be told apart by time.
void InputManager::OnEvent(const Platform::InputEvent& event) {
    using Type = Platform::InputEvent::Type;
    switch (event.type) {
        case Type::KeyDown:
        case Type::KeyUp:
        // Losing the focus is queued with the keys so that it takes effect in its place: keys
        // pressed before it are cleared, keys pressed after it stay down.
        case Type::FocusLost: m_KeyboardEvents.push_back(event); break;
        case Type::MouseMotion:
        case Type::MouseButtonDown:
        case Type::MouseButtonUp:
        case Type::MouseWheel:
        case Type::MouseEnter:
        case Type::MouseLeave: m_MouseEvents.push_back(event); break;
        case Type::PadAxis:
        case Type::PadButtonDown:
        case Type::PadButtonUp:
        case Type::PadAdded:
        case Type::PadRemoved: m_JoystickEvents.push_back(event); break;
        default: break;
    }
}

// Call it once per frame. A second call would copy the current mouse buttons over the old ones and
// set the movement and the wheel back to 0, so a fresh press could no longer be told from a held
// button.
std::int32_t InputManager::Update() {
    std::int32_t result = 0;
    if (UpdateMouse() != 0) result = INPUT_E_FAIL;
    if (UpdateKeyboard() != 0) result = INPUT_E_FAIL;
    if (UpdateJoystick() != 0) result = INPUT_E_FAIL;
    return result;
}

std::int32_t InputManager::UpdateKeyboard() {
    using Type = Platform::InputEvent::Type;
    for (const Platform::InputEvent& e : m_KeyboardEvents) {
        if (e.type == Type::FocusLost) {
            // Keys let go while another window has the focus never report their release.
            std::memset(m_aKey, 0, sizeof m_aKey);
            continue;
        }
        // A repeat tells nothing new about a key already down. After a focus loss it would set a
        // cleared key again without a new press.
        if (e.type == Type::KeyDown && e.repeat) continue;
        // Scan codes use the same numbering as the DIK_ constants with which GetDumpLines reads
        // this array; 0 is skipped. The last event of a key decides its state, so down and up
        // within one frame leave it at 0.
        if (e.scanCode != 0) m_aKey[e.scanCode] = (e.type == Type::KeyDown) ? 1 : 0;
    }
    m_KeyboardEvents.clear();
    return 0;
}

std::int32_t InputManager::UpdateMouse() {
    // Must come before the events are applied: a button going down this frame then has 0 in the
    // old array and 1 in the current one.
    std::memcpy(m_aMouseButtonOld, m_aMouseButton, sizeof m_aMouseButton);
    // Movement and wheel are sums over one frame, so they start from 0 each time. The buttons
    // carry over, as a held button sends no further event.
    m_MouseMoveX = 0;
    m_MouseMoveY = 0;
    m_MouseWheel = 0;
    using Type = Platform::InputEvent::Type;
    for (const Platform::InputEvent& e : m_MouseEvents) {
        switch (e.type) {
            case Type::MouseMotion:
                // The position takes the last event's value while the movement adds up: steps of 3
                // and -1 in one frame give a movement of 2.
                m_CursorWindowX = e.x;
                m_CursorWindowY = e.y;
                m_MouseMoveX += e.dx;
                m_MouseMoveY += e.dy;
                break;
            case Type::MouseButtonDown:
            case Type::MouseButtonUp:
                if (e.button >= 0 && e.button < 8) m_aMouseButton[e.button] = (e.type == Type::MouseButtonDown) ? 1 : 0;
                break;
            // Each unit of e.wheel counts 120, so two steps of 1 in the same frame give 240.
            case Type::MouseWheel: m_MouseWheel += e.wheel * 120; break;
            case Type::MouseEnter: m_CursorInside = true; break;
            case Type::MouseLeave: m_CursorInside = false; break;
            default: break;
        }
    }
    m_MouseEvents.clear();

    // Outside the window no motion arrives: ask the desktop where the cursor went.
    if (!m_CursorInside) Platform::CursorInWindowCoordinates(m_Hwnd, m_CursorWindowX, m_CursorWindowY);
    // The window coordinates are kept apart because the conversion overwrites its arguments.
    // Converting every frame, even without motion, lets the logical position follow a change in
    // the window's mapping.
    m_MousePos = {m_CursorWindowX, m_CursorWindowY};
    Platform::WindowToLogical(m_Hwnd, m_MousePos.x, m_MousePos.y);
    return 0;
}

std::int32_t InputManager::UpdateJoystick() {
    using Type = Platform::InputEvent::Type;
    for (const Platform::InputEvent& e : m_JoystickEvents) {
        switch (e.type) {
            // The whole list of attached pads is gone through, not just the pad of this event;
            // pads already open are skipped there.
            case Type::PadAdded: OpenAttachedJoysticks(); break;
            case Type::PadRemoved: {
                const int slot = FindJoystickSlot(e.pad);
                // No place was found: the pad was never opened or is already closed, so its events
                // are dropped.
                if (slot < 0) break;
                CloseJoystick(static_cast<unsigned int>(slot));
                OpenAttachedJoysticks();  // a pad left out for want of room takes the place
                break;
            }
            case Type::PadAxis: {
                const int slot = FindJoystickSlot(e.pad);
                if (slot < 0) break;
                // Axes 0 and 1 alone are used; events of other axes change nothing.
                if (e.axis == 0) m_aPadData[slot].x = ScaleAxis(e.value);
                if (e.axis == 1) m_aPadData[slot].y = ScaleAxis(e.value);
                break;
            }
            case Type::PadButtonDown:
            case Type::PadButtonUp: {
                const int slot = FindJoystickSlot(e.pad);
                if (slot < 0 || e.button < 0 || e.button >= 32) break;
                m_aPadData[slot].buttons[e.button] = (e.type == Type::PadButtonDown) ? 1 : 0;
                break;
            }
            default: break;
        }
    }
    m_JoystickEvents.clear();

    // Directions are worked out after all events, from the final axis values. Both thresholds must
    // be above 0: at 0 a centred pad, or an empty place below the count, would press all four
    // directions at once.
    for (unsigned int i = 0; i < m_JoyCount; ++i) {
        PadData& pad = m_aPadData[i];
        pad.up = (pad.y <= -m_ThresholdY) ? 1 : 0;
        pad.down = (pad.y >= m_ThresholdY) ? 1 : 0;
        pad.left = (pad.x <= -m_ThresholdX) ? 1 : 0;
        pad.right = (pad.x >= m_ThresholdX) ? 1 : 0;
    }
    return 0;
}

// Null is given from m_JoyCount on. A lower place whose pad was unplugged still gives a pointer,
// to data that is all zero. The pointer stays with the place, so another pad may later fill the
// same data.
PadData* InputManager::GetPadData(unsigned int n) {
    if (n >= m_JoyCount) return nullptr;
    return &m_aPadData[n];
}

const PadData* InputManager::GetPadData(unsigned int n) const {
    if (n >= m_JoyCount) return nullptr;
    return &m_aPadData[n];
}

std::int32_t InputManager::Release() {
    // The listener goes first, so nothing is queued during the rest of the shutdown. The pads are
    // then closed one by one before StopPads. A second call finds the handle, the places and the
    // flag already reset and does nothing more.
    if (m_ListenerHandle != 0) {
        Platform::RemoveEventListener(m_ListenerHandle);
        m_ListenerHandle = 0;
    }
    // Runs over all the places rather than up to m_JoyCount, which CloseJoystick lowers along the
    // way.
    for (unsigned int slot = 0; slot < MAX_JOYSTICK; ++slot)
        if (m_apJoystick[slot]) CloseJoystick(slot);
    if (m_JoystickReady) {
        Platform::StopPads();
        m_JoystickReady = false;
    }
    m_KeyboardEvents.clear();
    m_MouseEvents.clear();
    m_JoystickEvents.clear();
    return 0;
}

// A newly attached pad takes the first free place; the pads already open keep theirs.
void InputManager::OpenAttachedJoysticks() {
    if (!m_JoystickReady) return;
    const int attached = Platform::AttachedPadCount();
    for (int i = 0; i < attached; ++i) {
        // The loop index is a position in the platform's list, while the id identifies the pad.
        // Without this check, a pad opened by Init would be opened again when its PadAdded event
        // is handled.
        if (FindJoystickSlot(Platform::AttachedPadId(i)) >= 0) continue;
        unsigned int slot = 0;
        while (slot < MAX_JOYSTICK && m_apJoystick[slot]) ++slot;
        if (slot == MAX_JOYSTICK) return;  // no free place: the pad is read once one is free
        Platform::Pad* joystick = Platform::OpenPad(i);
        if (!joystick) continue;  // a pad that cannot be opened is left out
        m_apJoystick[slot] = joystick;
        std::memset(&m_aPadData[slot], 0, sizeof(PadData));
        // The count grows only when the place lies beyond it: with places 0 and 2 open, a new pad
        // takes place 1 and the count stays 3.
        if (slot >= m_JoyCount) m_JoyCount = slot + 1;
    }
}

// A pad keeps its place while it is attached: an unplugged pad's place stays, reading as released
// and centred, until another pad takes it. The count covers the places up to the last pad open.
void InputManager::CloseJoystick(unsigned int slot) {
    Platform::ClosePad(m_apJoystick[slot]);
    // Has to be null before the count is lowered, as the loop below stops at the last open pad.
    // With places 0 and 2 open, closing 2 drops the count from 3 to 1, while closing 0 leaves it
    // at 3.
    m_apJoystick[slot] = nullptr;
    std::memset(&m_aPadData[slot], 0, sizeof(PadData));
    while (m_JoyCount > 0 && !m_apJoystick[m_JoyCount - 1]) --m_JoyCount;
}

// Searching up to m_JoyCount is enough, because no open pad lies beyond it. Empty places in
// between are passed over.
int InputManager::FindJoystickSlot(int id) const {
    if (id < 0) return -1;
    for (unsigned int i = 0; i < m_JoyCount; ++i)
        if (m_apJoystick[i] && Platform::PadId(m_apJoystick[i]) == id) return static_cast<int>(i);
    return -1;
}

// Must run before UnitTestProc and UnitTestDraw, and only once: the assertion expects that no test
// manager exists yet. The result of Init is not looked at, so the test also goes on without pads.
void InputManager::UnitTestInit() {
    VOK_ASSERT_TEXT(g_pInputManTest == nullptr, "g_pInputManTest==NULL");
    g_pInputManTest = new InputManager();
    Vok::SystemOffer* system = Vok::SystemOffer::Get();
    g_pInputManTest->Init(system->GetHwnd());
}

void InputManager::UnitTestProc() {
    VOK_ASSERT(g_pInputManTest);
    g_pInputManTest->UpdateMouse();
    g_pInputManTest->UpdateKeyboard();
    g_pInputManTest->UpdateJoystick();
}

// Needs the global font besides the test manager. The text itself comes from GetDumpLines, which
// can be used without any drawing.
void InputManager::UnitTestDraw() {
    VOK_ASSERT(g_pInputManTest);
    VOK_ASSERT(g_pFont);
    DebugPrinter printer(g_pFont);
    for (const std::wstring& line : g_pInputManTest->GetDumpLines()) {
        printer << line;
        printer.Flush();
    }
}

std::vector<std::wstring> InputManager::GetDumpLines() const {
    std::vector<std::wstring> lines;
    // Joins its arguments, whatever their types, into one text and adds it as a new line.
    auto line = [&lines](auto&&... parts) {
        std::wostringstream text;
        (text << ... << parts);
        lines.push_back(text.str());
    };
    auto state = [](std::uint8_t b) { return static_cast<int>(b); };
    line(L"MousePos  X=", m_MousePos.x, L" Y=", m_MousePos.y);
    // Despite its label, this line shows the movement of the last frame, not a position.
    line(L"MouseLPos X=", m_MouseMoveX, L" Y=", m_MouseMoveY);
    line(L"MouseL Down=", state(m_aMouseButton[0]));
    line(L"MouseR Down=", state(m_aMouseButton[1]));
    line(L"Mouse Wheel=", m_MouseWheel);
    line(L"GetJoyCount()=", m_JoyCount);
    // The pad lines show the first pad, or that there is none.
    const PadData* pad = GetPadData(0);
    const wchar_t* NO_PAD = L"no pad";
    // "no pad" means that no place is open at all. If the first place is empty but a later one is
    // in use, the lines show zeros instead.
    if (pad) {
        line(L"Pad ←=", state(pad->left));
        line(L"Pad →=", state(pad->right));
        line(L"Pad ↑=", state(pad->up));
        line(L"Pad ↓=", state(pad->down));
        std::wostringstream buttons;
        buttons << L"PadButton= ";
        for (int i = 0; i < 32; ++i) {
            // A bar before buttons 0, 10, 20 and 30 splits the 32 states into groups of ten, with
            // two in the last.
            if (i % 10 == 0) buttons << L" | ";
            buttons << state(pad->buttons[i]) << L" ";
        }
        lines.push_back(buttons.str());
    } else {
        line(L"Pad ←=", NO_PAD);
        line(L"Pad →=", NO_PAD);
        line(L"Pad ↑=", NO_PAD);
        line(L"Pad ↓=", NO_PAD);
        line(L"PadButton= ", NO_PAD);
    }
    line(L"Key Left=", state(m_aKey[DIK_LEFT]));
    line(L"Key Right=", state(m_aKey[DIK_RIGHT]));
    line(L"Key Up=", state(m_aKey[DIK_UP]));
    line(L"Key Down=", state(m_aKey[DIK_DOWN]));
    line(L"Key Z=", state(m_aKey[DIK_Z]));
    line(L"Key Enter=", state(m_aKey[DIK_RETURN]));
    line(L"Key F6=", state(m_aKey[DIK_F6]));
    return lines;
}
