/*
 * Proc moves the menu cursor, marks pieces as settled and advances the frame count; Draw changes
 * none of these and derives the picture from them. The frame count drives both the spin of the
 * shadows and the shrinking of the tiles, while the settled flags only stop the spin. A piece's
 * flag index is row * COL_NUM + column in both methods, so the two must stay in step.
 */
#include "vok/scene/SceneTitle.h"

#include <algorithm>

#include "platform/Random.h"
#include "vok/graphics/Draw2D.h"
#include "vok/graphics/ImageFont.h"
#include "vok/system/Audio.h"
#include "vok/system/Controller.h"
#include "vok/system/GameMain.h"
#include "vok/system/TextureManager.h"

namespace Vok {
namespace {

constexpr float DEG_TO_RAD = 0.017453292f;
constexpr int SOUND_DECIDE = 5;
constexpr int SOUND_CURSOR = 7;

// The spin of an unsettled piece, in degrees; it has settled once this passes 1080 (three turns).
int Spin(int frameCount, int row, int col) { return frameCount * (6 - row) + col * col + 180; }

}  // namespace

SceneTitle::SceneTitle()
    : m_PieceNum(ROW_NUM * COL_NUM), m_arrSettled(ROW_NUM * COL_NUM), m_FrameCount(0), m_Cursor(0) {}

void SceneTitle::Init(Quib*) { TextureManager::Get().AddTexture(L"image\\title.DDS", 0); }

int SceneTitle::Proc() {
    const Controller& pad = *Controller::Get();
    int result = 0;
    if (pad.IsPush(BUTTON_UP) || pad.IsPush(BUTTON_LEFT)) {
        // The cursor wraps between the two items: up or left from 0 gives 1, down or right from 1
        // gives 0.
        m_Cursor = m_Cursor == 0 ? 1 : m_Cursor - 1;
        Audio().Play(SOUND_CURSOR);
    } else if (pad.IsPush(BUTTON_DOWN) || pad.IsPush(BUTTON_RIGHT)) {
        m_Cursor = m_Cursor == 1 ? 0 : m_Cursor + 1;
        Audio().Play(SOUND_CURSOR);
    } else {
        // Any logical button decides, but the arrows were taken by the branches above, so one
        // frame never both moves the cursor and decides. With the cursor on 1 a push has no
        // effect.
        bool pushed = false;
        for (int k = 0; k < BUTTON_MAX; ++k) pushed = pushed || pad.IsPush(static_cast<ButtonId>(k));
        if (pushed && m_Cursor == 0) {
            g_pGameMain->SceneChange(3);
            Audio().Play(SOUND_DECIDE);
            result = 1;
        }
    }
    for (int r = 0; r < ROW_NUM; ++r)
        for (int j = 0; j < COL_NUM; ++j) {
            const int piece = r * COL_NUM + j;
            if (PIECE_TABLE[r][j] == -1 || m_arrSettled[piece] != 0) continue;
            // Lower rows turn more slowly and settle later. For column 0, row 0 needs 6 * frame +
            // 180 > 1080, so frame 151, and row 3 needs 3 * frame + 180 > 1080, so frame 301.
            if (static_cast<float>(Spin(m_FrameCount, r, j)) > 1080.0f) m_arrSettled[piece] = 1;
        }
    ++m_FrameCount;
    return result;
}

void SceneTitle::Draw() {
    DrawPart_Logo();
    DrawPart_Menu();
}

int SceneTitle::TileSize(int frameCount) {
    // At frame 45 shrink is 0.5 and the tile is 48 pixels; the min keeps it from going below 32
    // after frame 90.
    const float shrink = static_cast<float>(90 - std::min(frameCount, 90)) / 90.0f;
    return static_cast<int>(32.0f * (1.0f + shrink));
}

void SceneTitle::DrawPart_Logo() {
    Draw2D::Begin(TextureManager::Get().GetTexture(0), 1);
    const int size = TileSize(m_FrameCount);
    for (int r = 0; r < ROW_NUM; ++r)
        for (int j = 0; j < COL_NUM; ++j) {
            const int c = PIECE_TABLE[r][j];
            if (c == -1) continue;
            const bool settled = m_arrSettled[r * COL_NUM + j] != 0;
            // The spin turns only the shadow tiles, each about its own centre; the tiles
            // themselves use the separate wobble angle below.
            const float spin = settled ? 0.0f : static_cast<float>(Spin(m_FrameCount, r, j)) * DEG_TO_RAD;
            for (int t = 0; t < 16; ++t) {
                const int u = t % 4, v = t / 4;
                // Pieces lie four to a row in the texture. Piece 13 with u = 1, v = 2 reads from x
                // = (1 * 4 + 1) * 32 = 160 and y = (3 * 4 + 2) * 32 = 448.
                const int sx = ((c % 4) * 4 + u) * 32, sy = ((c / 4) * 4 + v) * 32;
                // The shadow jitters by -2 to +2 pixels around the tile (y drawn before x).
                const int shadowY = 174 + 32 * v + Platform::Rand() % 5;
                // The position depends on the row and not on the column, so the pieces of one row
                // are layered on the same spot, later columns on top.
                const int shadowX = 102 + 108 * r + 32 * u + Platform::Rand() % 5;
                Draw2D::SetColor(0x77FFFFFF);
                Draw2D::BltRectFlipRotScale(shadowX - 16, shadowY - 16, 32, 32, sx, sy, 32, 32, shadowX, shadowY, spin);
                // The tile; one frame in 512 it wobbles by -5 to +5 degrees.
                const int cx = 104 + 108 * r + 32 * u, cy = 176 + 32 * v;
                float angle = 0.0f;
                if ((Platform::Rand() & 0x1FF) == 0) angle = static_cast<float>(Platform::Rand() % 11 - 5) * DEG_TO_RAD;
                // The shadow's colour is still set here and would tint the tile.
                Draw2D::SetColor(0xFFFFFFFF);
                // The tile's top-left is its centre less half its size, rounded down.
                Draw2D::BltRectFlipRotScale(cx - (size >> 1), cy - (size >> 1), size, size, sx, sy, 32, 32, cx, cy,
                                            angle);
            }
        }
    Draw2D::End();
}

void SceneTitle::DrawPart_Menu() {
    ImageFont::Begin();
    ImageFont::SetColor(0xFFFFFFFF);
    ImageFont::SetType(2);
    ImageFont::SetSpacing(4);
    ImageFont::Draw(270, 380, 1.0f, 0.0f, L"はじめから");
    ImageFont::Draw(270, 410, 1.0f, 0.0f, L"つづきから");
    // The step of 30 matches the distance between the two item lines, 380 and 410.
    ImageFont::Draw(240, 380 + 30 * m_Cursor, 1.0f, 0.0f, L"◇");
    ImageFont::End();
}

}  // namespace Vok
