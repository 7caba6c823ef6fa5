#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/Input.h"
#include "platform/Random.h"
#include "support/SceneHost.h"
#include "support/TestSupport.h"
#include "vok/game/BackGround.h"
#include "vok/game/GameData.h"
#include "vok/game/MessageWindow.h"
#include "vok/game/Stage.h"
#include "vok/scene/SceneMain.h"
#include "vok/system/TextureManager.h"

using TestSupport::SceneHost;
using Vok::BackGround;
using Vok::SceneMain;

namespace {

const std::wstring SPAWN_TEXT = L"時間というのは”作るもの”である";

// The game scene on the sample data set, made and given its first frame.
class SceneMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!host.gl.Ok()) GTEST_SKIP();
        host.Frame();
        ASSERT_NE(Scene(), nullptr);
    }
    SceneMain* Scene() { return host.Scene<SceneMain>(); }
    const std::wstring& Message() { return Scene()->GetStage()->GetMessageWindow()->GetMessage(); }
    size_t Texts() { return BackGround::Get().m_arrFontAnimation.size(); }

    SceneHost host{3};
};

// The generator the program draws from, from a seed (the Microsoft sequence).
struct Lcg {
    uint32_t s;
    int Next() {
        s = s * 214013u + 2531011u;
        return static_cast<int>((s >> 16) & 0x7FFF);
    }
};

}  // namespace

TEST_F(SceneMainTest, LoadsItsTexturesAndStartsTheStageOnTheStartEvent) {
    const wchar_t* const files[] = {L"image\\field000.png",  L"image\\ma_player.png", L"image\\ma_wanitus.png",
                                    L"image\\ma_childA.png", L"image\\stage.png",     L"image\\bg006.png"};
    Vok::TextureManager& tm = Vok::TextureManager::Get();
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(tm.GetFilePath(slot), files[slot]);
        EXPECT_NE(tm.GetTexture(slot), nullptr);
    }
    EXPECT_EQ(g_pGameMain->GetBackgroundColor(), 0xFFBBAA99u);
    ASSERT_NE(Scene()->GetStage(), nullptr);
    EXPECT_EQ(Scene()->GetStage()->GetState(), Vok::Stage::STAGE_STATE_EVENT);
    EXPECT_FALSE(Message().empty());  // the start event's first message
    // The frame counter: one per frame, before the stage's update, whatever the stage does.
    EXPECT_EQ(Vok::GameData::Get()->m_FrameCount, 1);
    host.Frames(9);
    EXPECT_EQ(Vok::GameData::Get()->m_FrameCount, 10);
    EXPECT_EQ(Scene()->GetStage()->GetVariable(L"frame"), L"10");
    EXPECT_TRUE(BackGround::Exists());
    EXPECT_EQ(Texts(), 0u);
}

TEST_F(SceneMainTest, AStartsTheStageAgainButNotTogetherWithReturn) {
    const std::wstring first = Message();
    for (int i = 0; i < 600 && Message() == first; ++i) host.Frame();
    ASSERT_NE(Message(), first) << "the start event never moved on to its next message";
    host.Key(DIK_S, true);  // a text and the frame counter survive the restart
    host.Frame();
    host.ReleaseKeys();
    const int frames = Vok::GameData::Get()->m_FrameCount;
    const std::wstring later = Message();
    // Return and A in one frame: only the reload.
    host.Key(DIK_RETURN, true);
    host.Key(DIK_A, true);
    host.Frame();
    host.ReleaseKeys();
    host.Frames(3);
    EXPECT_EQ(Message(), later);
    EXPECT_NE(Vok::TextureManager::Get().GetTexture(0), nullptr);
    EXPECT_TRUE(g_pAudio->IsLoaded(10));
    // A alone: a new stage on the start event, the first message again.
    host.Tap(DIK_A);
    EXPECT_EQ(Message().substr(0, 3), first.substr(0, 3));
    EXPECT_EQ(Vok::GameData::Get()->m_FrameCount, frames + 8);
    EXPECT_EQ(Texts(), 1u);
}

