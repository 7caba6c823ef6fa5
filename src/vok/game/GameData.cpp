/*
 * One static pointer decides everything: Create fills it, Destroy clears it, and a later Create
 * counts from 0 again.
 */
#include "vok/game/GameData.h"

#include "vok/system/AssertReport.h"

namespace Vok {

GameData* GameData::g_pInstance = nullptr;

void GameData::Create() {
    if (g_pInstance) return;
    g_pInstance = new GameData();
}

void GameData::Destroy() {
    delete g_pInstance;
    g_pInstance = nullptr;
}

GameData* GameData::Get() {
    VOK_ASSERT(g_pInstance);
    return g_pInstance;
}

}  // namespace Vok
