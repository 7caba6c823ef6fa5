/*
 * Exercises the texture slots against real PNG files: how an image is padded and colour-keyed,
 * what each slot remembers, and which inputs end the program. The fixture creates the single
 * manager over a plain device before each of its tests and destroys it afterwards, with files and
 * log.txt kept in a scoped work directory. Failing loads run inside death tests, after which the
 * parent reads the log left in that directory. The last test builds its own GL context and
 * compares pixels read back from a drawn frame with the source picture.
 */
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/Path.h"
#include "support/GlContext.h"
#include "support/ImageFiles.h"
#include "support/TestSupport.h"
#include "vok/graphics/Draw2D.h"
#include "vok/system/TextureManager.h"

using Vok::TextureManager;

namespace {

// 100 x 60: a gradient with an opaque magenta block at (20, 10)-(40, 30) and a half-transparent
// magenta pixel at (50, 5), which is not the colour key.
std::vector<uint32_t> Picture() {
    std::vector<uint32_t> px(100 * 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            // Red stops at 99 * 2 = 198 and green at 59 * 4 = 236, so neither spills into the next
            // channel, and with blue fixed at 0x40 the gradient never equals the key 0xFFFF00FF.
            uint32_t c = 0xFF000000u | (x * 2u) << 16 | (y * 4u) << 8 | 0x40;
            if (x >= 20 && x < 40 && y >= 10 && y < 30) c = 0xFFFF00FF;
            px[y * 100 + x] = c;
        }
    px[5 * 100 + 50] = 0x80FF00FF;
    return px;
}

class TextureSlots : public ::testing::Test {
protected:
    void SetUp() override { TextureManager::Create(&m_Device); }
    void TearDown() override { TextureManager::Destroy(); }
    TestSupport::ScopedWorkDir m_Dir;
    Platform::Device m_Device;
};

}  // namespace

TEST_F(TextureSlots, PadsToPowersOfTwoKeysMagentaAndKeepsThePathAsWritten) {
    // The file on disk differs from the requested path in case and separator, so the load also
    // proves that the lookup bridges both.
    TestSupport::WriteFile("Image/Pic.PNG", TestSupport::EncodePng(Picture(), 100, 60));
    TextureManager& tm = TextureManager::Get();
    tm.AddTexture(L"image\\pic.png", 5);
    EXPECT_EQ(tm.GetFilePath(5), L"image\\pic.png");
    EXPECT_EQ(tm.GetWidth(5), 128);
    EXPECT_EQ(tm.GetHeight(5), 64);
    Platform::Texture* t = tm.GetTexture(5);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->GetWidth(), 128);
    ASSERT_EQ(t->GetHeight(), 64);
    const auto src = Picture();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            uint32_t want = 0;
            // The key is compared with its alpha: 0x80FF00FF at (50, 5) must survive. Key pixels
            // and the padding right of column 99 and below row 59 are all zero.
            if (x < 100 && y < 60) want = src[y * 100 + x] == 0xFFFF00FF ? 0u : src[y * 100 + x];
            ASSERT_EQ(t->Pixels()[y * 128 + x], want) << x << "," << y;
        }
    EXPECT_EQ(tm.GetTexture(6), nullptr);
    EXPECT_EQ(tm.GetFilePath(6), L"");
}

