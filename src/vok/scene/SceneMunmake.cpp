/*
 * Composes a 256x256 sheet from eight 64x64 images, each row shifted by its own offsets. Init
 * loads the images and runs a data file whose "size" event fills those offsets. The event callback
 * and the screenshot function are static, so both reach the scene through m_pInstance, which has
 * to be set before either runs.
 */
#include "vok/scene/SceneMunmake.h"

#include "vok/game/Event.h"
#include "vok/graphics/Draw2D.h"
#include "vok/scene/ToolScene.h"
#include "vok/system/AssertReport.h"
#include "vok/system/Controller.h"
#include "vok/system/TextureManager.h"
#include "vok/utile/StringUtil.h"

namespace Vok {

SceneMunmake* SceneMunmake::m_pInstance = nullptr;

namespace {

constexpr int SHEET_SIZE = 256;
constexpr int CELL = 64;

// The keys of "size", by offset element.
const wchar_t* const OFFSET_KEYS[SceneMunmake::OFFSET_MAX] = {
    L"southX", L"northX", L"westX", L"eastX", L"southY", L"northY", L"westY", L"eastY",
};

// The sheet cell of each image (by texture slot): direction cell / 2, column cell % 2.
constexpr int CELL_ORDER[8] = {2, 3, 0, 1, 6, 7, 4, 5};

}  // namespace

SceneMunmake::SceneMunmake() : m_aOffset(OFFSET_MAX) {
    for (int i = 0; i < OFFSET_MAX; ++i) m_aOffset[i] = 0;
}

SceneMunmake::~SceneMunmake() {
    Release();
    // Another scene object may have taken the pointer since, so it is cleared only while it still
    // names this one.
    if (m_pInstance == this) m_pInstance = nullptr;
}

void SceneMunmake::Init(Quib*) {
    TextureManager& tm = TextureManager::Get();
    for (int k = 1; k <= 8; ++k) tm.AddTexture(L"image\\mun\\" + std::to_wstring(k) + L".png", k - 1);
    Event* pEvent = new Event(L".\\data\\mun\\mundata.txt");
    m_pInstance = this;
    pEvent->SetEvent(L"size", CallbackEvent_Size);
    pEvent->Proc();
    delete pEvent;
}

void SceneMunmake::CallbackEvent_Size(const std::vector<std::wstring>& arrName,
                                      const std::vector<std::wstring>& arrValue) {
    VOK_ASSERT(arrName.size()==arrValue.size());
    VOK_ASSERT(m_pInstance);
    // Keys may come in any order; one that is left out keeps its 0 from the constructor, and a
    // repeated one takes the last value.
    for (size_t i = 0; i < arrName.size(); ++i) {
        int element = -1;
        for (int e = 0; e < OFFSET_MAX; ++e)
            if (arrName[i] == OFFSET_KEYS[e]) element = e;
        if (element < 0) VOK_FAIL();
        m_pInstance->m_aOffset[element] = StringToShort(arrValue[i]);
    }
}

int SceneMunmake::Proc() {
    ToolSceneQuitChord();
    if (Controller::Get()->IsPush(BUTTON_Z)) {
        m_pInstance = this;
        ToolSceneSave(L"image_t\\mun.png", ScreenShotDraw, SHEET_SIZE, SHEET_SIZE, 3);
    }
    return 0;
}

void SceneMunmake::Draw() {
    const uint32_t back = 0xFFFF00FF;
    Draw2D::Begin(nullptr, 1);
    Draw2D::FillRectRot(0, 0, SHEET_SIZE, SHEET_SIZE, 0, 0, 0.0f, back, back, back, back);
    Draw2D::End();
    TextureManager& tm = TextureManager::Get();
    for (int p = 0; p < 8; ++p) {
        const int a = CELL_ORDER[p];
        // Slot 0 has a = 2, so d = 1 and c = 0: it lands at x = northX, y = northY + 64. The Y
        // offsets sit four elements after the X ones.
        const int d = a / 2, c = a % 2;
        const int x = m_aOffset[d] + CELL * c;
        const int y = m_aOffset[d + 4] + CELL * d;
        Draw2D::Begin(tm.GetTexture(p), 1);
        Draw2D::SetColor(0xFFFFFFFF);
        Draw2D::BltRect(x, y, CELL, CELL, 0, 0, CELL, CELL);
        // Columns 2 and 3 repeat columns 0 and 1, so eight images fill all sixteen cells.
        Draw2D::BltRect(x + 2 * CELL, y, CELL, CELL, 0, 0, CELL, CELL);
        Draw2D::End();
    }
}

void SceneMunmake::ScreenShotDraw() {
    if (m_pInstance) m_pInstance->Draw();
}

}  // namespace Vok
