#pragma once
// The real scene switcher with all system services on a real GL context, in a working directory
// that sees the data set, started straight into one scene: the boot scene is replaced by one that
// asks for that scene in its first frame, so the scene is made at the start of frame 2. Keys are
// fed as window events, frames run as the loop runs them (update, then clear and draw) and can be
// read back.
//
//   TestSupport::SceneHost host(2);        // scene 2 is made in the next frame
//   REQUIRE_GL(host.gl);
//   host.Frame();                          // makes the scene, runs its first Proc and Draw
//   host.Key(DIK_RETURN, true);
#include <cstdint>
#include <map>
#include <vector>

#include "platform/Events.h"
#include "support/GlContext.h"
#include "support/InputEvents.h"
#include "support/TestSupport.h"
#include "vok/scene/Scene.h"
#include "vok/system/Audio.h"
#include "vok/system/DirectAudio.h"
#include "vok/system/GameMain.h"

namespace TestSupport {

class SceneHost {
public:
    // hopFrames: the frames the stand-in boot scene runs (the last one asks for the scene); the
    // constructor runs the first.
    explicit SceneHost(int sceneId, int hopFrames = 1) {
        m_SavedTable = Vok::GameMain::SceneTable();
        if (!gl.Ok()) return;
        Target() = sceneId;
        HopFrames() = hopFrames;
        Vok::GameMain::RegisterScene(1, []() -> Vok::Scene* { return new Hop; });
        Platform::SetForceActive(true);
        Vok::GameMain::Create(&gl.Device(), &gl.Window());
        // Sound on a mixer without a device: what plays stays playing until it is stopped.
        g_pAudio->Term();
        g_pAudio->InitOffline(44100);
        Vok::Audio().LoadCommonSE();
        g_pGameMain->Proc();  // the hop's frame: asks for the scene
    }
    ~SceneHost() {
        ReleaseKeys();
        delete g_pGameMain;
        g_pGameMain = nullptr;
        Platform::SetForceActive(false);
        Vok::GameMain::SceneTable() = m_SavedTable;
    }

    // One frame: the switcher's update, then the frame cleared to the scene's colour and drawn.
    void Frame() {
        g_pGameMain->Proc();
        Platform::Device& d = gl.Device();
        d.Clear(g_pGameMain->GetBackgroundColor());
        d.BeginScene();
        g_pGameMain->Draw();
        d.EndScene();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    std::vector<uint32_t> Pixels() { return gl.ReadPixels(); }

    // By keyboard scan code (DIK_...).
    void Key(std::uint8_t code, bool down) {
        TestSupport::Key(code, down);
        if (down) m_Down.push_back(code);
    }
    // A key pushed for one frame and let go; the button is off again three frames later (push,
    // hold, release, off).
    void Tap(std::uint8_t code) {
        Key(code, true);
        Frame();
        Key(code, false);
        Frames(3);
    }
    void ReleaseKeys() {
        for (std::uint8_t c : m_Down) Key(c, false);
        m_Down.clear();
    }

    template <class S>
    S* Scene() {
        return g_pGameMain ? dynamic_cast<S*>(g_pGameMain->GetNowScene()) : nullptr;
    }

    ScopedDataSetDir dir;
    GlContext gl;

private:
    static int& Target() {
        static int id = 0;
        return id;
    }
    static int& HopFrames() {
        static int n = 1;
        return n;
    }
    class Hop : public Vok::Scene {
    public:
        void Init(Quib*) override {}
        void Release() override {}
        int Proc() override {
            if (--HopFrames() > 0) return 0;
            g_pGameMain->SceneChange(Target());
            return 1;
        }
        void Draw() override {}
        void DrawName() override {}
        void Reserved1() override {}
        void Reserved2() override {}
        uint32_t GetBackgroundColor() override { return 0xFF000000; }
    };

    std::map<int, Vok::GameMain::SceneFactory> m_SavedTable;
    std::vector<std::uint8_t> m_Down;
};

}  // namespace TestSupport
