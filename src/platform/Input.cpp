/*
 * Translates SDL's input into the program's own terms: keys become DirectInput scan codes, mouse
 * buttons become zero-based numbers, and SDL events become InputEvent values. Key events pass
 * through a table built at compile time from a list of key pairs. Joysticks are known in two ways,
 * by a device index that can shift as devices come and go and by an instance id that stays with
 * one connection; opening takes the index, while events and the virtual pad calls use the id.
 * StartPads has to succeed before the pad functions are of use, and opened pads should be closed
 * before StopPads. The cursor functions ask SDL directly instead of waiting for an event.
 */
#include "platform/Input.h"

#include <array>
#include <cstring>

#include "platform/CodePage.h"
#include "platform/SdlBridge.h"
#include "platform/Window.h"

namespace Platform {
namespace {

// One row of the list below. Several SDL keys may share one DIK code, but an SDL key should appear
// only once, since a later row would overwrite an earlier one.
struct KeyPair {
    SDL_Scancode sdl;
    std::uint8_t dik;
};

// Every key of a US and a Japanese (106/109) keyboard, and the usual media keys, by position.
// On a Japanese keyboard the keys that carry other symbols sit at the US positions (^ on EQUALS,
// @ on LEFTBRACKET, : on APOSTROPHE, ] on BACKSLASH, half/full width on GRAVE); the extra keys are
// the INTERNATIONAL ones.
// clang-format off
constexpr KeyPair KEY_PAIRS[] = {
    {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
    {SDL_SCANCODE_1, DIK_1}, {SDL_SCANCODE_2, DIK_2}, {SDL_SCANCODE_3, DIK_3},
    {SDL_SCANCODE_4, DIK_4}, {SDL_SCANCODE_5, DIK_5}, {SDL_SCANCODE_6, DIK_6},
    {SDL_SCANCODE_7, DIK_7}, {SDL_SCANCODE_8, DIK_8}, {SDL_SCANCODE_9, DIK_9},
    {SDL_SCANCODE_0, DIK_0}, {SDL_SCANCODE_MINUS, DIK_MINUS}, {SDL_SCANCODE_EQUALS, DIK_EQUALS},
    {SDL_SCANCODE_BACKSPACE, DIK_BACK}, {SDL_SCANCODE_TAB, DIK_TAB},
    {SDL_SCANCODE_Q, DIK_Q}, {SDL_SCANCODE_W, DIK_W}, {SDL_SCANCODE_E, DIK_E},
    {SDL_SCANCODE_R, DIK_R}, {SDL_SCANCODE_T, DIK_T}, {SDL_SCANCODE_Y, DIK_Y},
    {SDL_SCANCODE_U, DIK_U}, {SDL_SCANCODE_I, DIK_I}, {SDL_SCANCODE_O, DIK_O},
    {SDL_SCANCODE_P, DIK_P}, {SDL_SCANCODE_LEFTBRACKET, DIK_LBRACKET},
    {SDL_SCANCODE_RIGHTBRACKET, DIK_RBRACKET}, {SDL_SCANCODE_RETURN, DIK_RETURN},
    {SDL_SCANCODE_LCTRL, DIK_LCONTROL},
    {SDL_SCANCODE_A, DIK_A}, {SDL_SCANCODE_S, DIK_S}, {SDL_SCANCODE_D, DIK_D},
    {SDL_SCANCODE_F, DIK_F}, {SDL_SCANCODE_G, DIK_G}, {SDL_SCANCODE_H, DIK_H},
    {SDL_SCANCODE_J, DIK_J}, {SDL_SCANCODE_K, DIK_K}, {SDL_SCANCODE_L, DIK_L},
    {SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON}, {SDL_SCANCODE_APOSTROPHE, DIK_APOSTROPHE},
    {SDL_SCANCODE_GRAVE, DIK_GRAVE}, {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},
    {SDL_SCANCODE_BACKSLASH, DIK_BACKSLASH}, {SDL_SCANCODE_NONUSHASH, DIK_BACKSLASH},
    {SDL_SCANCODE_Z, DIK_Z}, {SDL_SCANCODE_X, DIK_X}, {SDL_SCANCODE_C, DIK_C},
    {SDL_SCANCODE_V, DIK_V}, {SDL_SCANCODE_B, DIK_B}, {SDL_SCANCODE_N, DIK_N},
    {SDL_SCANCODE_M, DIK_M}, {SDL_SCANCODE_COMMA, DIK_COMMA}, {SDL_SCANCODE_PERIOD, DIK_PERIOD},
    {SDL_SCANCODE_SLASH, DIK_SLASH}, {SDL_SCANCODE_RSHIFT, DIK_RSHIFT},
    {SDL_SCANCODE_KP_MULTIPLY, DIK_MULTIPLY}, {SDL_SCANCODE_LALT, DIK_LMENU},
    {SDL_SCANCODE_SPACE, DIK_SPACE}, {SDL_SCANCODE_CAPSLOCK, DIK_CAPITAL},
    {SDL_SCANCODE_F1, DIK_F1}, {SDL_SCANCODE_F2, DIK_F2}, {SDL_SCANCODE_F3, DIK_F3},
    {SDL_SCANCODE_F4, DIK_F4}, {SDL_SCANCODE_F5, DIK_F5}, {SDL_SCANCODE_F6, DIK_F6},
    {SDL_SCANCODE_F7, DIK_F7}, {SDL_SCANCODE_F8, DIK_F8}, {SDL_SCANCODE_F9, DIK_F9},
    {SDL_SCANCODE_F10, DIK_F10}, {SDL_SCANCODE_NUMLOCKCLEAR, DIK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, DIK_SCROLL},
    {SDL_SCANCODE_KP_7, DIK_NUMPAD7}, {SDL_SCANCODE_KP_8, DIK_NUMPAD8},
    {SDL_SCANCODE_KP_9, DIK_NUMPAD9}, {SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT},
    {SDL_SCANCODE_KP_4, DIK_NUMPAD4}, {SDL_SCANCODE_KP_5, DIK_NUMPAD5},
    {SDL_SCANCODE_KP_6, DIK_NUMPAD6}, {SDL_SCANCODE_KP_PLUS, DIK_ADD},
    {SDL_SCANCODE_KP_1, DIK_NUMPAD1}, {SDL_SCANCODE_KP_2, DIK_NUMPAD2},
    {SDL_SCANCODE_KP_3, DIK_NUMPAD3}, {SDL_SCANCODE_KP_0, DIK_NUMPAD0},
    {SDL_SCANCODE_KP_PERIOD, DIK_DECIMAL}, {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102},
    {SDL_SCANCODE_F11, DIK_F11}, {SDL_SCANCODE_F12, DIK_F12},
    {SDL_SCANCODE_F13, DIK_F13}, {SDL_SCANCODE_F14, DIK_F14}, {SDL_SCANCODE_F15, DIK_F15},
    // Japanese keys: katakana/hiragana, ro (backslash and underscore), henkan, muhenkan, yen.
    {SDL_SCANCODE_INTERNATIONAL2, DIK_KANA}, {SDL_SCANCODE_LANG3, DIK_KANA},
    {SDL_SCANCODE_LANG4, DIK_KANA}, {SDL_SCANCODE_INTERNATIONAL1, DIK_ABNT_C1},
    {SDL_SCANCODE_INTERNATIONAL4, DIK_CONVERT}, {SDL_SCANCODE_INTERNATIONAL5, DIK_NOCONVERT},
    {SDL_SCANCODE_INTERNATIONAL3, DIK_YEN}, {SDL_SCANCODE_LANG5, DIK_GRAVE},
    {SDL_SCANCODE_KP_EQUALS, DIK_NUMPADEQUALS}, {SDL_SCANCODE_KP_COMMA, DIK_NUMPADCOMMA},
    {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER}, {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
    {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE}, {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ},
    {SDL_SCANCODE_RALT, DIK_RMENU}, {SDL_SCANCODE_PAUSE, DIK_PAUSE},
    {SDL_SCANCODE_HOME, DIK_HOME}, {SDL_SCANCODE_UP, DIK_UP}, {SDL_SCANCODE_PAGEUP, DIK_PRIOR},
    {SDL_SCANCODE_LEFT, DIK_LEFT}, {SDL_SCANCODE_RIGHT, DIK_RIGHT}, {SDL_SCANCODE_END, DIK_END},
    {SDL_SCANCODE_DOWN, DIK_DOWN}, {SDL_SCANCODE_PAGEDOWN, DIK_NEXT},
    {SDL_SCANCODE_INSERT, DIK_INSERT}, {SDL_SCANCODE_DELETE, DIK_DELETE},
    {SDL_SCANCODE_LGUI, DIK_LWIN}, {SDL_SCANCODE_RGUI, DIK_RWIN},
    {SDL_SCANCODE_APPLICATION, DIK_APPS}, {SDL_SCANCODE_POWER, DIK_POWER},
    {SDL_SCANCODE_SLEEP, DIK_SLEEP},
    // Media and browser keys.
    {SDL_SCANCODE_AUDIOPREV, DIK_PREVTRACK}, {SDL_SCANCODE_AUDIONEXT, DIK_NEXTTRACK},
    {SDL_SCANCODE_MUTE, DIK_MUTE}, {SDL_SCANCODE_AUDIOMUTE, DIK_MUTE},
    {SDL_SCANCODE_CALCULATOR, DIK_CALCULATOR}, {SDL_SCANCODE_AUDIOPLAY, DIK_PLAYPAUSE},
    {SDL_SCANCODE_AUDIOSTOP, DIK_MEDIASTOP}, {SDL_SCANCODE_VOLUMEDOWN, DIK_VOLUMEDOWN},
    {SDL_SCANCODE_VOLUMEUP, DIK_VOLUMEUP}, {SDL_SCANCODE_AC_HOME, DIK_WEBHOME},
    {SDL_SCANCODE_AC_SEARCH, DIK_WEBSEARCH}, {SDL_SCANCODE_AC_BOOKMARKS, DIK_WEBFAVORITES},
    {SDL_SCANCODE_AC_REFRESH, DIK_WEBREFRESH}, {SDL_SCANCODE_AC_STOP, DIK_WEBSTOP},
    {SDL_SCANCODE_AC_FORWARD, DIK_WEBFORWARD}, {SDL_SCANCODE_AC_BACK, DIK_WEBBACK},
    {SDL_SCANCODE_COMPUTER, DIK_MYCOMPUTER}, {SDL_SCANCODE_MAIL, DIK_MAIL},
    {SDL_SCANCODE_MEDIASELECT, DIK_MEDIASELECT},
};
// clang-format on

constexpr std::array<std::uint8_t, SDL_NUM_SCANCODES> MakeTable() {
    // Starts as all zeros, so a key missing from the list reads as 0, the value that stands for no
    // key.
    std::array<std::uint8_t, SDL_NUM_SCANCODES> table{};
    // Inverts nothing: the SDL code is the index and the DIK code the content.
    // SDL_SCANCODE_BACKSLASH and SDL_SCANCODE_NONUSHASH, for example, fill two slots with the same
    // DIK_BACKSLASH.
    for (const KeyPair& p : KEY_PAIRS) table[p.sdl] = p.dik;
    return table;
}

// Computed by the compiler, so it is ready before any code runs, and a scancode outside the array
// would stop the build.
constexpr std::array<std::uint8_t, SDL_NUM_SCANCODES> SCAN_CODE_TABLE = MakeTable();

// Mouse buttons in the order the program counts them: 0 left, 1 right, 2 middle, then the
// side buttons. -1 for a button beyond the eighth.
int MouseButtonIndex(Uint8 sdlButton) {
    // SDL counts left, middle, right as 1, 2, 3, so the last two change places here and cannot be
    // had by subtracting one.
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: break;
    }
    // The side buttons do keep SDL's order: SDL_BUTTON_X1 is 4 and becomes 3, and button 8 becomes
    // 7.
    if (sdlButton >= SDL_BUTTON_X1 && sdlButton <= 8) return sdlButton - 1;
    return -1;
}

}  // namespace

// The handle callers hold in place of the SDL joystick. OpenPad creates it and ClosePad destroys
// it, along with its hold on the joystick.
struct Pad {
    SDL_Joystick* joystick;
};

// The range check comes before the lookup because the value is used directly as an array index.
// Out of range and unlisted keys both give 0, so callers cannot tell them apart.
std::uint8_t ScanCodeFromSdl(SDL_Scancode scancode) {
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    return SCAN_CODE_TABLE[scancode];
}

// Fills out and returns true for an event the program handles, false for the rest. Only the fields
// that belong to the event's type are set; the others keep their defaults.
bool TranslateEvent(const SDL_Event& e, InputEvent* out) {
    using Type = InputEvent::Type;
    InputEvent& o = *out;
    // Clears whatever the caller's object held from an earlier event. This happens even when false
    // is returned, so old contents do not survive a refused event.
    o = InputEvent();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            o.type = e.type == SDL_KEYDOWN ? Type::KeyDown : Type::KeyUp;
            // Uses the position of the key, not the character it produces, so the keyboard layout
            // chosen by the user has no effect. A key without a DIK code is still reported, with
            // scan code 0.
            o.scanCode = ScanCodeFromSdl(e.key.keysym.scancode);
            // Holding a key makes SDL send further key-down events with this flag set; it tells
            // them apart from the first press.
            o.repeat = e.key.repeat != 0;
            // True for either Alt key, as the modifiers stood when the event was made.
            o.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            return true;
        case SDL_MOUSEMOTION:
            o.type = Type::MouseMotion;
            // The position is in window coordinates and is not scaled here; WindowToLogical does
            // that as a separate step.
            o.x = e.motion.x;
            o.y = e.motion.y;
            o.dx = e.motion.xrel;
            o.dy = e.motion.yrel;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            o.type = e.type == SDL_MOUSEBUTTONDOWN ? Type::MouseButtonDown : Type::MouseButtonUp;
            // Can be -1 for a button beyond the eighth, and the event is still passed on, so the
            // receiver must check before using it as an index.
            o.button = MouseButtonIndex(e.button.button);
            return true;
        case SDL_MOUSEWHEEL:
            o.type = Type::MouseWheel;
            // With flipped (natural) scrolling SDL reports the opposite sign. Negating it keeps
            // one meaning for the direction: a flipped -1 and a normal 1 both arrive as 1.
            o.wheel = (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) ? -e.wheel.y : e.wheel.y;
            return true;
        case SDL_JOYDEVICEADDED:
            o.type = Type::PadAdded;
            // Here alone SDL puts a device index in which; the other joystick events carry the
            // instance id. Converting it lets the receiver match this pad with its later axis,
            // button and removal events.
            o.pad = SDL_JoystickGetDeviceInstanceID(e.jdevice.which);
            return true;
        case SDL_JOYDEVICEREMOVED:
            o.type = Type::PadRemoved;
            // Already the instance id. Asking by index would fail, as the device has left the
            // list.
            o.pad = e.jdevice.which;
            return true;
        case SDL_JOYAXISMOTION:
            o.type = Type::PadAxis;
            o.pad = e.jaxis.which;
            o.axis = e.jaxis.axis;
            // SDL's raw signed 16-bit reading, -32768 to 32767, with no dead zone applied.
            o.value = e.jaxis.value;
            return true;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            o.type = e.type == SDL_JOYBUTTONDOWN ? Type::PadButtonDown : Type::PadButtonUp;
            o.pad = e.jbutton.which;
            // Joystick buttons keep SDL's own zero-based number; the reordering done for the mouse
            // does not apply.
            o.button = e.jbutton.button;
            return true;
        case SDL_WINDOWEVENT:
            // Moves, resizes and other window changes end in the inner default and are reported as
            // not handled.
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: o.type = Type::FocusGained; return true;
                case SDL_WINDOWEVENT_FOCUS_LOST: o.type = Type::FocusLost; return true;
                case SDL_WINDOWEVENT_MINIMIZED: o.type = Type::Minimized; return true;
                case SDL_WINDOWEVENT_ENTER: o.type = Type::MouseEnter; return true;
                case SDL_WINDOWEVENT_LEAVE: o.type = Type::MouseLeave; return true;
                default: return false;
            }
        case SDL_QUIT: o.type = Type::Quit; return true;
        case SDL_TEXTEDITING:
            o.type = Type::TextEditing;
            // Text still being composed in an input method, not yet final; the finished text
            // arrives as TextInput. SDL delivers both in UTF-8.
            o.text = Utf8ToWide(e.edit.text);
            o.cursor = e.edit.start;
            return true;
        case SDL_TEXTINPUT:
            o.type = Type::TextInput;
            o.text = Utf8ToWide(e.text.text);
            return true;
        default: return false;
    }
}

