// The simple menu on a real GL context with the logical input layer: hits, the one-frame choice,
// the minimised form with its lock and sounds, and what is drawn.
#include "vok/game/SimpleMenu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../../../tools/datagen/SoundMaker.h"
#include "platform/CodePage.h"
#include "platform/Dialog.h"
#include "platform/Events.h"
#include "support/DrawWorld.h"
#include "support/InputEvents.h"
#include "vok/graphics/FontTable.h"
#include "vok/system/Controller.h"
#include "vok/system/DirectAudio.h"
#include "vok/utile/Calc.h"
#include "wbt/InputManager.h"

namespace {

using TestSupport::DrawWorld;
using Vok::SimpleMenu;

// The window image is black; the screen is cleared to grey, so that the frame shows. Glyph pixels
// are the text colour scaled by the glyph's coverage: 0x998877 keeps red > green > blue, white
// keeps the three equal.
constexpr uint32_t FRAME_COLOR = 0xFF000000u;
constexpr uint32_t CLEAR_COLOR = 0xFF303030u;
int R(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int G(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
int B(uint32_t p) { return static_cast<int>(p & 0xFF); }
bool IsText(uint32_t p) { return R(p) > G(p) && G(p) > B(p) && R(p) - B(p) >= 0x10; }
bool IsHover(uint32_t p) { return R(p) == G(p) && G(p) == B(p) && R(p) >= 0x40; }
bool IsFrame(uint32_t p) { return (p & 0xFFFFFFu) == 0; }
bool IsInk(uint32_t p) { return !IsFrame(p) && (p & 0xFFFFFFu) != (CLEAR_COLOR & 0xFFFFFFu); }

// A 100 x 50 menu of three rows in font type 0: cells of 72 x 12 at (110, 60 + 22 r), the panel
// 102 x 86.
constexpr int MENU_X = 100, MENU_Y = 50;

class SimpleMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!world.gl.Ok()) GTEST_SKIP();
        Platform::SetDialogsEnabled(false);
        Platform::SetForceActive(true);
        g_pInputMan = new InputManager;
        Vok::Controller::Create(4);
        ASSERT_EQ(audio.InitOffline(44100), 1);
        for (int id : {8, 9}) {
            const std::string name = "se" + std::to_string(id) + ".wav";
            TestSupport::WriteFile(name,
                                   SoundMaker::Wave16(std::vector<int16_t>(2000, static_cast<int16_t>(id)), 1, 44100));
            ASSERT_TRUE(audio.Load(std::wstring(name.begin(), name.end()), id));
        }
        g_pAudio = &audio;
    }
    void TearDown() override {
        if (!world.gl.Ok()) return;
        g_pAudio = nullptr;
        Vok::Controller::Destroy();
        delete g_pInputMan;
        g_pInputMan = nullptr;
        Platform::SetForceActive(false);
    }

    // One frame of input: the mouse at (x, y) with the left button down or up, then the logical
    // update, as the frame loop runs it before the scene.
    void Input(int x, int y, bool left) {
        std::memcpy(g_pInputMan->m_aMouseButtonOld, g_pInputMan->m_aMouseButton, 8);
        g_pInputMan->m_aMouseButton[0] = left ? 1 : 0;
        g_pInputMan->m_MousePos = {x, y};
        Vok::Controller::Update();
    }
    // Input and the menu's update.
    void Frame(SimpleMenu& menu, int x, int y, bool left) {
        Input(x, y, left);
        menu.Proc();
    }
    // A menu of three items, opened until its panel is shown (the mouse away and up meanwhile).
    void OpenMenu(SimpleMenu& menu) {
        menu.SetMenuItem(0, L"＿最小化");
        menu.SetMenuItem(1, L"回転");
        menu.SetMenuItem(2, L"拡縮");
        menu.Open();
        for (int i = 0; i < 10 && menu.m_pIcon->GetState() != Vok::ICON_STATE_SHOW; ++i) Frame(menu, 0, 0, false);
        ASSERT_EQ(menu.m_pIcon->GetState(), Vok::ICON_STATE_SHOW);
    }
    // A click on the frame after this one: up, then down at (x, y). The choice of the push frame.
    int Click(SimpleMenu& menu, int x, int y) {
        Frame(menu, x, y, false);
        Frame(menu, x, y, true);
        return menu.m_SelectIndex;
    }
    void LoadFontAndFrame() {
        for (size_t p = 0; p < Vok::GetFontTable(0).pages.size(); ++p) {
            std::wstring path =
                Platform::Utf8ToWide(HOROMEKI_DATASET_DIR) + L"/" + Vok::FontPageFileName(0, static_cast<int>(p));
            for (wchar_t& c : path)
                if (c == L'\\') c = L'/';
            Vok::TextureManager::Get().AddTexture(path, Vok::FontPageTextureBase[0] + static_cast<int>(p));
        }
        world.MakeTexture(Vok::Icon::TEXTURE_IDX, 64, 64, [](int, int) { return FRAME_COLOR; });
    }
    // Pixels of the kind inside the rectangle.
    static int Count(const std::vector<uint32_t>& px, int x, int y, int w, int h, bool (*kind)(uint32_t)) {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                if (j >= 0 && j < 480 && i >= 0 && i < 640 && kind(DrawWorld::At(px, i, j))) ++n;
        return n;
    }
    std::vector<uint32_t> Draw(SimpleMenu& menu) {
        return world.Frame([&] { menu.Draw(); }, CLEAR_COLOR);
    }

