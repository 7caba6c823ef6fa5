#include "vok/scene/SceneGameOver.h"

namespace Vok {

// "SceneGameOver" at (0, 0) in the bitmap font: white, type 0, spacing 4.
void SceneGameOver::Draw() {
    // Joins with ImageFont: Begin; SetColor 0xFFFFFFFF; SetType 0; SetSpacing 4;
    // Draw(L"SceneGameOver", 0, 0, 1.0, 0.0); End.
}

}  // namespace Vok
