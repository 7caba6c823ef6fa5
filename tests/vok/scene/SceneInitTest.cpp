/*
 * Runs the real GameMain with its boot scene, calling Proc and Draw by hand for each frame. The
 * first test follows the step counter, the loaded sounds and textures and the progress text on
 * screen until a stub registered as scene 6 takes over. The second starts up on a copy of the data
 * directory that lacks one font page. GameMain and the scene table are global, so they are put
 * back at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/GlContext.h"
#include "support/StubScene.h"
#include "support/TestSupport.h"
#include "vok/graphics/ImageFont.h"
#include "vok/scene/SceneInit.h"
#include "vok/system/DirectAudio.h"
#include "vok/system/GameMain.h"
#include "vok/system/TextureManager.h"

namespace {

int g_madeSix = 0;

class SceneSix : public TestSupport::StubScene {
public:
    SceneSix() { ++g_madeSix; }
};
Vok::Scene* MakeSix() { return new SceneSix; }

// The bounds of what is not black.
struct Box {
    // Starts inverted, so the first lit pixel sets all four bounds; if nothing is lit, x1 stays
    // -1, left of x0.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
// Alpha is ignored, and the pixels must come in rows of 640.
Box Lit(const std::vector<uint32_t>& px) {
    Box b;
    for (size_t i = 0; i < px.size(); ++i) {
        if ((px[i] & 0xFFFFFF) == 0) continue;
        const int x = static_cast<int>(i % 640), y = static_cast<int>(i / 640);
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
    }
    return b;
}

}  // namespace

// The boot scene through the real switcher and system services, frame by frame.
TEST(SceneInit, EightFramesLoadTheSystemTexturesAndMoveOnToSceneSix) {
    TestSupport::ScopedDataSetDir dir;
    TestSupport::GlContext gl;
    REQUIRE_GL(gl);
    // The stub replaces the scene that follows the boot, so the ninth frame builds nothing but a
    // counter.
    Vok::GameMain::RegisterScene(6, MakeSix);
    g_madeSix = 0;
    Vok::GameMain::Create(&gl.Device(), &gl.Window());
    auto* boot = dynamic_cast<Vok::SceneInit*>(g_pGameMain->GetNowScene());
    ASSERT_NE(boot, nullptr);
    Vok::TextureManager& tm = Vok::TextureManager::Get();
    std::vector<std::vector<uint32_t>> frames;
    for (int frame = 1; frame <= 9; ++frame) {
        SCOPED_TRACE(frame);
        g_pGameMain->Proc();
        // The boot pointer is used only while it is still the current scene; in frame 9 the
        // switcher moves on.
        if (frame <= 8) {
            ASSERT_EQ(g_pGameMain->GetNowScene(), boot);
            // The step rises by one a frame and rests at 7, so frames 7 and 8 both show it.
            EXPECT_EQ(boot->GetStep(), std::min(frame, 7));
        }
        EXPECT_EQ(tm.GetTexture(900) != nullptr, frame >= 6);
        EXPECT_EQ(tm.GetTexture(924) != nullptr, frame >= 6);
        // The six shared sounds (decide, fail, cursor, open, close, typing) are in after frame 2.
        for (int id = 5; id <= 10; ++id) EXPECT_EQ(g_pAudio->IsLoaded(id), frame >= 2) << "sound " << id;
        gl.Device().Clear(g_pGameMain->GetBackgroundColor());
        gl.Device().BeginScene();
        g_pGameMain->Draw();
        gl.Device().EndScene();
        frames.push_back(gl.ReadPixels());
    }
    EXPECT_EQ(g_madeSix, 1);  // made in frame 9
    EXPECT_EQ(tm.GetFilePath(900), L"image\\inputtext.png");
    EXPECT_EQ(tm.GetFilePath(924), L"image\\icon.png");

    // "初期化中…0/6" in frame 1 up to "6/6" in frames 7 and 8, centred on its width at y 240.
    const int w = Vok::ImageFont::GetStringWidth(0, L"初期化中…0/6");
    // A width of 78 centres the text at x 281 to 358.
    EXPECT_EQ(w, 78);
    const Box b = Lit(frames[0]);
    EXPECT_GE(b.x0, (640 - w) / 2);
    EXPECT_LE(b.x1, (640 - w) / 2 + w - 1);
    EXPECT_GE(b.y0, 240);
    EXPECT_LE(b.y1, 251);
    EXPECT_GT(b.x1 - b.x0, 70);
    // Covers frames 2 to 7, each with a new count; frame 8 repeats frame 7.
    for (int f = 1; f < 7; ++f) EXPECT_NE(frames[f], frames[f - 1]) << "frame " << f + 1;
    EXPECT_EQ(frames[7], frames[6]);
    // Only the count changes: everything left of it stays.
    const int countX = (640 - w) / 2 + 60;
    for (int y = 240; y < 252; ++y)
        for (int x = 0; x < countX; ++x) ASSERT_EQ(frames[0][y * 640 + x], frames[6][y * 640 + x]) << x << "," << y;
    delete g_pGameMain;
    g_pGameMain = nullptr;
    // Unregisters the stub so that later tests don't get it.
    Vok::GameMain::RegisterScene(6, nullptr);
}

// The start-up loads the pages of all four font types; a missing page of types 1 to 3 is skipped.
TEST(SceneInit, StartUpLoadsTheFontPagesAndSkipsAMissingOne) {
    TestSupport::ScopedWorkDir dir;
    namespace fs = std::filesystem;
    // Everything except image is linked whole. That directory is made for real and its entries
    // linked one by one, because only then can a single page be left out.
    for (const auto& e : fs::directory_iterator(HOROMEKI_DATASET_DIR))
        if (e.path().filename() != "image") fs::create_symlink(e.path(), e.path().filename());
    fs::create_directory("image");
    for (const auto& e : fs::directory_iterator(fs::path(HOROMEKI_DATASET_DIR) / "image"))
        if (e.path().filename() != "fontbmpM3.dds")
            fs::create_symlink(e.path(), fs::path("image") / e.path().filename());
    TestSupport::GlContext gl;
    REQUIRE_GL(gl);
    Vok::GameMain::Create(&gl.Device(), &gl.Window());
    Vok::TextureManager& tm = Vok::TextureManager::Get();
    // No Proc is called, so Create alone must have loaded these. Page M0 sits in slot 905, which
    // puts the missing M3 in 908.
    for (int slot = 901; slot <= 923; ++slot) {
        EXPECT_EQ(tm.GetTexture(slot) != nullptr, slot != 908) << slot;
        if (slot != 908) {
            EXPECT_EQ(tm.GetWidth(slot), 512) << slot;
        }
    }
    EXPECT_EQ(tm.GetFilePath(901), L"image\\fontbmpS0.dds");
    EXPECT_EQ(tm.GetFilePath(905), L"image\\fontbmpM0.dds");
    EXPECT_EQ(tm.GetFilePath(908), L"");
    EXPECT_EQ(tm.GetFilePath(923), L"image\\fontbmpK0.dds");
    delete g_pGameMain;
    g_pGameMain = nullptr;
}
