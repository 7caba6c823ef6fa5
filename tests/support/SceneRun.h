#pragma once
// A scene of the program run through the real switcher and system services on a real device,
// started straight into (the scene takes the boot scene's id while the run lives), with keys
// given as the platform's input events. Sound has no device, so that what plays can be seen.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/Events.h"
#include "platform/Input.h"
#include "support/GlContext.h"
#include "support/InputEvents.h"
#include "vok/system/Audio.h"
#include "vok/system/DirectAudio.h"
#include "vok/system/GameMain.h"

namespace TestSupport {

class SceneRun {
public:
    SceneRun(GlContext& gl, int sceneId) : m_gl(gl) {
        m_SavedTable = Vok::GameMain::SceneTable();
        Vok::GameMain::RegisterScene(1, m_SavedTable.at(sceneId));
        Platform::SetForceActive(true);
        Vok::GameMain::Create(&gl.Device(), &gl.Window());
        g_pAudio->Term();
        g_pAudio->InitOffline(44100);  // nothing pulls the sound out
        Vok::Audio().LoadCommonSE();
    }
    ~SceneRun() {
        for (std::uint8_t k : m_Keys) Key(k, false);
        delete g_pGameMain;
        g_pGameMain = nullptr;
        Platform::SetForceActive(false);
        Vok::GameMain::SceneTable() = m_SavedTable;
    }
    // Presses or lets go a key; the run lets go of every key it pressed when it ends.
    void Press(std::uint8_t scanCode, bool down) {
        Key(scanCode, down);
        m_Keys.push_back(scanCode);
    }
    // One frame as the loop runs it; the screen is read back.
    std::vector<uint32_t> Frame() {
        g_pGameMain->Proc();
        Platform::Device& d = m_gl.Device();
        d.Clear(g_pGameMain->GetBackgroundColor());
        d.BeginScene();
        g_pGameMain->Draw();
        d.EndScene();
        return m_gl.ReadPixels();
    }

private:
    GlContext& m_gl;
    std::map<int, Vok::GameMain::SceneFactory> m_SavedTable;
    std::vector<std::uint8_t> m_Keys;
};

}  // namespace TestSupport