void WindowToLogical(const Window* window, int& x, int& y) {
    // Converts in place, and only for the window that is the current one. With a null or different
    // window x and y keep their values, and the caller is not told.
    if (window && window == Window::Get()) window->WindowToLogical(x, y, &x, &y);
}

// Finds the pointer even when it is outside the window. On false x and y are left as they were, so
// a caller can keep its last known position.
bool CursorInWindowCoordinates(const Window* program, int& x, int& y) {
    SDL_Window* window = SdlWindowOf(program);
    if (!window) return false;
    // Only X11 reads the pointer from the desktop; the other drivers answer with the last
    // position inside the window, which is no news.
    const char* driver = SDL_GetCurrentVideoDriver();
    // The driver name is null while SDL video is not started, so that is tested before the
    // comparison.
    if (!driver || std::strcmp(driver, "x11") != 0) return false;
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window, &wx, &wy);
    // Desktop position minus the window's corner: pointer 500 with the window at 120 gives 380.
    // Left of or above the window the result is negative, and it may exceed the window's size on
    // the other sides.
    x = gx - wx;
    y = gy - wy;
    return true;
}

bool CursorOverWindow(const Window* program, int& x, int& y) {
    SDL_Window* window = SdlWindowOf(program);
    // SDL_GetMouseState answers relative to whichever window has mouse focus. Without this check
    // the numbers could belong to another window, or be a stale position from before the pointer
    // left.
    if (!window || SDL_GetMouseFocus() != window) return false;
    SDL_GetMouseState(&x, &y);
    return true;
}

