/*
 * Performs one loading step per Proc call and draws the progress: m_Step runs from 0 to 7, the
 * next scene is queued at 6, and at 7 Proc returns 1 without advancing further.
 */
#include "vok/scene/SceneInit.h"

#include <string>

#include "platform/Framework.h"
#include "vok/graphics/ImageFont.h"
#include "vok/system/Audio.h"
#include "vok/system/GameMain.h"
#include "vok/system/TextureManager.h"
#include "vok/utile/_Template.h"

namespace Vok {

int SceneInit::Proc() {
    const int s = m_Step;
    if (s < STEP_START || s > STEP_SENTRY) VOK_FAIL();
    switch (s) {
        case 1: Audio().LoadCommonSE(); break;
        case 5: LoadSystemTextures(); break;
        case 6: g_pGameMain->SceneChange(Platform::Framework::Get().GetBootScene()); break;
        default: break;
    }
    if (s == STEP_SENTRY) return 1;
    m_Step = SafeIntToEnumCast<Step>(s + 1, STEP_START, STEP_SENTRY);
    return 0;
}

void SceneInit::Draw() {
    // Proc has already advanced m_Step when this is drawn, so the first frame shows 0/6 and the
    // last 6/6.
    const std::wstring text = L"初期化中…" + std::to_wstring(m_Step - 1) + L"/6";
    ImageFont::Begin();
    ImageFont::SetType(0);
    ImageFont::SetColor(0xFF665544);
    const int w = ImageFont::GetStringWidth(0, text.c_str());
    int x = 640 - w;
    // Plain division would round toward zero: for w = 645, x = -5 has to give -3, not -2.
    x = x >= 0 ? x / 2 : (x - 1) / 2;  // rounded down
    ImageFont::Draw(x, 240, 1.0f, 0.0f, text.c_str());
    ImageFont::End();
}

void SceneInit::LoadSystemTextures() {
    TextureManager::Get().AddTexture(L"image\\inputtext.png", 900);
    TextureManager::Get().AddTexture(L"image\\icon.png", 924);
}

}  // namespace Vok
