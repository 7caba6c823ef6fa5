#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GlContext.h"
#include "support/TestSupport.h"
#include "vok/quib/Quib.h"
#include "vok/scene/Scene.h"
#include "vok/system/GameMain.h"
#include "vok/system/SystemOffer.h"

namespace {

std::vector<std::string> g_log;

// What the next Proc of a test scene does: queue these ids, then return this result.
std::vector<int> g_queue;
int g_result = 0;

template <char Name>
class TestScene : public Vok::Scene {
public:
    ~TestScene() override { g_log.push_back(std::string(1, Name) + ".delete"); }
    void Init(Quib* q) override {
        g_log.push_back(std::string(1, Name) + ".Init");
        EXPECT_NE(q, nullptr);
        if (q) {
            EXPECT_EQ(q->root->name.m_Size, 0);
        }
    }
    void Release() override {}
    int Proc() override {
        g_log.push_back(std::string(1, Name) + ".Proc");
        for (int id : g_queue) g_pGameMain->SceneChange(id);
        g_queue.clear();
        int r = g_result;
        g_result = 0;
        return r;
    }
    void Draw() override { g_log.push_back(std::string(1, Name) + ".Draw"); }
    void DrawName() override {}
    void Reserved1() override {}
    void Reserved2() override {}
    uint32_t GetBackgroundColor() override { return 0xFF000000u | static_cast<uint32_t>(Name); }
};

template <class S>
Vok::Scene* Make() {
    return new S();
}
Vok::Scene* MakeNothing() { return nullptr; }

// The switcher on a real device in a working directory that sees the data set, with test scenes
// A (as the boot scene 1), B (101), C (102) and an id that makes no scene (103).
class GameMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL(gl);
        Vok::GameMain::RegisterScene(1, Make<TestScene<'A'>>);
        Vok::GameMain::RegisterScene(101, Make<TestScene<'B'>>);
        Vok::GameMain::RegisterScene(102, Make<TestScene<'C'>>);
        Vok::GameMain::RegisterScene(103, MakeNothing);
        g_log.clear();
        Vok::GameMain::Create(&gl.Device(), gl.Window().GetSdlWindow(), nullptr);
        ASSERT_NE(g_pGameMain, nullptr);
    }
    void TearDown() override {
        delete g_pGameMain;
        g_pGameMain = nullptr;
    }
    // One frame as the loop runs it: update, then draw.
    void Frame() {
        g_pGameMain->Proc();
        g_pGameMain->Draw();
    }
    std::vector<std::string> Take() {
        std::vector<std::string> l;
        l.swap(g_log);
        return l;
    }

    TestSupport::ScopedDataSetDir dir;
    TestSupport::GlContext gl;
};

using Log = std::vector<std::string>;

TEST_F(GameMainTest, SwitchesAtTheStartOfTheNextFrame) {
    ASSERT_NE(g_pGameMain, nullptr);
    EXPECT_EQ(Take(), (Log{"A.Init"}));  // the boot scene is made with the switcher
    EXPECT_EQ(g_pGameMain->GetBackgroundColor(), 0xFF000000u | 'A');

    g_queue = {101};
    g_result = 1;
    Frame();  // the old scene still draws in the frame that asked
    EXPECT_EQ(Take(), (Log{"A.Proc", "A.Draw"}));
    Frame();  // deleted, the new one made, initialised and updated in the same frame
    EXPECT_EQ(Take(), (Log{"A.delete", "B.Init", "B.Proc", "B.Draw"}));
    EXPECT_EQ(g_pGameMain->GetBackgroundColor(), 0xFF000000u | 'B');
}

TEST_F(GameMainTest, LastRequestWinsAndNothingSwitchesWithoutResultOne) {
    ASSERT_NE(g_pGameMain, nullptr);
    Take();
    g_queue = {101, 102};
    g_result = 2;  // not 1: ignored
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(Take(), (Log{"A.Proc", "A.Draw", "A.Proc", "A.Draw", "A.Proc", "A.Draw"}));
    g_result = 1;  // a later 1 makes the queued scene: the last one asked for
    Frame();
    Frame();
    EXPECT_EQ(Take(), (Log{"A.Proc", "A.Draw", "A.delete", "C.Init", "C.Proc", "C.Draw"}));
}

TEST_F(GameMainTest, WithoutASceneTheBackgroundIsRed) {
    ASSERT_NE(g_pGameMain, nullptr);
    g_queue = {103};
    g_result = 1;
    Frame();
    Frame();
    EXPECT_EQ(g_pGameMain->GetNowScene(), nullptr);
    EXPECT_EQ(g_pGameMain->GetBackgroundColor(), 0x00FF0000u);
    Frame();  // no scene: nothing runs, nothing draws
}

TEST_F(GameMainTest, ResultOneWithoutSceneChangeEndsInTheFatalReport) {
    ASSERT_NE(g_pGameMain, nullptr);
    g_result = 1;
    Frame();
    // The scene is deleted first, then the cleared queue entry fails the id check.
    EXPECT_EXIT(Frame(), ::testing::ExitedWithCode(ASSERT_EXIT_CODE),
                "A.delete|Func=Vok::GameMain::Impl::MakeScene\nmes=0");
    std::string logTxt = TestSupport::ReadFile("log.txt");
    EXPECT_NE(logTxt.find("Func=Vok::GameMain::Impl::MakeScene\r\nmes=0\r\n"), std::string::npos) << logTxt;
}

TEST_F(GameMainTest, SceneChangeInInitSwitchesAfterTheFirstFrame) {
    ASSERT_NE(g_pGameMain, nullptr);
    Take();
    g_pGameMain->SceneChange(101);  // as a scene's Init would
    g_result = 1;
    Frame();
    Frame();
    EXPECT_EQ(Take(), (Log{"A.Proc", "A.Draw", "A.delete", "B.Init", "B.Proc", "B.Draw"}));
}

TEST_F(GameMainTest, DeletingTheSwitcherDeletesTheSceneAndTheServices) {
    ASSERT_NE(g_pGameMain, nullptr);
    Take();
    delete g_pGameMain;
    g_pGameMain = nullptr;
    EXPECT_EQ(Take(), (Log{"A.delete"}));
    EXPECT_FATAL(Vok::SystemOffer::Get(), "Func=Vok::SystemOffer::Get\nmes=m_pInstance");
}

}  // namespace
