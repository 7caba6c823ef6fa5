#pragma once
// The game-over scene: a placeholder that shows its own name.
#include "vok/scene/Scene.h"

namespace Vok {

class SceneGameOver : public Scene {
public:
    ~SceneGameOver() override {}
    void Init(Quib*) override {}
    void Release() override {}
    int Proc() override { return 0; }
    void Draw() override;
    void DrawName() override {}
    void Reserved1() override {}
    void Reserved2() override {}
    uint32_t GetBackgroundColor() override { return 0xFF000000; }
};

}  // namespace Vok
