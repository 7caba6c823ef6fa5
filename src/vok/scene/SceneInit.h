#pragma once
// The boot scene: loads the shared sounds and textures over eight frames while it shows its
// progress, then moves on to the field editor (scene 6, or the scene the --boot-scene switch names).
#include "vok/scene/Scene.h"

namespace Vok {

class SceneInit : public Scene {
public:
    ~SceneInit() override {}
    void Init(Quib*) override {}
    void Release() override {}
    int Proc() override;
    void Draw() override;
    void DrawName() override {}
    void Reserved1() override {}
    void Reserved2() override {}
    uint32_t GetBackgroundColor() override { return 0xFF000000; }

    // The text-entry image into slot 900, then the window frame into slot 924.
    static void LoadSystemTextures();

    int GetStep() const { return m_Step; }

private:
    enum Step { STEP_START = 0, STEP_SENTRY = 7 };
    int m_Step = 0;
};

}  // namespace Vok
