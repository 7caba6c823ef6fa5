#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/ImageRead.h"
#include "support/GlContext.h"
#include "support/TestSupport.h"
#include "vok/graphics/Draw2D.h"
#include "vok/graphics/ImageFont.h"
#include "vok/system/TextureManager.h"

using Vok::Draw2D;
using Vok::ImageFont;
using Vok::TextureManager;

namespace {

std::wstring DataSetFile(const std::wstring& name) {
    std::wstring path = Platform::Utf8ToWide(HOROMEKI_DATASET_DIR) + L"/" + name;
    for (wchar_t& c : path)
        if (c == L'\\') c = L'/';
    return path;
}

// The font with its texture slots and 2-D drawing on a real context.
class ImageFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_Gl.Ok()) GTEST_SKIP();
        TextureManager::Create(&m_Gl.Device());
        Draw2D::Init(&m_Gl.Device());
        ImageFont::Create();
        m_Gl.Device().Clear(0xFF000000);
        m_Gl.Device().BeginScene();
    }
    void TearDown() override {
        if (!m_Gl.Ok()) return;
        m_Gl.Device().EndScene();
        ImageFont::Destroy();
        Draw2D::Term();
        TextureManager::Destroy();
    }
    void LoadPages(int type) {
        for (size_t p = 0; p < Vok::GetFontTable(type).pages.size(); ++p)
            TextureManager::Get().AddTexture(DataSetFile(Vok::FontPageFileName(type, static_cast<int>(p))),
                                             Vok::FontPageTextureBase[type] + static_cast<int>(p));
    }
    Draw2D::Impl& Queue() { return *Draw2D::m_pImpl; }

    TestSupport::GlContext m_Gl;
};

// Each glyph of text drawn white at (x, y) in font type 0 with spacing 0 shows its page cell:
// the cell's alpha blended over black.
void ExpectTextShowsItsPageCells(const std::vector<uint32_t>& screen, const std::wstring& text, int x0, int y0) {
    int pen = x0;
    for (wchar_t ch : text) {
        int page = 0;
        const Vok::FontGlyph& g = Vok::GetFontGlyph(0, ch, &page);
        Platform::DecodedImage img;
        ASSERT_TRUE(Platform::ReadImageFile(Platform::WideToUtf8(DataSetFile(Vok::FontPageFileName(0, page))), img));
        int lit = 0;
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                const uint32_t a = img.pixels[static_cast<size_t>(g.y + y) * img.width + g.x + x] >> 24;
                const uint32_t got = screen[static_cast<size_t>(y0 + y) * 640 + pen + x];
                const int want = a >= 8 ? static_cast<int>(a) : 0;  // white blended over black
                ASSERT_NEAR(static_cast<int>(got & 255), want, 1)
                    << "U+" << std::hex << static_cast<int>(ch) << " at " << std::dec << x << "," << y;
                if (a >= 8) ++lit;
            }
        EXPECT_GT(lit, 4) << "U+" << std::hex << static_cast<int>(ch);
        pen += g.w;
    }
}

}  // namespace

TEST_F(ImageFontTest, StringWidthAndHeightCountSpacingAndZeroWidthSpace) {
    ImageFont::SetSpacing(2);
    EXPECT_EQ(ImageFont::GetStringWidth(0, L"ab"), 16);
    EXPECT_EQ(ImageFont::GetStringWidth(0, L"a b"), 18);
    EXPECT_EQ(ImageFont::GetStringWidth(0, L"あ"), 14);
    EXPECT_EQ(ImageFont::GetStringWidth(3, L"A"), 18);  // the blank of U+3000
    EXPECT_EQ(ImageFont::GetStringWidth(0, L""), 0);
    ImageFont::SetSpacing(0x10000 - 3);  // only the low 16 bits count, as a signed value
    EXPECT_EQ(ImageFont::GetStringWidth(0, L"ab"), 6);
    ImageFont::SetSpacing(0);
    EXPECT_EQ(ImageFont::GetStringHeight(1, L"ab"), 42);
    const int heights[4] = {12, 21, 24, 24};
    for (int t = 0; t < 4; ++t) EXPECT_EQ(ImageFont::GetCharHeight(t), heights[t]);
}

