#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "vok/system/SystemOffer.h"
#include "platform/ImageWrite.h"
#include "platform/TextFont.h"
#include "support/GlContext.h"
#include "support/SceneHost.h"
#include "support/TestSupport.h"
#include "vok/game/Field.h"
#include "vok/scene/SceneTest.h"
#include "vok/system/GameMain.h"
#include "vok/system/TextureManager.h"
#include "wbt/InputManager.h"

namespace {

// The debug font of the program, made on the test's device while the object lives.
class DebugFont {
public:
    explicit DebugFont(Platform::Device& device) {
        g_pFont = Platform::TextFont::Create(&device, L"id-懐欧体P", 16, 400).release();
    }
    ~DebugFont() {
        delete g_pFont;
        g_pFont = nullptr;
    }
};

// The rows of the screen in which something is not black.
std::vector<bool> LitRows(const std::vector<uint32_t>& px) {
    std::vector<bool> rows(480, false);
    for (size_t i = 0; i < px.size(); ++i)
        if ((px[i] & 0xFFFFFF) != 0) rows[i / 640] = true;
    return rows;
}

// An image file in one colour, of a size of its own for each n below 36 (powers of two, as the
// texture slots record them).
void WriteImage(const char* file, int n) {
    const int w = 2 << (n % 6), h = 2 << (n / 6 % 6);
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0xFF336699u);
    ASSERT_TRUE(Platform::WriteImageFile(file, Platform::ImageFileFormat::Png, w, h, px.data()));
}

}  // namespace

TEST(SceneTest, DumpsTheSecondInputManagerInEighteenLines) {
    TestSupport::SceneHost host(8);
    REQUIRE_GL(host.gl);
    DebugFont font(host.gl.Device());
    ASSERT_NE(g_pFont, nullptr);
    testing::internal::CaptureStderr();
    host.Frame();  // the scene is made
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(host.Scene<Vok::SceneTest>(), nullptr);
    EXPECT_EQ(g_pGameMain->GetBackgroundColor(), 0xFF000000u);
    // The camera's self-test ran once.
    size_t at = err.find("ref.SetRltLeftTopPos(50,50)");
    EXPECT_NE(at, std::string::npos);
    EXPECT_EQ(err.find("ref.SetRltLeftTopPos", at + 1), std::string::npos);
    ASSERT_NE(g_pInputManTest, nullptr);
    EXPECT_NE(g_pInputManTest, g_pInputMan);

    host.Key(DIK_Z, true);
    host.Key(DIK_RETURN, true);
    host.Key(DIK_F6, true);
    host.Frame();
    std::vector<uint32_t> px = host.Pixels();
    std::vector<std::wstring> lines = g_pInputManTest->GetDumpLines();
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[5], L"GetJoyCount()=0");
    EXPECT_EQ(lines[6], L"Pad ←=no pad");  // no pad attached: no record to read
    EXPECT_EQ(lines[15], L"Key Z=1");
    EXPECT_EQ(lines[16], L"Key Enter=1");
    EXPECT_EQ(lines[17], L"Key F6=1");
    EXPECT_EQ(lines[11], L"Key Left=0");
    // Eighteen lines of text, 20 pixels apart from the top: each band of 20 rows holds text,
    // nothing is drawn below them.
    std::vector<bool> rows = LitRows(px);
    for (int line = 0; line < 18; ++line) {
        bool any = false;
        for (int y = line * 20; y < line * 20 + 20; ++y) any = any || rows[y];
        EXPECT_TRUE(any) << "line " << line + 1;
    }
    for (int y = 18 * 20 + 4; y < 480; ++y) EXPECT_FALSE(rows[y]) << y;

    host.Key(DIK_Z, false);
    host.Frame();
    EXPECT_EQ(g_pInputManTest->GetDumpLines()[15], L"Key Z=0");
    EXPECT_EQ(g_pInputMan->m_aKey[DIK_F6], 1);  // both instances see every event
}

TEST(SceneTest, ButtonZeroReloadsTheTexturesOnItsPushAndEveryFourthFrameUnlessZOrAnArrow) {
    TestSupport::SceneHost host(8);
    REQUIRE_GL(host.gl);
    DebugFont font(host.gl.Device());
    // Slot 5 holds a file that changes its size before every frame: the slot's size tells
    // whether that frame loaded it again.
    WriteImage("r.png", 0);
    Vok::TextureManager::Get().AddTexture(L"r.png", 5);
    int n = 0;
    auto reloaded = [&]() {
        WriteImage("r.png", ++n);
        host.Frame();
        Vok::TextureManager& tm = Vok::TextureManager::Get();
        return tm.GetWidth(5) == 2 << (n % 6) && tm.GetHeight(5) == 2 << (n / 6 % 6);
    };
    struct Step {
        std::vector<std::pair<std::uint8_t, bool>> keys;  // before the frame
        bool reload;
    };
    // clang-format off
    const std::vector<Step> steps = {
        {{}, false},
        // Enter held: push, then every fourth frame of holding (hold interval 4).
        {{{DIK_RETURN, true}}, true}, {{}, false}, {{}, false}, {{}, false}, {{}, true},
        {{}, false}, {{}, false}, {{}, false}, {{}, true},
        // An arrow pushed on a repeat frame of Enter, then repeating with it: no reload.
        {{}, false}, {{}, false}, {{}, false}, {{{DIK_LEFT, true}}, false},
        {{}, false}, {{}, false}, {{}, false}, {{}, false},
        {{{DIK_LEFT, false}}, false}, {{}, false}, {{}, false}, {{}, true},
        {{{DIK_RETURN, false}}, false}, {{}, false},
        // Z pushed in the same frame as Enter: no reload; Z held no longer holds it back.
        {{{DIK_RETURN, true}, {DIK_Z, true}}, false}, {{}, false}, {{}, false},
        {{}, false}, {{}, true},
    };
    // clang-format on
    int frame = 0;
    for (const Step& s : steps) {
        ++frame;
        for (auto [k, down] : s.keys) host.Key(k, down);
        EXPECT_EQ(reloaded(), s.reload) << "frame " << frame;
    }
}

TEST(SceneTest, MakingItClearsTheFieldPointerAndItsFieldAndInputLiveFromInitToRelease) {
    TestSupport::ScopedDataSetDir dir;
    // The switcher's maker for id 8 clears the pointer before the scene exists.
    int sentinel = 0;
    g_pTestField = reinterpret_cast<Vok::Field*>(&sentinel);
    Vok::Scene* made = Vok::GameMain::SceneTable().at(8)();
    EXPECT_EQ(g_pTestField, nullptr);
    delete made;  // without Init: nothing to free
    EXPECT_EQ(g_pInputManTest, nullptr);
    {
        TestSupport::SceneHost host(8);
        REQUIRE_GL(host.gl);
        DebugFont font(host.gl.Device());
        host.Frame();
        ASSERT_NE(g_pTestField, nullptr);  // an empty field, never loaded, updated every frame
        EXPECT_TRUE(g_pTestField->m_FieldData == Vok::FieldData{});
        EXPECT_EQ(g_pTestField->m_pCamera2D, nullptr);
        host.Frames(2);
        EXPECT_TRUE(g_pTestField->m_FieldData == Vok::FieldData{});
        EXPECT_NE(g_pInputManTest, nullptr);
    }
    EXPECT_EQ(g_pInputManTest, nullptr);
    EXPECT_EQ(g_pTestField, nullptr);
}
