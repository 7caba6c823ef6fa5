/*
 * Two helpers that keep no state of their own and work through the shared controller, window and
 * sound objects.
 */
#include "vok/scene/ToolScene.h"

#include "platform/Window.h"
#include "vok/system/AssertReport.h"
#include "vok/system/Audio.h"
#include "vok/system/Controller.h"

namespace Vok {

namespace {
bool IsDown(ButtonState s) { return s == ButtonState::Push || s == ButtonState::Hold; }
}  // namespace

void ToolSceneQuitChord() {
    Controller* c = Controller::Get();
    // Held counts as well as pushed, so the two buttons need not go down on the same frame. The
    // request repeats on each call while both stay down.
    if (IsDown(c->GetButtonState(BUTTON_COMMA, 0)) && IsDown(c->GetButtonState(BUTTON_PERIOD, 0))) {
        SystemOffer::Get()->GetHwnd();  // the window to close
        Platform::RequestQuit();
    }
}

bool ToolSceneSave(const std::wstring& fileName, SystemOffer::DrawFunc pDraw, int w, int h, int format) {
    const bool saved = SystemOffer::Get()->ScreenShot(fileName, pDraw, 0, 0, w, h, format);
    if (saved) {
        Audio().Play(5);
    } else {
        Audio().Play(6);
        AppendLog(L"the picture could not be saved: " + fileName + L"\n");
    }
    return saved;
}

}  // namespace Vok
