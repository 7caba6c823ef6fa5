/*
 * Init builds the controller, the private input manager and the field, and Proc then steps the
 * manager and the field once a frame. Draw shows only the input state.
 */
#include "vok/scene/SceneTest.h"

#include "vok/game/Camera2D.h"
#include "vok/game/Field.h"
#include "vok/system/Controller.h"
#include "vok/system/TextureManager.h"
#include "wbt/InputManager.h"

Vok::Field* g_pTestField = nullptr;

namespace Vok {

void SceneTest::Init(Quib*) {
    // Create does nothing when a controller already exists, so the repeat interval of 10 applies
    // only if this call makes it.
    Controller::Create(10);
    InputManager::UnitTestInit();
    g_pTestField = new Field();
    Camera2D::UnitTest();
}

void SceneTest::Release() {
    if (g_pInputManTest) {
        g_pInputManTest->Release();
        delete g_pInputManTest;
        g_pInputManTest = nullptr;
    }
    delete g_pTestField;
    // Nulling matters because the destructor calls Release again after an explicit one.
    g_pTestField = nullptr;
}

int SceneTest::Proc() {
    InputManager::UnitTestProc();
    Controller* c = Controller::Get();
    if (!c->IsPush(BUTTON_Z)) {
        const bool arrow = c->IsPushOrRepeat(BUTTON_UP) || c->IsPushOrRepeat(BUTTON_DOWN) ||
                           c->IsPushOrRepeat(BUTTON_LEFT) || c->IsPushOrRepeat(BUTTON_RIGHT);
        // Changed image files show at once.
        if (!arrow && c->IsPushOrRepeat(BUTTON_RETURN)) TextureManager::Get().ReloadAll();
    }
    if (g_pTestField) g_pTestField->Proc();
    return 0;
}

void SceneTest::Draw() { InputManager::UnitTestDraw(); }

}  // namespace Vok
