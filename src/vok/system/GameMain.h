#pragma once
// The scene switcher: owns the running scene, builds the system services when it is made, and
// once per frame switches scenes when the scene asked for it, updates input, runs the scene's
// update and watches the quit chord.
//
// Scenes are made by id through one table (SceneTable, in GameMain.cpp), which lists the scenes
// this build has; an id without a scene ends in the fatal report when it is made.
#include <cstdint>
#include <map>

#include "vok/utile/_Template.h"

namespace Platform {
class Device;
class Window;
}  // namespace Platform

namespace Vok {

class Scene;

class GameMain {
public:
    class Impl;
    using SceneFactory = Scene* (*)();

    // Makes the switcher into g_pGameMain unless it exists: the system services, then scene 1.
    static void Create(Platform::Device* pDevice, Platform::Window* hWnd);
    ~GameMain();

    void Proc();
    void Draw();
    // Queues the next scene; it is made at the start of the frame after the scene's Proc returned 1.
    void SceneChange(int id);
    // The scene's background colour, or 0x00FF0000 without a scene.
    uint32_t GetBackgroundColor();
    Scene* GetNowScene();
    // Device hooks (nothing in the switcher holds device resources).
    void Restore();
    void OnLostDevice();

    // Scene id -> maker. Tests may add scenes of their own.
    static std::map<int, SceneFactory>& SceneTable();
    static void RegisterScene(int id, SceneFactory factory);  // null removes the id

private:
    GameMain() = default;
    ImplPtr<Impl> m_pImpl;
};

}  // namespace Vok

extern Vok::GameMain* g_pGameMain;
