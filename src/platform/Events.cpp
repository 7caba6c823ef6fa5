#include "platform/Events.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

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

void DispatchEvent(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: g_active = true; break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED: g_active = false; break;
            default: break;
        }
    }
    // A listener may add or remove listeners: work on a copy of the list.
    std::vector<Entry> copy = Listeners();
    for (const Entry& e : copy) e.listener(event);
}

bool PumpEvents() {
    bool running = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        DispatchEvent(event);
        if (event.type == SDL_QUIT) running = false;
    }
    return running;
}

bool IsAppActive() { return ForceActive() || g_active; }
void SetAppActive(bool active) { g_active = active; }
void SetForceActive(bool force) { g_forceActive = force ? 1 : 0; }

}  // namespace Platform
