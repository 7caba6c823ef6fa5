#include "platform/Events.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>

#include "platform/SdlBridge.h"

namespace Platform {
namespace {

struct Entry {
    int handle;
    EventListener listener;
};

// A deque: adding a listener while the events are handed out moves none of the entries, so the
// listener that is running stays where it is.
std::deque<Entry>& Listeners() {
    static std::deque<Entry> listeners;
    return listeners;
}

int g_dispatching = 0;        // DispatchEvent calls running (a listener may dispatch in turn)
bool g_removedWhile = false;  // a listener was removed meanwhile: its entry waits with handle 0

void DropRemoved() {
    std::erase_if(Listeners(), [](const Entry& e) { return e.handle == 0; });
    g_removedWhile = false;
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
        if (it->handle != handle) continue;
        if (g_dispatching > 0) {
            // It may be the listener that is running: it goes once the event is handed out.
            it->handle = 0;
            g_removedWhile = true;
        } else {
            l.erase(it);
        }
        return;
    }
}

void DispatchEvent(const InputEvent& event) {
    switch (event.type) {
        case InputEvent::Type::FocusGained: g_active = true; break;
        case InputEvent::Type::FocusLost:
        case InputEvent::Type::Minimized: g_active = false; break;
        default: break;
    }
    // A listener may add or remove listeners: the ones added meanwhile get the next event, the ones
    // removed get no more. Nothing is copied or allocated per event.
    auto& l = Listeners();
    const size_t count = l.size();
    ++g_dispatching;
    for (size_t i = 0; i < count; ++i)
        if (l[i].handle != 0) l[i].listener(event);
    if (--g_dispatching == 0 && g_removedWhile) DropRemoved();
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
