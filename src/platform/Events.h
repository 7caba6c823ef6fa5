#pragma once
// The window's event stream and the application's active state, as the frame loop sees them.
// The loop drains the window system's queue once per frame, before the frame's update, turns each
// event the program reads into an InputEvent and gives it, in order, to every listener (for
// example each live input manager). Events the program does not read are dropped here.
#include <cstdint>
#include <functional>
#include <string>

namespace Platform {

// One event of the window: keyboard, mouse, game pads, focus, quit and text entry.
struct InputEvent {
    enum class Type : std::uint8_t {
        None,
        KeyDown,          // scanCode, repeat, alt
        KeyUp,            // scanCode, alt
        MouseMotion,      // x, y (window coordinates), dx, dy
        MouseButtonDown,  // button
        MouseButtonUp,    // button
        MouseWheel,       // wheel
        MouseEnter,       // the cursor came over the window
        MouseLeave,       // the cursor left the window
        PadAdded,         // pad: a pad was plugged in (its instance id)
        PadRemoved,       // pad
        PadAxis,          // pad, axis, value
        PadButtonDown,    // pad, button
        PadButtonUp,      // pad, button
        FocusGained,
        FocusLost,
        Minimized,
        Quit,         // the window's close button (or RequestQuit)
        TextEditing,  // text: the composition, cursor: its cursor position in characters
        TextInput,    // text: committed text
    };

    Type type = Type::None;
    // Keys: the keyboard scan code (DIK_..., see Input.h), 0 for a key that has none.
    std::uint8_t scanCode = 0;
    bool repeat = false;  // a key held down, repeated by the keyboard
    bool alt = false;     // an Alt key is down
    // Mouse motion: the position in window coordinates and the relative motion.
    int x = 0, y = 0, dx = 0, dy = 0;
    // Mouse buttons: 0 left, 1 right, 2 middle, 3 to 7 the side buttons; -1 for a button beyond
    // the eighth. Pad buttons: the button number as the driver gives it.
    int button = 0;
    // Mouse wheel: notches, positive away from the user.
    int wheel = 0;
    // Pads: the pad's instance id (as PadId gives it), the axis and its value -32768..32767.
    int pad = -1;
    int axis = 0;
    int value = 0;
    // Text entry.
    std::wstring text;
    int cursor = 0;
};

using EventListener = std::function<void(const InputEvent&)>;

// Returns a handle for RemoveEventListener.
int AddEventListener(EventListener listener);
void RemoveEventListener(int handle);

// Gives one event to every listener (the frame loop calls this; tests may too).
void DispatchEvent(const InputEvent& event);

// Drains the window system's event queue through DispatchEvent. Returns false once a quit was
// asked for.
bool PumpEvents();

// Whether the event stream runs (the window system's events are started).
bool EventsStarted();

// "The application is active": the window has input focus and is not minimised. Forced on for
// automated runs by the switch --force-active or HOROMEKI_FORCE_ACTIVE=1.
bool IsAppActive();
void SetAppActive(bool active);
void SetForceActive(bool force);

// Text entry: while it is on, key presses may go to the input method, which sends TextEditing
// and TextInput events. Off unless asked for (the input manager turns it off when it starts).
void SetTextInput(bool on);
bool IsTextInputOn();

}  // namespace Platform
