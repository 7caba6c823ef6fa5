#pragma once
// The sheet tool: composes the eight images "image\mun\1.png" to "8.png" into a 256x256 sheet of
// four rows (south, north, west, east), each image twice, shifted row by row by the offsets that
// the tool script ".\data\mun\mundata.txt" gives with its command "size", and saves the sheet as
// "image_t\mun.png" when Z is pushed.
#include <string>
#include <vector>

#include "vok/scene/Scene.h"
#include "vok/utile/_Template.h"

namespace Vok {

class SceneMunmake : public Scene {
public:
    // The offsets by element: x of south, north, west, east, then y of the same four.
    enum Offset { SOUTH_X = 0, NORTH_X, WEST_X, EAST_X, SOUTH_Y, NORTH_Y, WEST_Y, EAST_Y, OFFSET_MAX };

    SceneMunmake();
    ~SceneMunmake() override;
    void Init(Quib* pQuib) override;
    void Release() override {}
    int Proc() override;
    void Draw() override;
    void DrawName() override {}
    void Reserved1() override {}
    void Reserved2() override {}
    uint32_t GetBackgroundColor() override { return 0xFFFF00FF; }

    // The tool script's "size": each name (southX ... eastY) sets its offset to the value.
    static void CallbackEvent_Size(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue);
    // The screenshot's picture: the sheet of m_pInstance, or nothing.
    static void ScreenShotDraw();

    short GetOffset(int element) const { return m_aOffset[element]; }

    // The scene whose offsets "size" fills and whose sheet the screenshot draws; null when none.
    static SceneMunmake* m_pInstance;

private:
    Array<short> m_aOffset;
};

}  // namespace Vok
