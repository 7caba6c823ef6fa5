#pragma once
// Inside the platform layer only (and the platform's own tests): the meeting point of SDL and
// the project's types. Nothing above the platform layer can include it: SDL's headers are not
// visible there.
#include <SDL.h>

#include <cstdint>

#include "platform/Events.h"

namespace Platform {

class Window;

// The scan code of an SDL key position, 0 for a key that has none (0 is never a key).
std::uint8_t ScanCodeFromSdl(SDL_Scancode scancode);

// The project's form of an SDL event; false for an event the program does not read.
bool TranslateEvent(const SDL_Event& event, InputEvent* out);

// The SDL window of the program's window (null for none).
SDL_Window* SdlWindowOf(const Window* window);

}  // namespace Platform
