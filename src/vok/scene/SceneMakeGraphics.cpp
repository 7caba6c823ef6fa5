/*
 * Builds the tile from plain rectangles each time it is drawn: the preview and the saved bitmap
 * both go through DrawTile, so they show the same pattern, and Proc passes ScreenShotDraw to the
 * save helper as a plain function that needs no scene object.
 */
#include "vok/scene/SceneMakeGraphics.h"

#include "vok/graphics/Draw2D.h"
#include "vok/scene/ToolScene.h"
#include "vok/system/Controller.h"

namespace Vok {

namespace {
constexpr uint32_t TILE_COLOR = 0xFFFF00FF;  // the colour the texture loader makes transparent
constexpr uint32_t GRID_COLOR = 0xFFFFFFFF;
constexpr int TILE_SIZE = 32;
}  // namespace

void SceneMakeGraphics::Init(Quib*) { Controller::Create(10); }

int SceneMakeGraphics::Proc() {
    ToolSceneQuitChord();
    if (Controller::Get()->IsPush(BUTTON_Z))
        ToolSceneSave(L"image_t\\make.bmp", ScreenShotDraw, TILE_SIZE, TILE_SIZE, 0);
    return 0;
}

void SceneMakeGraphics::Draw() {
    // The positions step by TILE_SIZE (10 + 32 = 42, 100 + 32 = 132), so the copies touch without
    // a gap.
    DrawTile(10, 100);
    DrawTile(42, 100);
    DrawTile(10, 132);
    DrawTile(42, 132);
}

void SceneMakeGraphics::ScreenShotDraw() { DrawTile(0, 0); }

void SceneMakeGraphics::DrawTile(int x, int y) {
    Draw2D::Begin(nullptr, 1);
    Draw2D::FillRectRot(x, y, TILE_SIZE, TILE_SIZE, 0, 0, 0.0f, TILE_COLOR, TILE_COLOR, TILE_COLOR, TILE_COLOR);
    // A 4x4 grid of 4x4 outlines, 8 pixels apart, each with a 2x2 hole.
    Draw2D::SetColor(GRID_COLOR);
    // The last outline covers pixels 24 to 27, so 28 to 31 stay magenta and the 8 pixel spacing
    // runs on into the next tile.
    for (int i = 0; i < 4; ++i) {
        for (int n = 0; n < 4; ++n) {
            const int bx = x + 8 * n, by = y + 8 * i;
            Draw2D::FillRect(bx, by, 4, 1);
            Draw2D::FillRect(bx, by + 1, 1, 2);
            Draw2D::FillRect(bx + 3, by + 1, 1, 2);
            Draw2D::FillRect(bx, by + 3, 4, 1);
        }
    }
    Draw2D::End();
}

}  // namespace Vok
