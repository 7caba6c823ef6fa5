#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/Events.h"
#include "support/GlContext.h"
#include "support/InputEvents.h"
#include "support/TestSupport.h"
#include "vok/quib/Quib.h"
#include "vok/scene/Scene.h"
#include "vok/system/GameMain.h"
#include "vok/system/SystemOffer.h"

namespace {

std::vector<std::string> g_log;
// Deletions also go to standard error, where a death test can see them.
bool g_echoDeletes = false;

// What the next Proc of a test scene does: queue these ids, then return this result.
std::vector<int> g_queue;
int g_result = 0;

template <char Name>
class TestScene : public Vok::Scene {
public:
    ~TestScene() override {
        g_log.push_back(std::string(1, Name) + ".delete");
        if (g_echoDeletes) std::fprintf(stderr, "%c.delete\n", Name);
    }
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
        m_SavedTable = Vok::GameMain::SceneTable();
        REQUIRE_GL(gl);
        Vok::GameMain::RegisterScene(1, Make<TestScene<'A'>>);
        Vok::GameMain::RegisterScene(101, Make<TestScene<'B'>>);
        Vok::GameMain::RegisterScene(102, Make<TestScene<'C'>>);
        Vok::GameMain::RegisterScene(103, MakeNothing);
        g_log.clear();
        Vok::GameMain::Create(&gl.Device(), &gl.Window());
        ASSERT_NE(g_pGameMain, nullptr);
    }
    void TearDown() override {
        delete g_pGameMain;
        g_pGameMain = nullptr;
        Vok::GameMain::SceneTable() = m_SavedTable;  // the program's own scenes for later tests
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

    std::map<int, Vok::GameMain::SceneFactory> m_SavedTable;
    TestSupport::ScopedDataSetDir dir;
    TestSupport::GlContext gl;
};

using Log = std::vector<std::string>;

TEST_F(GameMainTest, SwitchesAtTheStartOfTheNextFrame) {
    ASSERT_NE(g_pGameMain, nullptr);
    EXPECT_EQ(Take(), (Log{"A.Init"}));  // the boot scene is made with the switcher
    Vok::GameMain* first = g_pGameMain;
    Vok::GameMain::Create(&gl.Device(), &gl.Window());  // a second time: nothing
    EXPECT_EQ(g_pGameMain, first);
    EXPECT_EQ(Take(), Log{});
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
    g_echoDeletes = true;
    EXPECT_EXIT(Frame(), ::testing::ExitedWithCode(ASSERT_EXIT_CODE),
                "A\\.delete\n.*Func=Vok::GameMain::Impl::MakeScene\nmes=0");
    g_echoDeletes = false;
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

namespace {

using TestSupport::Key;

// Whether a quit is waiting in the event queue; the queue is drained.
bool QuitAsked() { return !Platform::PumpEvents(); }

TEST_F(GameMainTest, QuitChordClosesTheWindowWhateverTheSceneDoes) {
    ASSERT_NE(g_pGameMain, nullptr);
    Platform::SetForceActive(true);
    QuitAsked();
    Key(DIK_COMMA, true);  // one of the two alone does nothing
    Frame();
    Frame();
    EXPECT_FALSE(QuitAsked());
    Key(DIK_PERIOD, true);  // both: pushed, then held
    Frame();
    EXPECT_TRUE(QuitAsked());
    Frame();
    EXPECT_TRUE(QuitAsked());
    Key(DIK_COMMA, false);
    Frame();
    Frame();
    EXPECT_FALSE(QuitAsked());
    Key(DIK_PERIOD, false);
    Platform::SetForceActive(false);
}

}  // namespace

namespace {

TEST_F(GameMainTest, GameOverSceneShowsItsNameTopLeftInWhite) {
    ASSERT_NE(g_pGameMain, nullptr);
    g_queue = {4};
    g_result = 1;
    Frame();
    g_pGameMain->Proc();
    EXPECT_EQ(g_pGameMain->GetBackgroundColor(), 0xFF000000u);
    Platform::Device& d = gl.Device();
    d.Clear(g_pGameMain->GetBackgroundColor());
    d.BeginScene();
    g_pGameMain->Draw();
    d.EndScene();
    std::vector<uint32_t> px = gl.ReadPixels();
    int white = 0, x1 = -1, y1 = -1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (px[static_cast<size_t>(y) * 640 + x] != 0xFF000000u) {
                uint32_t p = px[static_cast<size_t>(y) * 640 + x];
                bool grey = (p & 0xFF) == ((p >> 8) & 0xFF) && (p & 0xFF) == ((p >> 16) & 0xFF);
                EXPECT_TRUE(grey) << std::hex << p;  // white glyphs, blended over black
                white += grey && (p & 0xFF) >= 0xC0;
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    EXPECT_GT(white, 40);
    EXPECT_LT(y1, 16);  // one line of the 12-pixel font
    EXPECT_GT(x1, 60);  // 13 letters with 4 pixels between them
    EXPECT_LT(x1, 200);
}

}  // namespace
