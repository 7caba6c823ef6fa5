#include "platform/Events.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/SdlBridge.h"

namespace Platform {
namespace {

struct Entry {
    int handle;
    EventListener listener;
};

std::vector<Entry>& Listeners() {
    static std::vector<Entry> listeners;
    return listeners;
}

int g_nextHandle = 1;
bool g_active = false;
int g_forceActive = -1;  // -1: read the environment on first use

bool ForceActive() {
    if (g_forceActive < 0) {
        const char* env = std::getenv("HOROMEKI_FORCE_ACTIVE");
        g_forceActive = (env && *env && std::strcmp(env, "0") != 0) ? 1 : 0;
    }
    return g_forceActive == 1;
}

}  // namespace

int AddEventListener(EventListener listener) {
    int handle = g_nextHandle++;
    Listeners().push_back({handle, std::move(listener)});
    return handle;
}

void RemoveEventListener(int handle) {
    auto& l = Listeners();
    for (auto it = l.begin(); it != l.end(); ++it) {
        if (it->handle == handle) {
            l.erase(it);
            return;
        }
    }
}

void DispatchEvent(const InputEvent& event) {
    switch (event.type) {
        case InputEvent::Type::FocusGained: g_active = true; break;
        case InputEvent::Type::FocusLost:
        case InputEvent::Type::Minimized: g_active = false; break;
        default: break;
    }
    // A listener may add or remove listeners: work on a copy of the list.
    std::vector<Entry> copy = Listeners();
    for (const Entry& e : copy) e.listener(event);
}

bool PumpEvents() {
    bool running = true;
    SDL_Event event;
    InputEvent input;
    while (SDL_PollEvent(&event)) {
        if (TranslateEvent(event, &input)) DispatchEvent(input);
        if (event.type == SDL_QUIT) running = false;
    }
    return running;
}

bool EventsStarted() { return SDL_WasInit(SDL_INIT_EVENTS) != 0; }

void SetTextInput(bool on) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

bool IsTextInputOn() { return SDL_WasInit(SDL_INIT_VIDEO) && SDL_IsTextInputActive(); }

bool IsAppActive() { return ForceActive() || g_active; }
void SetAppActive(bool active) { g_active = active; }
void SetForceActive(bool force) { g_forceActive = force ? 1 : 0; }

}  // namespace Platform