TEST_F(TextureSlots, AddReplacesAndReloadTouchesOnlyUsedSlots) {
    TestSupport::WriteFile("a.png", TestSupport::EncodePng(std::vector<uint32_t>(4, 0xFF112233), 2, 2));
    TestSupport::WriteFile("b.png", TestSupport::EncodePng(std::vector<uint32_t>(12, 0xFF445566), 3, 4));
    TextureManager& tm = TextureManager::Get();
    tm.AddTexture(L"a.png", 0);
    // 0 and 1023 are the lowest and highest valid slots.
    tm.AddTexture(L"a.png", 1023);
    tm.AddTexture(L"b.png", 0);  // replaces
    EXPECT_EQ(tm.GetFilePath(0), L"b.png");
    EXPECT_EQ(tm.GetWidth(0), 4);
    EXPECT_EQ(tm.GetHeight(0), 4);
    EXPECT_EQ(tm.GetTexture(0)->Pixels()[0], 0xFF445566u);

    // New content under the same name makes the reload visible: slot 1023 must pick up the new
    // colour, while slot 0 now holds b.png and keeps its own.
    TestSupport::WriteFile("a.png", TestSupport::EncodePng(std::vector<uint32_t>(4, 0xFF778899), 2, 2));
    tm.ReloadAll();
    EXPECT_EQ(tm.GetTexture(1023)->Pixels()[0], 0xFF778899u);
    EXPECT_EQ(tm.GetFilePath(1023), L"a.png");
    EXPECT_EQ(tm.GetTexture(0)->Pixels()[0], 0xFF445566u);
    EXPECT_EQ(tm.GetTexture(500), nullptr);

    // Release keeps the recorded path and size.
    tm.Release(1023);
    EXPECT_EQ(tm.GetTexture(1023), nullptr);
    EXPECT_EQ(tm.GetFilePath(1023), L"a.png");
    EXPECT_EQ(tm.GetWidth(1023), 2);
}

TEST_F(TextureSlots, CreateTwiceKeepsTheFirstInstance) {
    TextureManager* first = &TextureManager::Get();
    Platform::Device other;
    TextureManager::Create(&other);
    EXPECT_EQ(&TextureManager::Get(), first);
}

TEST_F(TextureSlots, AnImageThatCannotBeLoadedIsLoggedAndEndsTheProgram) {
    // The PNG signature is intact, so this file fails on its contents and not on its first bytes.
    TestSupport::WriteFile("image/broken.png", "\x89PNG\r\n\x1a\n truncated");
    std::filesystem::create_directory("image/folder.png");  // a folder where an image should be
    for (const wchar_t* path : {L"image\\missing.png", L"image\\broken.png", L"image\\folder.png"}) {
        // The call runs in a child process, so its exit leaves this test running and able to read
        // the log.
        EXPECT_EXIT(TextureManager::Get().AddTexture(path, 3), ::testing::ExitedWithCode(ASSERT_EXIT_CODE),
                    "Func=Vok::TextureManager::LoadTexture\nmes=0");
        const std::string log = TestSupport::ReadFile("log.txt");
        const std::string want = Platform::WideToCp932(path) + "File=";
        EXPECT_EQ(log.substr(0, want.size()), want) << log;
        // Each pass must see only the log of its own child.
        std::filesystem::remove("log.txt");
    }
}

// Paths are held in a buffer of 260 characters: 259 load, 260 take the failure path like a
// missing file, and so does any load without a device.
TEST_F(TextureSlots, PathsOfTwoHundredSixtyCharactersAndLoadsWithoutADeviceFail) {
    const std::string png = TestSupport::EncodePng(Picture(), 100, 60);
    auto pathOfLength = [](size_t n) {
        std::wstring p = std::wstring(120, L'a') + L"\\" + std::wstring(120, L'b') + L"\\";
        // The fixed part is 120 + 1 + 120 + 1 = 242 characters, so 259 gets 13 letters before the
        // 4 of ".png" and 260 gets 14. Below 246 the unsigned subtraction would wrap.
        return p + std::wstring(n - p.size() - 4, L'c') + L".png";
    };
    const std::wstring fits = pathOfLength(259), tooLong = pathOfLength(260);
    ASSERT_EQ(fits.size(), 259u);
    // Both files exist, so the longer path can fail only because of its length.
    for (const std::wstring& p : {fits, tooLong}) TestSupport::WriteFile(Platform::NativePath(p), png);
    TextureManager::Get().AddTexture(fits, 3);
    EXPECT_EQ(TextureManager::Get().GetWidth(3), 128);
    EXPECT_EXIT(TextureManager::Get().AddTexture(tooLong, 4), ::testing::ExitedWithCode(ASSERT_EXIT_CODE),
                "Func=Vok::TextureManager::LoadTexture\nmes=0");
    // The path is pure ASCII, one byte per character in CP932, so 260 bytes cover it whole.
    EXPECT_EQ(TestSupport::ReadFile("log.txt").substr(0, 260), Platform::WideToCp932(tooLong));
    std::filesystem::remove("log.txt");

    // A second Create keeps the existing instance, so the null device takes effect only after
    // Destroy.
    TextureManager::Destroy();
    TextureManager::Create(nullptr);
    EXPECT_EXIT(TextureManager::Get().AddTexture(fits, 3), ::testing::ExitedWithCode(ASSERT_EXIT_CODE),
                "Func=Vok::TextureManager::LoadTexture\nmes=0");
}