    DrawWorld world;
    DirectAudio audio;
};

TEST_F(SimpleMenuTest, ConstructionSizesTheGridFromTheFont) {
    SimpleMenu menu(MENU_X, MENU_Y, 3);
    EXPECT_EQ(menu.m_WindowMode, 0);
    EXPECT_EQ(menu.m_FontType, 0);
    EXPECT_EQ(menu.m_RowSize, 3u);
    EXPECT_EQ(menu.m_ColSize, 1u);
    EXPECT_EQ(menu.m_arrMenuItem, std::vector<std::wstring>(3));
    EXPECT_EQ(menu.m_SelectIndex, -1);
    EXPECT_EQ(menu.m_LockCount, 0);
    EXPECT_EQ(menu.m_CellWidth, 72);
    EXPECT_EQ(menu.m_CellHeight, 12);
    EXPECT_EQ(menu.m_Width, 102);
    EXPECT_EQ(menu.m_Height, 86);
    EXPECT_EQ(menu.m_MinX + menu.m_MinY + menu.m_MinWidth + menu.m_MinHeight, 0);
    const Vok::Icon& icon = *menu.m_pIcon;
    EXPECT_EQ(icon.GetState(), Vok::ICON_STATE_HIDE);
    EXPECT_EQ(std::vector<int>({icon.GetX(), icon.GetY(), icon.GetW(), icon.GetH()}),
              std::vector<int>({100, 50, 102, 86}));
    EXPECT_EQ(std::vector<int>({icon.GetPartX(), icon.GetPartY(), icon.GetPartW(), icon.GetPartH()}),
              std::vector<int>({32, 32, 32, 32}));

    // Two columns of two rows; the item texts are emptied.
    menu.SetMenuItem(1, L"x");
    menu.SetDispStringInfo(0, 2, 2);
    EXPECT_EQ(menu.m_arrMenuItem, std::vector<std::wstring>(4));
    EXPECT_EQ(menu.m_Width, 184);
    EXPECT_EQ(menu.m_Height, 64);
    EXPECT_EQ(icon.GetW(), 184);
    menu.SetMenuItem(1, L"second row");
    EXPECT_EQ(menu.m_arrMenuItem[2], L"second row");
    EXPECT_EQ(Vok::Calc::Get1dIndexFrom2dIndex(3, 2, 5), 17u);
}

TEST_F(SimpleMenuTest, HitsAreStrictInsideTheCells) {
    SimpleMenu menu(MENU_X, MENU_Y, 3);
    OpenMenu(menu);
    struct Case {
        int x, y, hit;
        const char* what;
    };
    const Case cases[] = {
        {111, 61, 0, "item 0, its first inner pixel"},
        {181, 71, 0, "item 0, its last inner pixel"},
        {150, 88, 1, "item 1"},
        {150, 110, 2, "item 2"},
        {110, 65, -1, "left edge"},
        {182, 65, -1, "right edge"},
        {150, 60, -1, "top edge"},
        {150, 72, -1, "bottom edge"},
        {150, 77, -1, "the gap between items 0 and 1"},
        {150, 82, -1, "item 1's top edge"},
        {105, 65, -1, "the panel's margin"},
        {150, 125, -1, "below the last item, inside the panel"},
        {400, 300, -1, "far away"},
    };
    for (const Case& c : cases) {
        Input(c.x, c.y, false);
        EXPECT_EQ(menu.GetMenuHit(), c.hit) << c.what;
    }
}

