/*
 * Keeps one shared, explicitly created list of text animations and steps and draws them in order.
 * Create must come before Get.
 */
#include "vok/game/BackGround.h"

#include "vok/system/AssertReport.h"

namespace Vok {
namespace {
BackGround* g_pInstance = nullptr;
}  // namespace

void BackGround::Create() {
    if (g_pInstance) return;
    g_pInstance = new BackGround;
}

BackGround& BackGround::Get() {
    VOK_ASSERT(g_pInstance);
    return *g_pInstance;
}

bool BackGround::Exists() { return g_pInstance != nullptr; }

void BackGround::Destroy() {
    delete g_pInstance;
    g_pInstance = nullptr;
}

void BackGround::Add(const GeneAnimation& prototype, const FontAnimation::InitParam& initParam) {
    const FontAnimation anim(prototype, initParam);
    m_arrFontAnimation.push_back(anim);
}

void BackGround::Update() {
    for (auto it = m_arrFontAnimation.begin(); it != m_arrFontAnimation.end();) {
        it->Update();
        // Tested after the update, so an animation that has just run out is not drawn again. erase
        // returns the next element, hence the step forward only in the other branch.
        if (it->m_arrGene.empty()) it = m_arrFontAnimation.erase(it);
        else ++it;
    }
}

void BackGround::Draw() {
    for (auto& anim : m_arrFontAnimation) anim.Draw();
}

}  // namespace Vok
