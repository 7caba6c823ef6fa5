#pragma once
// The tile tool: draws a generated 32x32 tile (magenta with a 4x4 grid of small white squares),
// shown 2x2 so that its repetition can be judged, and saves one tile as "image_t\make.bmp" when
// Z is pushed.
#include "vok/scene/Scene.h"

namespace Vok {

class SceneMakeGraphics : public Scene {
public:
    ~SceneMakeGraphics() override { Release(); }
    void Init(Quib* pQuib) override;
    void Release() override {}
    int Proc() override;
    void Draw() override;
    void DrawName() override {}
    void Reserved1() override {}
    void Reserved2() override {}
    uint32_t GetBackgroundColor() override { return 0xFF000000; }

    // One tile with its top left corner at (x, y), in one untextured batch.
    static void DrawTile(int x, int y);
    // The screenshot's picture: one tile at the origin.
    static void ScreenShotDraw();
};

}  // namespace Vok
