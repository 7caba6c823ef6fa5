#pragma once
// The title screen: the game's logo assembled from pieces of one texture that spin into place one
// after the other, over a two-item menu: "はじめから" starts the game scene, "つづきから" does
// nothing.
#include "vok/scene/Scene.h"
#include "vok/utile/_Template.h"

namespace Vok {

class SceneTitle : public Scene {
public:
    // The logo: 4 glyph positions (rows) of up to 5 layered pieces; a piece is a block of 4 x 4
    // tiles of 32 pixels of the logo texture, -1 for none. Piece index = row * 5 + column.
    static constexpr int ROW_NUM = 4;
    static constexpr int COL_NUM = 5;
    static constexpr int PIECE_TABLE[ROW_NUM][COL_NUM] = {
        {1, 2, 3, -1, -1},
        {5, 6, 7, -1, -1},
        {9, 10, 11, 12, 13},
        {5, 6, 7, -1, -1},
    };

    SceneTitle();
    ~SceneTitle() override {}
    // The logo texture into slot 0.
    void Init(Quib*) override;
    void Release() override {}
    // The menu (pushes only) and the settling of the pieces; 1 on the frame that asks for the game.
    int Proc() override;
    void Draw() override;
    void DrawName() override {}
    void Reserved1() override {}
    void Reserved2() override {}
    uint32_t GetBackgroundColor() override { return 0xFF000000; }

    void DrawPart_Logo();
    void DrawPart_Menu();

    int GetFrameCount() const { return m_FrameCount; }
    int GetCursor() const { return m_Cursor; }
    bool IsSettled(int piece) const { return m_arrSettled[piece] != 0; }
    // The drawn size of the tiles at a frame count: 64 pixels at 0, shrinking to 32 from 90 on.
    static int TileSize(int frameCount);

private:
    int m_PieceNum;
    Array<int> m_arrSettled;
    int m_FrameCount;
    int m_Cursor;
};

}  // namespace Vok
