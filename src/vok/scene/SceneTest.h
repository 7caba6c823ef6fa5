#pragma once
// The input test scene: a second, private input manager (g_pInputManTest) read every frame and
// its raw state printed on the screen in the debug font, without the logical buttons in between.
// It also keeps an empty field (g_pTestField), updated every frame, runs the field camera's
// self-test once, and reloads every texture from its file when button 0 is pushed or repeats.
#include "vok/scene/Scene.h"

namespace Vok {

class Field;

class SceneTest : public Scene {
public:
    ~SceneTest() override { Release(); }
    void Init(Quib* pQuib) override;
    // The private input manager and the field go; nothing when they are gone already.
    void Release() override;
    int Proc() override;
    void Draw() override;
    void DrawName() override {}
    void Reserved1() override {}
    void Reserved2() override {}
    uint32_t GetBackgroundColor() override { return 0xFF000000; }
};

}  // namespace Vok

// The input test scene's field, from its Init to its Release; the scene switcher sets it to null
// when it makes the scene.
extern Vok::Field* g_pTestField;