TEST_F(SimpleMenuTest, NothingIsHitUnlessThePanelIsShown) {
    SimpleMenu menu(MENU_X, MENU_Y, 3);
    Input(150, 88, false);
    EXPECT_EQ(menu.GetMenuHit(), -1);  // hidden
    EXPECT_EQ(Click(menu, 150, 88), -1);
    menu.Open();
    EXPECT_EQ(menu.GetMenuHit(), -1);  // opening
    int shownAfter = 0;
    for (; menu.m_pIcon->GetState() != Vok::ICON_STATE_SHOW && shownAfter < 10; ++shownAfter) {
        Frame(menu, 150, 88, shownAfter % 2 == 1);  // clicks while opening choose nothing
        EXPECT_EQ(menu.m_SelectIndex, -1);
        if (menu.m_pIcon->GetState() != Vok::ICON_STATE_SHOW) {
            EXPECT_EQ(menu.GetMenuHit(), -1);
        }
    }
    EXPECT_EQ(shownAfter, 5);  // 30 pixels a frame past the width of 102
    EXPECT_EQ(menu.GetMenuHit(), 1);
    menu.Close();
    EXPECT_EQ(menu.GetMenuHit(), -1);
    EXPECT_EQ(Click(menu, 150, 88), -1);
}

TEST_F(SimpleMenuTest, APushChoosesAnItemForOneFrame) {
    SimpleMenu menu(MENU_X, MENU_Y, 3);
    OpenMenu(menu);
    EXPECT_EQ(Click(menu, 150, 88), 1);
    EXPECT_EQ(menu.m_SelectText, L"回転");
    Frame(menu, 150, 88, true);  // held: the choice is gone
    EXPECT_EQ(menu.m_SelectIndex, -1);
    EXPECT_EQ(menu.m_SelectText, L"");
    Frame(menu, 150, 88, false);
    EXPECT_EQ(menu.m_SelectIndex, -1);

    // Pressed outside every cell, then moved onto one while held: nothing.
    EXPECT_EQ(Click(menu, 150, 77), -1);
    Frame(menu, 150, 66, true);
    EXPECT_EQ(menu.m_SelectIndex, -1);
    Frame(menu, 150, 66, false);
    // A right click chooses nothing either.
    Frame(menu, 150, 66, false);
    g_pInputMan->m_aMouseButton[1] = 1;
    Frame(menu, 150, 66, false);
    EXPECT_EQ(menu.m_SelectIndex, -1);
    g_pInputMan->m_aMouseButton[1] = 0;
    EXPECT_EQ(Click(menu, 150, 66), 0);
    EXPECT_EQ(menu.m_SelectText, L"＿最小化");
}

TEST_F(SimpleMenuTest, MinimiseAndRestoreLockClicksForFiveFramesWithTheirSounds) {
    SimpleMenu menu(560, 100, 3);
    menu.m_MinX = 560;
    menu.m_MinY = 0;
    menu.m_MinWidth = 80;
    menu.m_MinHeight = 20;
    OpenMenu(menu);
    // The editor's menus at x 560 reach past the screen; their cells are still reached.
    EXPECT_EQ(Click(menu, 639, 88 + 50), 1);

    // After the toggle, k frames without a click, then a push on the minimised rectangle.
    for (int k = 0; k <= 6; ++k) {
        SCOPED_TRACE(k);
        audio.Stop(RESERVED_SOUND_ID);
        menu.ToggleMinimize();
        EXPECT_EQ(menu.m_WindowMode, 1);
        EXPECT_EQ(menu.m_LockCount, 5);
        EXPECT_TRUE(audio.IsPlaying(9));
        EXPECT_FALSE(audio.IsPlaying(8));
        const Vok::Icon& icon = *menu.m_pIcon;
        EXPECT_EQ(std::vector<int>({icon.GetX(), icon.GetY(), icon.GetW(), icon.GetH()}),
                  std::vector<int>({560, 0, 80, 20}));
        EXPECT_EQ(icon.GetState(), Vok::ICON_STATE_SHOW);
        for (int i = 0; i < k; ++i) Frame(menu, 600, 10, false);
        Frame(menu, 600, 10, true);
        // The push is the (k + 1)-th Proc: ignored while the lock holds the first five.
        EXPECT_EQ(menu.m_SelectIndex, k >= 5 ? 0 : -1);
        Frame(menu, 600, 10, false);
        // The whole rectangle is item 0, its edges are not.
        EXPECT_EQ(menu.GetMenuHit(), 0);
        Input(561, 19, false);
        EXPECT_EQ(menu.GetMenuHit(), 0);
        Input(560, 10, false);
        EXPECT_EQ(menu.GetMenuHit(), -1);
        Input(600, 20, false);
        EXPECT_EQ(menu.GetMenuHit(), -1);

        audio.Stop(RESERVED_SOUND_ID);
        menu.ToggleMinimize();
        EXPECT_EQ(menu.m_WindowMode, 0);
        EXPECT_EQ(menu.m_LockCount, 5);
        EXPECT_TRUE(audio.IsPlaying(8));
        EXPECT_FALSE(audio.IsPlaying(9));
        EXPECT_EQ(std::vector<int>({icon.GetX(), icon.GetY(), icon.GetW(), icon.GetH()}),
                  std::vector<int>({560, 100, 102, 86}));
        for (int i = 0; i < 5; ++i) {
            Frame(menu, 600, 138, i % 2 == 0);
            EXPECT_EQ(menu.m_SelectIndex, -1);
        }
        EXPECT_EQ(menu.m_LockCount, 0);
    }
}

