#include "vok/scene/SceneGameOver.h"

#include "vok/graphics/ImageFont.h"

namespace Vok {

// "SceneGameOver" at (0, 0) in the bitmap font: white, type 0, spacing 4.
void SceneGameOver::Draw() {
    ImageFont::Begin();
    ImageFont::SetColor(0xFFFFFFFF);
    ImageFont::SetType(0);
    ImageFont::SetSpacing(4);
    ImageFont::Draw(0, 0, 1.0f, 0.0f, L"SceneGameOver");
    ImageFont::End();
}

}  // namespace Vok
