#pragma once
// The base of every scene. The scene switcher makes a scene by its id, calls Init once, then
// Proc and Draw once per frame, and deletes it through the virtual destructor when the next
// scene is made. The virtual operations stand in this order.
#include <cstdint>

class Quib;

namespace Vok {

class Scene {
public:
    virtual ~Scene() {}
    // Once, right after construction, with the (empty) hand-over tree, deleted after the call.
    virtual void Init(Quib* pQuib) = 0;
    // Frees what Init made; called from the scene's own destructor only.
    virtual void Release() = 0;
    // Per-frame update: 1 asks for the queued scene (GameMain::SceneChange) at the next frame.
    virtual int Proc() = 0;
    // Per-frame drawing, inside the frame's scene.
    virtual void Draw() = 0;
    // Draws the scene's class name (nothing calls it).
    virtual void DrawName() = 0;
    virtual void Reserved1() = 0;
    virtual void Reserved2() = 0;
    // The ARGB colour the frame is cleared to before Draw.
    virtual uint32_t GetBackgroundColor() = 0;
};

}  // namespace Vok