bool StartPads() {
    // Whether the window has focus is the program's business: pads report in the background too.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The hint is set before this call so that it is in force when the joystick system starts. SDL
    // counts these starts, so each success needs its own StopPads.
    return SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

// The last matching call shuts the joystick system down and frees joysticks still open, which
// would leave a Pad holding a dead pointer; hence ClosePad first.
void StopPads() { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }

// The upper bound for the indexes given to AttachedPadId and OpenPad. It can change when a pad is
// plugged in or pulled out, so it should not be kept for long.
int AttachedPadCount() { return SDL_NumJoysticks(); }

// Works without opening the pad, and gives -1 for an index that is out of range.
int AttachedPadId(int index) { return SDL_JoystickGetDeviceInstanceID(index); }

// Takes the current device index, not the id from an event. The caller owns the result and gives
// it to ClosePad; null means SDL could not open the device.
Pad* OpenPad(int index) {
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (!joystick) return nullptr;
    return new Pad{joystick};
}

// Null is accepted, so the result of a failed OpenPad can be passed here. The joystick is closed
// first because its pointer lives in the object being deleted.
void ClosePad(Pad* pad) {
    if (!pad) return;
    SDL_JoystickClose(pad->joystick);
    delete pad;
}

// The same number that pad events carry, so an event can be matched to an open pad; -1 for null.
int PadId(const Pad* pad) { return pad ? SDL_JoystickInstanceID(pad->joystick) : -1; }

namespace {

// Searches the current devices each time, since an index remembered from earlier may now mean
// another pad. Gives -1 once the id is gone.
int DeviceIndexOf(int id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
}

}  // namespace

// Adds a software pad that SDL lists like a real one. The result is its instance id, or -1 on
// failure; it still has to be opened with OpenPad before its state can be set.
int AttachVirtualPad(int axes, int buttons) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // The descriptor's counts are 16 bits wide, so both arguments must lie between 0 and 65535.
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return -1;
    return SDL_JoystickGetDeviceInstanceID(index);
}

// SDL detaches by index while callers hold the id, hence the lookup. An id no longer attached is
// ignored.
void DetachVirtualPad(int id) {
    const int index = DeviceIndexOf(id);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
}

// SDL finds a joystick by id only while it is open, so on an unopened pad this has no effect. The
// value must fit -32768 to 32767, and it shows up with SDL's next joystick update, not at once.
void SetVirtualPadAxis(int id, int axis, int value) {
    SDL_JoystickSetVirtualAxis(SDL_JoystickFromInstanceID(id), axis, static_cast<Sint16>(value));
}

// Needs an open pad and takes effect at the next update, as for the axes. The state holds until it
// is set again, so a press needs a second call with down false.
void SetVirtualPadButton(int id, int button, bool down) {
    SDL_JoystickSetVirtualButton(SDL_JoystickFromInstanceID(id), button, down ? SDL_PRESSED : SDL_RELEASED);
}

}  // namespace Platform
