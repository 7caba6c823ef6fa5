#include "vok/system/GameMain.h"

#include "platform/Window.h"
#include "vok/quib/Quib.h"
#include "vok/scene/Scene.h"
#include "vok/scene/SceneGameOver.h"
#include "vok/scene/SceneInit.h"
#include "vok/scene/SceneMain.h"
#include "vok/scene/SceneMakeField.h"
#include "vok/scene/SceneMakeGraphics.h"
#include "vok/scene/SceneMunmake.h"
#include "vok/scene/SceneTitle.h"
#include "vok/scene/SceneTest.h"
#include "vok/system/AssertReport.h"
#include "vok/system/Controller.h"
#include "wbt/InputManager.h"
#include "vok/system/SystemOffer.h"

Vok::GameMain* g_pGameMain = nullptr;

namespace Vok {
namespace {

constexpr int SCENE_QUEUE_SIZE = 16;
constexpr uint32_t NO_SCENE_COLOR = 0x00FF0000;

template <class S>
Scene* Make() {
    return new S();
}

// The input test scene starts without a field of its own.
Scene* MakeSceneTest() {
    g_pTestField = nullptr;
    return new SceneTest();
}

// The input step of the frame: the devices, then the logical buttons.
void UpdateInput() {
    if (!g_pInputMan) return;
    g_pInputMan->Update();
    Controller::Update();
}

bool IsDown(ButtonState s) { return s == ButtonState::Push || s == ButtonState::Hold; }

// The quit chord: logical buttons 10 and 11 of pad 0 both pushed or held.
bool QuitChordDown() {
    Controller* c = Controller::Get();
    return IsDown(c->GetButtonState(BUTTON_COMMA, 0)) && IsDown(c->GetButtonState(BUTTON_PERIOD, 0));
}

}  // namespace

class GameMain::Impl {
public:
    Impl(Platform::Device* pDevice, Platform::Window* hWnd)
        : m_pNowScene(nullptr), m_Request(0), m_SceneQueue{}, m_QueueIndex(0) {
        SystemOffer::Create(hWnd, pDevice, 640, 480);
        m_SceneQueue[0] = 1;
        m_QueueIndex = 0;
    }

    void MakeScene() {
        if (m_pNowScene) {
            delete m_pNowScene;
            m_pNowScene = nullptr;
        }
        int id = m_QueueIndex < SCENE_QUEUE_SIZE ? m_SceneQueue[m_QueueIndex] : 0;
        auto& table = SceneTable();
        auto it = table.find(id);
        if (it == table.end() || !it->second) VOK_FAIL();
        m_pNowScene = it->second();
        if (m_pNowScene) {
            Quib* pQuib = nullptr;
            Quib::Create(pQuib);
            m_pNowScene->Init(pQuib);
            Quib::Delete(pQuib);
        }
        ++m_QueueIndex;
    }

    void Proc() {
        if (m_Request == 1) {
            MakeScene();
            m_Request = 0;
        }
        UpdateInput();
        if (m_pNowScene) m_Request = m_pNowScene->Proc();
        if (QuitChordDown()) Platform::RequestQuit();  // closes the window
    }

    Scene* m_pNowScene;
    int m_Request;
    int m_SceneQueue[SCENE_QUEUE_SIZE];
    uint8_t m_QueueIndex;
};

void GameMain::Create(Platform::Device* pDevice, Platform::Window* hWnd) {
    if (g_pGameMain) return;
    // The switcher is reachable while the first scene is made, so its Init may queue a scene.
    g_pGameMain = new GameMain();
    g_pGameMain->m_pImpl.Reset(new Impl(pDevice, hWnd));
    g_pGameMain->m_pImpl->MakeScene();
}

GameMain::~GameMain() {
    if (!m_pImpl.IsEnable()) return;
    delete m_pImpl->m_pNowScene;
    m_pImpl->m_pNowScene = nullptr;
    SystemOffer::Destroy();
    m_pImpl.Reset();
}

void GameMain::Proc() {
    VOK_ASSERT(m_pImpl.IsEnable());
    m_pImpl->Proc();
}

void GameMain::Draw() {
    VOK_ASSERT(m_pImpl.IsEnable());
    if (m_pImpl->m_pNowScene) m_pImpl->m_pNowScene->Draw();
}

void GameMain::SceneChange(int id) {
    VOK_ASSERT(m_pImpl.IsEnable());
    m_pImpl->m_SceneQueue[0] = id;
    for (int i = 1; i < SCENE_QUEUE_SIZE; ++i) m_pImpl->m_SceneQueue[i] = 0;
    m_pImpl->m_QueueIndex = 0;
}

uint32_t GameMain::GetBackgroundColor() {
    VOK_ASSERT(m_pImpl.IsEnable());
    return m_pImpl->m_pNowScene ? m_pImpl->m_pNowScene->GetBackgroundColor() : NO_SCENE_COLOR;
}

Scene* GameMain::GetNowScene() {
    VOK_ASSERT(m_pImpl.IsEnable());
    return m_pImpl->m_pNowScene;
}

// The debug font-and-sprite pair is the only device object these hooks serve, and nothing makes
// one: there is nothing to reset or release.
void GameMain::Restore() { VOK_ASSERT(m_pImpl.IsEnable()); }

void GameMain::OnLostDevice() { VOK_ASSERT(m_pImpl.IsEnable()); }

std::map<int, GameMain::SceneFactory>& GameMain::SceneTable() {
    // The scenes this build has, by id; a scene joins here once it is built. The input test
    // scene's maker sets g_pTestField to null before the scene is made.
    // clang-format off
    static std::map<int, SceneFactory> table = {
        {1, Make<SceneInit>},
        {2, Make<SceneTitle>},
        {3, Make<SceneMain>},
        {4, Make<SceneGameOver>},
        {5, Make<SceneMakeGraphics>},
        {6, Make<SceneMakeField>},
        {7, Make<SceneMunmake>},
        {8, MakeSceneTest},
    };
    // clang-format on
    return table;
}

void GameMain::RegisterScene(int id, SceneFactory factory) {
    if (factory) SceneTable()[id] = factory;
    else SceneTable().erase(id);
}

}  // namespace Vok
