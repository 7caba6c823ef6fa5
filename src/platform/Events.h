#pragma once
// The window's event stream and the application's active state, as the frame loop sees them.
// The loop drains SDL's queue once per frame, before the frame's update, and gives every event,
// in order, to every listener (for example each live input manager).
#include <SDL.h>

#include <functional>

namespace Platform {

using EventListener = std::function<void(const SDL_Event&)>;

// Returns a handle for RemoveEventListener.
int AddEventListener(EventListener listener);
void RemoveEventListener(int handle);

// Gives one event to every listener (the frame loop calls this; tests may too).
void DispatchEvent(const SDL_Event& event);

// Drains SDL's event queue through DispatchEvent. Returns false once a quit was asked for.
bool PumpEvents();

// "The application is active": the window has input focus and is not minimised. Forced on for
// automated runs by the switch --force-active or HOROMEKI_FORCE_ACTIVE=1.
bool IsAppActive();
void SetAppActive(bool active);
void SetForceActive(bool force);

}  // namespace Platform