TEST_F(TextureSlots, SlotNumbersOutsideTheRangeAreFatal) {
    TextureManager& tm = TextureManager::Get();
    // The message names AddTexture, not LoadTexture: the slot is rejected before the missing file
    // matters.
    EXPECT_FATAL(tm.AddTexture(L"x.png", 1024), "Func=Vok::TextureManager::AddTexture\nmes=0");
    EXPECT_FATAL(tm.AddTexture(L"x.png", -1), "Func=Vok::TextureManager::AddTexture\nmes=0");
    EXPECT_FATAL(tm.Release(1024), "Func=Vok::TextureManager::Release\nmes=texIdx>=0 && texIdx<MAX_TEXTURE_NUM");
    EXPECT_FATAL(tm.GetFilePath(-1), "Func=Vok::TextureManager::GetFilePath\nmes=texIdx>=0 && texIdx<MAX_TEXTURE_NUM");
    EXPECT_FATAL(tm.GetTexture(1024), "Func=Vok::TextureManager::GetTexture\nmes=texIdx>=0 && texIdx<MAX_TEXTURE_NUM");
    TextureManager::Destroy();
    EXPECT_FATAL(TextureManager::Get(), "Func=Vok::TextureManager::Get\nmes=g_pInstance");
    // Puts back the instance that SetUp made, for TearDown.
    TextureManager::Create(&m_Device);
}

TEST(TextureSlotsDrawn, PixelsExactAndTheKeyShowsWhatLiesBeneath) {
    TestSupport::ScopedWorkDir dir;
    TestSupport::GlContext gl;
    REQUIRE_GL(gl);
    TestSupport::WriteFile("pic.png", TestSupport::EncodePng(Picture(), 100, 60));
    TextureManager::Create(&gl.Device());
    Vok::Draw2D::Init(&gl.Device());
    TextureManager::Get().AddTexture(L"pic.png", 7);
    gl.Device().Clear(0xFF0000FF);
    gl.Device().BeginScene();
    Vok::Draw2D::Begin(TextureManager::Get().GetTexture(7), 1);
    Vok::Draw2D::BltRect(0, 0, 100, 60, 0, 0, 100, 60);
    Vok::Draw2D::End();
    gl.Device().EndScene();
    // One column and one row more than the picture, hence the stride of 101 below and a pixel at
    // (100, 60) that the blit must leave alone.
    const auto px = gl.Device().ReadPixels(0, 0, 101, 61);
    const auto src = Picture();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            const uint32_t s = src[y * 100 + x];
            // Keyed texels let the blue of the clear through.
            uint32_t want = s == 0xFFFF00FF ? 0xFF0000FF : s;
            if (x == 50 && y == 5) continue;  // half-transparent: blended
            ASSERT_EQ(px[y * 101 + x], want) << x << "," << y;
        }
    EXPECT_EQ(px[60 * 101 + 100], 0xFF0000FFu);
    Vok::Draw2D::Term();
    TextureManager::Destroy();
}