TEST_F(SimpleMenuTest, AMinimisedMenuWithoutItemsChoosesItemZeroWithAnEmptyText) {
    // The minimised rectangle is item 0 even when the grid holds no item at all.
    SimpleMenu menu(MENU_X, MENU_Y, 0);
    EXPECT_TRUE(menu.m_arrMenuItem.empty());
    menu.m_MinX = 560;
    menu.m_MinY = 0;
    menu.m_MinWidth = 80;
    menu.m_MinHeight = 20;
    menu.Open();
    for (int i = 0; i < 10 && menu.m_pIcon->GetState() != Vok::ICON_STATE_SHOW; ++i) Frame(menu, 0, 0, false);
    ASSERT_EQ(menu.m_pIcon->GetState(), Vok::ICON_STATE_SHOW);
    EXPECT_EQ(Click(menu, 600, 10), -1);  // the grid has no cell
    menu.ToggleMinimize();
    for (int i = 0; i < SimpleMenu::LOCK_FRAMES; ++i) Frame(menu, 600, 10, false);
    EXPECT_EQ(Click(menu, 600, 10), 0);
    EXPECT_EQ(menu.m_SelectText, L"");
}

TEST_F(SimpleMenuTest, TheMouseIsLogicalWhateverTheWindowsScale) {
    SimpleMenu menu(MENU_X, MENU_Y, 3);
    OpenMenu(menu);
    InputManager* raw = g_pInputMan;
    InputManager input;
    ASSERT_EQ(input.Init(&world.gl.Window()), 0);
    g_pInputMan = &input;
    Vok::Controller::Destroy();
    Vok::Controller::Create(4);
    world.gl.Window().SetSize(1280, 960);
    auto frame = [&](int windowX, int windowY, bool down, bool button) {
        TestSupport::MouseMotion(windowX, windowY);
        if (button) TestSupport::MouseButton(0, down);
        Platform::PumpEvents();
        input.Update();
        Vok::Controller::Update();
        menu.Proc();
    };
    // Window pixel (301, 177) of the window scaled by 2 is logical (150, 88), on item 1 (taken as
    // it is, it would lie outside the menu).
    frame(301, 177, false, false);
    EXPECT_EQ(menu.GetMenuHit(), 1);
    frame(301, 177, true, true);
    EXPECT_EQ(menu.m_SelectIndex, 1);
    frame(301, 177, false, true);
    frame(151, 89, true, true);  // logical (75, 44): outside the menu
    EXPECT_EQ(menu.m_SelectIndex, -1);
    input.Release();
    g_pInputMan = raw;
    world.gl.Window().SetSize(640, 480);
}