TEST_F(ImageFontTest, PenAdvancesByScaledWidthPlusSpacingEvenForHiddenGlyphs) {
    ImageFont::Begin();
    ImageFont::SetType(0);
    ImageFont::SetSpacing(2);
    ImageFont::Draw(100, 50, 1.0f, 0.0f, L"ab");
    ASSERT_EQ(Queue().texCount, 4u);
    EXPECT_FLOAT_EQ(Queue().texVertices[0].x, 99.5f);
    EXPECT_FLOAT_EQ(Queue().texVertices[6].x, 107.5f);
    ImageFont::End();

    // From x = -30 the first glyphs lie wholly left of the screen; the rest keep their places.
    ImageFont::Begin();
    ImageFont::SetSpacing(0);
    ImageFont::Draw(-30, 0, 1.0f, 0.0f, L"abcdefg");
    // a to d end left of x = 0 and are skipped; e at -6 reaches x = 0 and is drawn, f and g follow
    ASSERT_EQ(Queue().texCount, 6u);
    EXPECT_FLOAT_EQ(Queue().texVertices[0].x, -6.5f);
    EXPECT_FLOAT_EQ(Queue().texVertices[12].x, 5.5f);
    ImageFont::End();

    ImageFont::Begin();
    ImageFont::SetSpacing(1);
    ImageFont::Draw(0, 0, 2.0f, 0.0f, L"亜亜");
    ASSERT_EQ(Queue().texCount, 4u);
    EXPECT_FLOAT_EQ(Queue().texVertices[5].x - Queue().texVertices[0].x, 24.0f);  // 24 by 24
    EXPECT_FLOAT_EQ(Queue().texVertices[5].y - Queue().texVertices[0].y, 24.0f);
    EXPECT_FLOAT_EQ(Queue().texVertices[6].x, 25.0f - 0.5f);
    ImageFont::End();
    ImageFont::SetSpacing(0);
}

TEST_F(ImageFontTest, PageChangesRebindByTextureSlot) {
    LoadPages(0);
    LoadPages(1);
    TextureManager& tm = TextureManager::Get();
    ImageFont::Begin();
    ImageFont::SetType(0);
    ImageFont::SetSpacing(0);
    ImageFont::SetColor(0xFFFFFFFF);
    ImageFont::Draw(0, 0, 1.0f, 0.0f, L"亜人亜");  // pages 1, 2, 1
    EXPECT_EQ(Queue().pTexture, tm.GetTexture(902));
    EXPECT_EQ(Queue().texCount, 2u);  // the last batch holds only the last glyph
    EXPECT_EQ(ImageFont::GetNowTexIdx(), 902);
    // The batches of page 1 and page 2 went out in turn, each with its page bound: every glyph
    // shows its own page's cell.
    ImageFont::End();
    ExpectTextShowsItsPageCells(m_Gl.ReadPixels(), L"亜人亜", 0, 0);
    ImageFont::Begin();
    ImageFont::SetType(0);
    // Page 1 of type 1 is another texture: a type change within one bracket rebinds.
    ImageFont::SetType(1);
    ImageFont::Draw(0, 40, 1.0f, 0.0f, L"あ");
    EXPECT_EQ(Queue().pTexture, tm.GetTexture(906));
    ImageFont::End();
    EXPECT_EQ(ImageFont::GetNowTexIdx(), -1);
    EXPECT_EQ(Queue().texCount, 0u);
}

TEST_F(ImageFontTest, DrawnTextMatchesThePageCells) {
    LoadPages(0);
    const std::wstring text = L"A?あ亜①\x4E02";  // U+4E02 is no level-1 kanji: the '?' cell
    ImageFont::Begin();
    ImageFont::SetType(0);
    ImageFont::SetSpacing(0);
    ImageFont::SetColor(0xFFFFFFFF);
    ImageFont::Draw(100, 200, 1.0f, 0.0f, text.c_str());
    ImageFont::End();
    ExpectTextShowsItsPageCells(m_Gl.ReadPixels(), text, 100, 200);
}

TEST_F(ImageFontTest, EmptyPageSlotsDrawFilledBoxesInTheFontColour) {
    ImageFont::Begin();
    ImageFont::SetType(2);
    ImageFont::SetColor(0xFF00FF00);
    ImageFont::Draw(10, 10, 1.0f, 0.0f, L"あ");
    ImageFont::End();
    EXPECT_EQ(m_Gl.Pixel(10, 10), 0xFF00FF00u);
    EXPECT_EQ(m_Gl.Pixel(33, 33), 0xFF00FF00u);
    EXPECT_EQ(m_Gl.Pixel(34, 10), 0xFF000000u);
}

TEST_F(ImageFontTest, MisuseIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the GL driver runs threads of its own
    EXPECT_FATAL(
        {
            ImageFont::Begin();
            ImageFont::Draw(0, 0, 1.0f, 0.0f, L"a");
            ImageFont::Begin();
        },
        "Func=Vok::ImageFont::Begin\nmes=m_pImpl->nowTexIdx==-1");
    EXPECT_FATAL(ImageFont::Draw(0, 0, 1.0f, 0.0f, nullptr), "Func=Vok::ImageFont::Draw\nmes=text");
    EXPECT_FATAL(
        {
            ImageFont::SetType(4);
            ImageFont::Draw(0, 0, 1.0f, 0.0f, L"a");
        },
        "mes=m_pImpl->type>=0 && m_pImpl->type<FONT_TYPE_MAX");
    ImageFont::Destroy();
    EXPECT_FATAL(ImageFont::Get(), "Func=Vok::ImageFont::Get\nmes=g_pInstance");
    ImageFont::Create();
}
