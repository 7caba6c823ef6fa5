/*
 * Runs the game scene: Init fills the texture slots and creates the two shared objects before the
 * stage, and Release takes them down in the reverse order. Each frame Proc handles the keys and
 * updates the background texts, then advances the frame counter and the stage, while Draw paints
 * the stage first so that the texts lie over it.
 */
#include "vok/scene/SceneMain.h"

#include <filesystem>
#include <string>

#include "platform/Path.h"
#include "platform/Random.h"
#include "vok/file/FileInput.h"
#include "vok/game/BackGround.h"
#include "vok/game/GameData.h"
#include "vok/game/Stage.h"
#include "vok/gene/GeneAnimation.h"
#include "vok/graphics/ImageFont.h"
#include "vok/system/AssertReport.h"
#include "vok/system/Audio.h"
#include "vok/system/Controller.h"
#include "vok/system/TextureManager.h"

namespace Vok {
namespace {

const wchar_t* const START_EVENT_FILE = L".\\data\\startevent.txt";
const wchar_t* const SPAWN_TEXT = L"時間というのは”作るもの”である";
constexpr int VOICE_SOUND_ID = 10;

// An event name stays inside "data": no path separator, no "..", and its script must be there.
bool IsPlainEventName(const std::wstring& name) {
    // An empty name is refused first; otherwise the last test would look for a script whose whole
    // name is ".txt".
    if (name.empty()) return false;
    if (name.find_first_of(L"\\/") != std::wstring::npos) return false;
    if (name.find(L"..") != std::wstring::npos) return false;
    std::error_code ec;
    // With ec, a failing file system query yields false instead of throwing, so such a name counts
    // as unusable.
    return std::filesystem::is_regular_file(Platform::NativePath(L"data\\" + name + L".txt"), ec);
}

}  // namespace

SceneMain::~SceneMain() { Release(); }

void SceneMain::Init(Quib*) {
    static const wchar_t* const files[] = {
        L"image\\field000.png",  L"image\\ma_player.png", L"image\\ma_wanitus.png",
        L"image\\ma_childA.png", L"image\\stage.png",     L"image\\bg006.png",
    };
    // The slot number is the array index, so reordering the files changes which image each slot
    // holds.
    for (int slot = 0; slot < 6; ++slot) TextureManager::Get().AddTexture(files[slot], slot);
    GameData::Create();
    BackGround::Create();
    RestartStage();
}

void SceneMain::Release() {
    delete m_pStage;
    m_pStage = nullptr;
    BackGround::Destroy();
    GameData::Destroy();
}

void SceneMain::RestartStage() {
    // The old stage goes before the new one is built, so the two never exist together; on the call
    // from Init the pointer is still null and the delete does nothing.
    delete m_pStage;
    m_pStage = new Stage();
    m_pStage->LoadWorldEvent(ReadStartEventName());
}

std::wstring SceneMain::ReadStartEventName() {
    FileInput file(START_EVENT_FILE, FILE_MODE_TEXT);
    std::wstring name;
    file.ReadLine(name);
    if (!IsPlainEventName(name)) {
        // The name would leave the folder "data" or name no script: the report says which.
        const std::wstring mes =
            L"the first line of data\\startevent.txt, \"" + name + L"\", names no event script data\\<name>.txt";
        AssertReport(__FILE__, mes.c_str(), __LINE__, VOK_FUNCTION_NAME);
    }
    return name;
}

int SceneMain::Proc() {
    ProcPart_Input();
    ProcPart_Stage();
    return 0;
}

void SceneMain::ProcPart_Input() {
    Controller& pad = *Controller::Get();
    if (pad.IsPush(BUTTON_RETURN)) {
        // Return wins over A when both are pushed in one frame; S below is tested on its own and
        // can act in the same frame as either.
        TextureManager::Get().ReloadAll();
        Audio()->Load(L"sound\\voice_wanitus.wav", VOICE_SOUND_ID);
    } else if (pad.IsPush(BUTTON_A)) {
        RestartStage();
    }
    BackGround& bg = BackGround::Get();
    if (pad.GetButtonState(BUTTON_S) == ButtonState::Push || pad.GetImpl().IsHold(BUTTON_S)) {
        // The random numbers in this order: x, y, life, then the layout.
        GeneDrawInfo d;
        d.x = Platform::Rand() % 640;
        d.y = Platform::Rand() % 480;
        d.scale = 1.0f;
        d.rot = 0.0f;
        d.color = 0xFFFFFFFF;
        // life falls between 60 and 119, and delay is a third of it rounded down: a remainder of
        // 59 gives 119 and 39.
        d.life = 60 + Platform::Rand() % 60;
        d.delay = d.life / 3;
        d.layoutParam[0] = 15.0f;
        d.layoutParam[1] = 0.0f;
        d.layoutParam[2] = 20.0f;
        GeneAnimation gene(d, 1);
        gene.m_arrMovePlugin.push_back(GeneAnimePluginMove(1, 1.0f, 0.0f, 0.0f, 0.0f, 0));  // drifts right
        gene.m_arrScalePlugin.push_back(GeneAnimePluginScale(1, 0.0f, 0.0f));               // stays
        gene.m_arrRotPlugin.push_back(GeneAnimePluginRot(1, 0.1f, 0.01f));                  // spins ever faster
        gene.m_arrColorPlugin.push_back(GeneAnimePluginColor(2, -1, -1));                   // fades out
        FontAnimation::InitParam param;
        param.type = Platform::Rand() % 5;
        param.fontType = 0;
        param.addStr = SPAWN_TEXT;
        bg.Add(gene, param);
    }
    bg.Update();
}

void SceneMain::ProcPart_Stage() {
    // The counter moves before the stage's update, so the stage runs with this frame's value.
    GameData::Get()->m_FrameCount += 1;
    if (m_pStage) m_pStage->Proc();
}

void SceneMain::Draw() {
    if (m_pStage) m_pStage->Draw();
    BackGround::Get().Draw();
}

void SceneMain::DrawName() {
    ImageFont::Begin();
    ImageFont::SetType(0);
    ImageFont::SetColor(0xFFFFFFFF);
    ImageFont::SetSpacing(4);
    ImageFont::Draw(0, 0, 1.0f, 0.0f, L"SceneMain");
    ImageFont::End();
}

}  // namespace Vok