TEST_F(SimpleMenuTest, DrawShowsTheItemsWithTheOneUnderTheMouseInWhite) {
    LoadFontAndFrame();
    SimpleMenu menu(MENU_X, MENU_Y, 3);
    menu.m_MinX = 300;
    menu.m_MinY = 300;
    menu.m_MinWidth = 80;
    menu.m_MinHeight = 24;
    auto* text = IsText;
    auto* hover = IsHover;
    EXPECT_EQ(SimpleMenu::TEXT_COLOR, 0xFF998877u);
    EXPECT_EQ(SimpleMenu::HOVER_COLOR, 0xFFFFFFFFu);

    // Hidden: nothing at all.
    auto px = Draw(menu);
    EXPECT_EQ(px, std::vector<uint32_t>(640 * 480, CLEAR_COLOR));

    // Opening: the frame, no text.
    menu.SetMenuItem(0, L"＿最小化");
    menu.SetMenuItem(1, L"回転");
    menu.SetMenuItem(2, L"拡縮");
    menu.Open();
    Frame(menu, 150, 88, false);
    px = Draw(menu);
    EXPECT_EQ(Count(px, MENU_X, MENU_Y, 102, 86, IsFrame), 102 * 86);
    EXPECT_EQ(Count(px, 0, 0, 640, 480, IsInk), 0);

    // Shown, the mouse over item 1: its text white, the others in the text colour, all inside
    // their cells.
    OpenMenu(menu);
    Input(150, 88, false);
    px = Draw(menu);
    EXPECT_GT(Count(px, 110, 60, 72, 12, text), 0);
    EXPECT_EQ(Count(px, 110, 60, 72, 12, hover), 0);
    EXPECT_GT(Count(px, 110, 82, 72, 12, hover), 0);
    EXPECT_EQ(Count(px, 110, 82, 72, 12, text), 0);
    EXPECT_GT(Count(px, 110, 104, 72, 12, text), 0);
    EXPECT_EQ(Count(px, 0, 0, 640, 480, IsInk), Count(px, 110, 60, 72, 12, IsInk) + Count(px, 110, 82, 72, 12, IsInk) +
                                                    Count(px, 110, 104, 72, 12, IsInk));

    // Minimised, the mouse over the rectangle: the label "＿最大化" in white at (305, 305), whatever
    // item 0 says, and nothing else; the same pixels as an item that reads so.
    menu.ToggleMinimize();
    Input(320, 310, false);
    px = Draw(menu);
    const int label = Count(px, 305, 305, 48, 12, IsInk);
    EXPECT_GT(label, 0);
    EXPECT_EQ(Count(px, 0, 0, 640, 480, IsInk), label);
    EXPECT_GT(Count(px, 305, 305, 48, 12, hover), 0);
    EXPECT_EQ(Count(px, 0, 0, 640, 480, text), 0);
    menu.SetMenuItem(0, L"＿最大化");
    menu.ToggleMinimize();
    Input(150, 66, false);
    EXPECT_EQ(Count(Draw(menu), 110, 60, 72, 12, IsInk), label);
    // Away from it: the label in the text colour.
    menu.ToggleMinimize();
    Input(10, 10, false);
    px = Draw(menu);
    EXPECT_EQ(Count(px, 305, 305, 48, 12, IsInk), label);
    EXPECT_GT(Count(px, 305, 305, 48, 12, text), 0);
    EXPECT_EQ(Count(px, 0, 0, 640, 480, hover), 0);
}

TEST_F(SimpleMenuTest, ChecksEndInTheFatalReport) {
    SimpleMenu menu(MENU_X, MENU_Y, 3);
    EXPECT_FATAL(menu.SetDispStringInfo(0, static_cast<uint32_t>(-1), 1), "mes=col!=-1 && row!=-1");
    EXPECT_FATAL(menu.SetDispStringInfo(0, 2, static_cast<uint32_t>(-1)), "mes=col!=-1 && row!=-1");
    EXPECT_FATAL(menu.SetDispStringInfo(0, 1000, 1), "mes=col<1000 && row<1000");
    EXPECT_FATAL(menu.SetMenuItem(3, L"x"), "Func=Vok::SimpleMenu::SetMenuItem\r?\nmes=0");
    EXPECT_FATAL(menu.SetMenuItem(0x80000000u, L"x"), "Func=Vok::SimpleMenu::SetMenuItem\r?\nmes=0");
    EXPECT_FATAL(menu.SetWindow(2), "Func=Vok::SimpleMenu::SetWindow\r?\nmes=0");
    EXPECT_FATAL(Vok::Calc::Get1dIndexFrom2dIndex(1, 0, 0), "Func=Vok::Calc::Get1dIndexFrom2dIndex\r?\nmes=colSize");
    EXPECT_FATAL(
        {
            menu.m_MinWidth = -1;
            menu.SetWindow(1);
        },
        "mes=w>=0");
    EXPECT_FATAL(
        {
            menu.Open();
            menu.m_pIcon->SetState(Vok::ICON_STATE_SHOW);
            menu.m_WindowMode = 2;
            menu.GetMenuHit();
        },
        "Func=Vok::SimpleMenu::GetMenuHit\r?\nmes=0");
    EXPECT_FATAL(
        {
            menu.m_pIcon.reset();
            menu.Proc();
        },
        "Func=Vok::SimpleMenu::Proc\r?\nmes=m_pIcon");
}

}  // namespace