TEST_F(SceneMainTest, SSpawnsOnPushAndEveryFourthHeldFrameAndEachTextLivesItsLife) {
    // Pushed: one text in the push frame, then one each time the hold count reaches a multiple of
    // the hold interval 4 (every 4 frames).
    std::vector<size_t> counts;
    Platform::Srand(1);
    Lcg lcg{1};
    host.Key(DIK_S, true);
    for (int f = 0; f < 13; ++f) {
        host.Frame();
        counts.push_back(Texts());
    }
    host.ReleaseKeys();
    EXPECT_EQ(counts, (std::vector<size_t>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4}));
    // The first text from seed 1, drawn in the order x, y, life, layout.
    const int x = lcg.Next() % 640, y = lcg.Next() % 480, life = 60 + lcg.Next() % 60, layout = lcg.Next() % 5;
    const Vok::FontAnimation& text = BackGround::Get().m_arrFontAnimation.front();
    ASSERT_EQ(text.m_arrGene.size(), layout == 0 ? 1u : SPAWN_TEXT.size()) << layout;
    for (const auto& g : text.m_arrGene) {
        const Vok::GeneDrawInfo& d = g.m_DrawInfo;
        EXPECT_EQ(d.life, life);
        EXPECT_EQ(d.delay, life / 3);
        EXPECT_EQ(d.layoutParam[0], 15.0f);
        EXPECT_EQ(d.layoutParam[2], 20.0f);
        ASSERT_EQ(g.m_arrMovePlugin.size(), 1u);
        EXPECT_EQ(g.m_arrMovePlugin[0].speedX, 1.0f);
        ASSERT_EQ(g.m_arrRotPlugin.size(), 1u);
        EXPECT_EQ(g.m_arrRotPlugin[0].accel, 0.1f);
        EXPECT_EQ(g.m_arrRotPlugin[0].speed, 0.01f);
        ASSERT_EQ(g.m_arrColorPlugin.size(), 1u);
        EXPECT_EQ(g.m_arrColorPlugin[0].type, 2);
        ASSERT_EQ(g.m_arrScalePlugin.size(), 1u);
        EXPECT_EQ(g.m_arrScalePlugin[0].speed, 0.0f);
    }
    // The elements do not move before a third of their life: the grid's and the pyramid's first
    // character, and the unchanged prototype, stand at the drawn place.
    if (layout == 0 || layout == 2 || layout == 3) {
        EXPECT_EQ(text.m_arrGene[0].m_DrawInfo.x, x);
        EXPECT_EQ(text.m_arrGene[0].m_DrawInfo.y, y);
    }
    if (layout != 0) {
        EXPECT_EQ(text.m_arrGene[0].m_DrawInfo.texIdx, 901);
    }
    // Each text is gone in the frame its life ends: spawned in frame S with life L (its first
    // update in that frame), it is there up to frame S + L - 1.
    const int spawned[4] = {1, 5, 9, 13};
    int lives[4];
    for (int i = 0; i < 4; ++i) lives[i] = BackGround::Get().m_arrFontAnimation[i].GetDrawInfo().life;
    EXPECT_EQ(lives[0], life);
    for (int f = 14; f <= 140; ++f) {
        host.Frame();
        size_t expected = 0;
        for (int i = 0; i < 4; ++i) expected += f < spawned[i] + lives[i];
        ASSERT_EQ(Texts(), expected) << "frame " << f;
    }
}

TEST_F(SceneMainTest, ReleasingTheSceneDeletesItsFrameCounterAndBackground) {
    delete g_pGameMain;
    g_pGameMain = nullptr;
    EXPECT_FALSE(BackGround::Exists());
    EXPECT_FALSE(Vok::GameData::Exists());
}

// The start event's name must stay a plain name inside "data" with its script there.
TEST(SceneMainStartEvent, NamesThatLeaveTheDataFolderOrHaveNoScriptAreFatal) {
    struct Case {
        const char* content;
        bool ok;
    } const cases[] = {
        {"opening\n", true},
        {"opening\r\nignored\n", true},
        {"OPENING\n", true},
        {"", false},
        {"\n", false},
        {"..\\opening\n", false},
        {"..\n", false},
        {"sub\\opening\n", false},
        {"sub/opening\n", false},
        {"missing\n", false},
        {"folder\n", false},
        {"opening.txt\n", false},
    };
    for (const auto& c : cases) {
        auto run = [&] {
            TestSupport::WriteFile("data/startevent.txt", c.content);
            TestSupport::WriteFile("data/opening.txt", "opening\n");
            TestSupport::WriteFile("data/sub/opening.txt", "opening\n");
            TestSupport::WriteFile("opening.txt", "opening\n");
            std::filesystem::create_directories("data/folder.txt");
            return SceneMain::ReadStartEventName();
        };
        if (c.ok) {
            TestSupport::ScopedWorkDir dir;
            std::wstring name = run();
            EXPECT_TRUE(name == L"opening" || name == L"OPENING") << c.content;
        } else {
            EXPECT_FATAL(run(),
                         "Func=Vok::SceneMain::ReadStartEventName\r?\nmes=the first line of "
                         "data\\\\startevent.txt, \".*\", names no event script data\\\\<name>.txt");
        }
    }
    // Without the file: the file reader's own report, naming it in log.txt.
    EXPECT_FATAL(SceneMain::ReadStartEventName(), "mes=!\"ERROR! NOT OPEN FILE\"");
}
