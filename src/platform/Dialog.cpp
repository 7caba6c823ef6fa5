/*
 * Writes every message to standard error first and then, unless boxes are turned off, shows it as
 * an SDL message box. The choice is one shared flag, set by a call or settled from the environment
 * the first time it is asked for, so a call made earlier wins over the environment.
 */
#include "platform/Dialog.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/CodePage.h"

namespace Platform {
namespace {

int g_dialogsEnabled = -1;  // -1: not decided yet, read the environment on first use

}  // namespace

void SetDialogsEnabled(bool enabled) { g_dialogsEnabled = enabled ? 1 : 0; }

bool DialogsEnabled() {
    if (g_dialogsEnabled < 0) {
        const char* env = std::getenv("HOROMEKI_NO_DIALOGS");
        // Unset, empty and "0" leave the boxes on; another value, such as "1" or "no", turns them
        // off.
        g_dialogsEnabled = (env && *env && std::strcmp(env, "0") != 0) ? 0 : 1;
    }
    return g_dialogsEnabled == 1;
}

void ShowMessageBox(const std::wstring& caption, const std::wstring& text, BoxKind kind) {
    std::string c = WideToUtf8(caption);
    std::string t = WideToUtf8(text);
    std::fprintf(stderr, "[%s] %s\n", c.c_str(), t.c_str());
    std::fflush(stderr);
    if (!DialogsEnabled()) return;
    Uint32 flags = kind == BoxKind::Error     ? SDL_MESSAGEBOX_ERROR
                   : kind == BoxKind::Warning ? SDL_MESSAGEBOX_WARNING
                                              : SDL_MESSAGEBOX_INFORMATION;
    SDL_ShowSimpleMessageBox(flags, c.c_str(), t.c_str(), nullptr);
}

}  // namespace Platform
