/*
 * Builds font animations from a prototype and a text, then checks the position and glyph of the
 * resulting elements, the inputs that end in a fatal report, and when BackGround drops expired
 * animations. The layouts measure characters through the ImageFont singleton, so the fixture
 * creates it before each test and destroys it afterwards; its spacing is shared state and must be
 * set before an animation is constructed. Prototype puts the origin at (100, 50) and OffsetsOf
 * takes it off again, so the tables hold plain offsets. BackGround is a second singleton, which
 * its own test creates and destroys.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/TestSupport.h"
#include "vok/game/BackGround.h"
#include "vok/game/FontAnimation.h"
#include "vok/graphics/ImageFont.h"

using Vok::BackGround;
using Vok::FontAnimation;
using Vok::GeneAnimation;
using Vok::GeneDrawInfo;
using Vok::ImageFont;

namespace {

using Offsets = std::vector<std::pair<int, int>>;

// The font singleton (the layouts measure with it), spacing 0 unless a test sets it.
class FontAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ImageFont::Create();
        ImageFont::SetSpacing(0);
    }
    void TearDown() override { ImageFont::Destroy(); }
};

// A prototype at (100, 50) with the given layout parameters, a life, a colour and one plugin.
GeneAnimation Prototype(float p0, float p1, float p2, float scale = 1.0f) {
    // The layout parameters mean different things per layout: a line takes its direction from the
    // first two, a grid its columns from the first and its pitch from the third, and a pyramid
    // adds the first to its step.
    GeneDrawInfo d;
    d.x = 100;
    d.y = 50;
    d.scale = scale;
    d.life = 30;
    d.delay = 10;
    d.color = 0x80FF0000u;
    d.priority = 5.0f;
    d.layoutParam[0] = p0;
    d.layoutParam[1] = p1;
    d.layoutParam[2] = p2;
    GeneAnimation gene(d, 1);
    // One plugin is enough to show by its count whether the elements took over the prototype's
    // list.
    gene.m_arrMovePlugin.push_back({1, 1.0f, 0.0f, 0.0f, 0.0f, 0});
    return gene;
}

Offsets OffsetsOf(const FontAnimation& anim) {
    Offsets out;
    // The subtracted numbers are the position set in Prototype; change them together.
    for (const auto& g : anim.m_arrGene) out.emplace_back(g.m_DrawInfo.x - 100, g.m_DrawInfo.y - 50);
    return out;
}

// Offsets in steps of s.
Offsets Steps(std::initializer_list<std::pair<int, int>> units, int s) {
    // Serves the triangle, whose 16 characters go 4 down the right slope, 8 leftwards along the
    // base and 4 up the left slope. With a step of 14, the corner (3, 3) lies at (42, 42).
    Offsets out;
    for (auto [x, y] : units) out.emplace_back(x * s, y * s);
    return out;
}

}  // namespace

// Every layout against its table (type 0: kana 12 wide and 12 high, ASCII 6 wide).
TEST_F(FontAnimationTest, LayoutsPlaceEachCharacterAtItsOffset) {
    // A line adds a character's width before placing it: 6, then 6 + 12 = 18, then 18 + 6 = 24. A
    // grid fills row by row, so with 2 columns and a pitch of 20 the character at index 3 is at
    // (20, 20). With a negative pitch the whole grid moves by one more pitch, so its first
    // character is at (-20, -20) instead of (0, 0).
    struct Case {
        const char* name;
        int type;
        const wchar_t* text;
        float p0, p1, p2, scale;
        int spacing;
        Offsets expected;
    };
    // Pyramid rows hold 1, 3, 5 characters; with a step of 12 + 15 = 27 the fifth character opens
    // the third row at (-54, 54). The circle starts at (0, 60), and its diagonal places are 60 *
    // sin 45° = 42.4, stored as 42. The square's step is width plus spacing plus 2, so 14, or 18
    // with spacing 4. Each side takes a quarter of the characters; those left over, such as the
    // ninth of 9 or all of 3, stack upward from the first corner.
    const Case cases[] = {
        {"line: each character's own width first", 1, L"aあb", 1.0f, 0.0f, 0.0f, 1.0f, 0, {{6, 0}, {18, 0}, {24, 0}}},
        {"line: downward by heights", 1, L"あい", 0.0f, 1.0f, 0.0f, 1.0f, 0, {{0, 12}, {0, 24}}},
        {"line: half widths truncated", 1, L"aaa", 0.5f, 0.0f, 0.0f, 1.0f, 0, {{3, 0}, {6, 0}, {9, 0}}},
        {"line: spacing counts", 1, L"ab", 1.0f, 0.0f, 0.0f, 1.0f, 4, {{10, 0}, {20, 0}}},
        {"grid: 16 characters, p0 15 gives 2 columns",
         2,
         L"あいうえおかきくけこさしすせそた",
         15.0f,
         0.0f,
         20.0f,
         1.0f,
         0,
         {{0, 0},
          {20, 0},
          {0, 20},
          {20, 20},
          {0, 40},
          {20, 40},
          {0, 60},
          {20, 60},
          {0, 80},
          {20, 80},
          {0, 100},
          {20, 100},
          {0, 120},
          {20, 120},
          {0, 140},
          {20, 140}}},
        {"grid: p0 0 is one row", 2, L"あいう", 0.0f, 0.0f, 20.0f, 1.0f, 0, {{0, 0}, {20, 0}, {40, 0}}},
        {"grid: the pitch times the scale", 2, L"あいう", 0.0f, 0.0f, 20.0f, 1.5f, 0, {{0, 0}, {30, 0}, {60, 0}}},
        {"grid: a negative pitch with its margin",
         2,
         L"あいうえ",
         3.0f,
         0.0f,
         -20.0f,
         1.0f,
         0,
         {{-20, -20}, {-40, -20}, {-20, -40}, {-40, -40}}},
        {"pyramid of 5, p0 15: step 27",
         3,
         L"あいうえお",
         15.0f,
         0.0f,
         0.0f,
         1.0f,
         0,
         {{0, 0}, {-27, 27}, {0, 27}, {27, 27}, {-54, 54}}},
        {"pyramid: the step from the first width only",
         3,
         L"aあい",
         0.0f,
         0.0f,
         0.0f,
         1.0f,
         0,
         {{0, 0}, {-6, 6}, {0, 6}}},
        {"circle of 4, radius 60", 4, L"あいうえ", 0.0f, 0.0f, 0.0f, 1.0f, 0, {{0, 60}, {60, 0}, {0, -60}, {-60, 0}}},
        {"circle of 8",
         4,
         L"あいうえおかきく",
         0.0f,
         0.0f,
         0.0f,
         1.0f,
         0,
         {{0, 60}, {42, 42}, {60, 0}, {42, -42}, {0, -60}, {-42, -42}, {-60, 0}, {-42, 42}}},
        {"square of 8: step 14, side 28",
         5,
         L"あいうえおかきく",
         0.0f,
         0.0f,
         0.0f,
         1.0f,
         0,
         {{0, 0}, {14, 0}, {28, 0}, {28, 14}, {28, 28}, {14, 28}, {0, 28}, {0, 14}}},
        {"square of 9: the ninth above the corner",
         5,
         L"あいうえおかきくけ",
         0.0f,
         0.0f,
         0.0f,
         1.0f,
         0,
         {{0, 0}, {14, 0}, {28, 0}, {28, 14}, {28, 28}, {14, 28}, {0, 28}, {0, 14}, {0, -14}}},
        {"square of 3 stacks upward", 5, L"あいう", 0.0f, 0.0f, 0.0f, 1.0f, 0, {{0, -14}, {0, -28}, {0, -42}}},
        {"square: the width includes the spacing",
         5,
         L"あいうえ",
         0.0f,
         0.0f,
         0.0f,
         1.0f,
         4,
         {{0, 0}, {18, 0}, {18, 18}, {0, 18}}},
        {"triangle of 16", 6, L"あいうえおかきくけこさしすせそた", 0.0f, 0.0f, 0.0f, 1.0f, 0,
         Steps({{0, 0},
                {1, 1},
                {2, 2},
                {3, 3},
                {2, 3},
                {1, 3},
                {0, 3},
                {-1, 3},
                {-2, 3},
                {-3, 3},
                {-4, 3},
                {-5, 3},
                {-4, 2},
                {-3, 1},
                {-2, 0},
                {-1, -1}},
               14)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, since the constructor below measures at once and the value would
        // otherwise carry over from the previous row.
        ImageFont::SetSpacing(c.spacing);
        const GeneAnimation proto = Prototype(c.p0, c.p1, c.p2, c.scale);
        const FontAnimation anim(proto, {c.type, 0, c.text});
        EXPECT_EQ(OffsetsOf(anim), c.expected);
        EXPECT_EQ(anim.m_pCamera, nullptr);
        // Every element is the prototype with its glyph: plugins, colour, life and delay kept.
        size_t i = 0;
        // Elements stand in text order, so the index into the text advances with them.
        for (const auto& g : anim.m_arrGene) {
            const GeneDrawInfo& d = g.m_DrawInfo;
            const Vok::FontGlyph& glyph = ImageFont::GetGlyph(0, c.text[i++]);
            EXPECT_EQ(d.texIdx, 901);
            // The size is the glyph's own even in the row with scale 1.5: the scale widens the
            // pitch but is not multiplied into the width.
            EXPECT_EQ(d.w, glyph.w);
            EXPECT_EQ(d.srcX, glyph.x);
            EXPECT_EQ(d.srcY, glyph.y);
            EXPECT_EQ(d.color, 0x80FF0000u);
            EXPECT_EQ(d.life, 30);
            EXPECT_EQ(d.delay, 10);
            EXPECT_EQ(g.m_arrMovePlugin.size(), 1u);
        }
    }
}

TEST_F(FontAnimationTest, OtherTypesHoldTheUnchangedPrototypeAndEmptyTextsGiveNothing) {
    // Values on both sides of the layout types 1 to 6. Three characters still give a single
    // element, because the text is not looked at.
    for (int type : {0, 7, -1}) {
        const FontAnimation anim(Prototype(1, 0, 0), {type, 0, L"あいう"});
        ASSERT_EQ(anim.m_arrGene.size(), 1u) << type;
        const GeneDrawInfo& d = anim.m_arrGene[0].m_DrawInfo;
        EXPECT_EQ(d.x, 100);
        // The texture index and width are those of a GeneDrawInfo that never received a glyph.
        EXPECT_EQ(d.texIdx, -1);
        EXPECT_EQ(d.w, 0);
        EXPECT_EQ(anim.m_arrGene[0].m_arrMovePlugin.size(), 1u);
    }
    // Not even a bad font type matters there: nothing is measured.
    EXPECT_EQ(FontAnimation(Prototype(1, 0, 0), {0, 9, L"あ"}).m_arrGene.size(), 1u);
    // These layouts simply place no characters for an empty text. Types 3, 5 and 6 are left out
    // because they end in a fatal report instead, as tested further down.
    for (int type : {1, 2, 4})
        EXPECT_TRUE(FontAnimation(Prototype(1, 0, 20), {type, 0, L""}).m_arrGene.empty()) << type;
}

TEST_F(FontAnimationTest, GlyphsComeFromTheFontTypesPages) {
    struct Case {
        int fontType;
        wchar_t ch;
        int texIdx, x, y, w, h;
    } const cases[] = {
        {0, L'A', 901, 225, 0, 6, 12},     {0, L'あ', 901, 273, 91, 12, 12}, {1, L'あ', 906, 276, 198, 22, 21},
        {2, L'あ', 914, 250, 250, 24, 24}, {3, L'A', 923, 0, 0, 16, 24},  // no glyph in type 3: the one of U+3000
    };
    for (const auto& c : cases) {
        // Position and rotation get values of their own to show that setting a glyph touches only
        // the texture, the source rectangle and the size.
        GeneDrawInfo d;
        d.x = 7;
        d.rot = 0.5f;
        FontAnimation::SetImageFontInfo(d, c.fontType, c.ch);
        EXPECT_EQ(d.texIdx, c.texIdx) << c.fontType;
        EXPECT_EQ(d.srcX, c.x) << c.fontType;
        EXPECT_EQ(d.srcY, c.y) << c.fontType;
        EXPECT_EQ(d.w, c.w);
        // The source size equals the drawn size, so a glyph starts out unstretched.
        EXPECT_EQ(d.srcW, c.w);
        EXPECT_EQ(d.h, c.h);
        EXPECT_EQ(d.srcH, c.h);
        EXPECT_EQ(d.x, 7);
        EXPECT_EQ(d.rot, 0.5f);
    }
}

TEST_F(FontAnimationTest, BadFontTypesAndEmptyTextsEndInTheFatalReport) {
    // The font type is checked before any layout measures with it.
    for (int type = 1; type <= 6; ++type)
        for (int fontType : {4, -1, 100000})
            EXPECT_FATAL(FontAnimation(Prototype(1, 0, 20), {type, fontType, L"あいう"}),
                         "Func=Vok::FontAnimation::Build\r?\nmes=fontType>=0 && fontType<ImageFont::FONT_TYPE_MAX");
    GeneDrawInfo d;
    EXPECT_FATAL(FontAnimation::SetImageFontInfo(d, 4, L'a'),
                 "Func=Vok::FontAnimation::SetImageFontInfo\r?\nmes=fontType>=0 && fontType<ImageFont::FONT_TYPE_MAX");
    // An empty text is fatal here because the step comes from the first character, which has to
    // exist. The parentheses in the pattern are escaped since it is a regular expression, and the
    // optional \r accepts both kinds of line end.
    EXPECT_FATAL(FontAnimation(Prototype(1, 0, 0), {3, 0, L""}),
                 "Func=Vok::FontAnimation::AddPyramid\r?\nmes=initParam.addStr.length\\(\\)!=0");
    EXPECT_FATAL(FontAnimation(Prototype(1, 0, 0), {5, 0, L""}),
                 "Func=Vok::FontAnimation::AddSquare\r?\nmes=initParam.addStr.length\\(\\)!=0");
    EXPECT_FATAL(FontAnimation(Prototype(1, 0, 0), {6, 0, L""}),
                 "Func=Vok::FontAnimation::AddTriangle\r?\nmes=initParam.addStr.length\\(\\)!=0");
    // Font type 0 is valid, so the range check passes and the missing singleton is what gets
    // reported.
    ImageFont::Destroy();
    EXPECT_FATAL(FontAnimation(Prototype(1, 0, 0), {1, 0, L"a"}), "Func=Vok::ImageFont::Get\r?\nmes=g_pInstance");
    // Puts an instance back for TearDown to destroy.
    ImageFont::Create();
}

namespace {

// The delay keeps its default, so the update in which an element expires depends on its life
// alone: life 2 lasts through two updates and is gone in the third.
GeneAnimation Living(int life, int keep = 0) {
    GeneDrawInfo d;
    d.life = life;
    d.keep = static_cast<uint8_t>(keep);
    return GeneAnimation(d, 1);
}

}  // namespace

TEST_F(FontAnimationTest, BackGroundDropsAnimationsInTheUpdateTheirLastElementExpires) {
    // Relies on no earlier test having left a BackGround behind, which is why this one destroys
    // its own at the end.
    EXPECT_FATAL(BackGround::Get(), "Func=Vok::BackGround::Get\r?\nmes=g_pInstance");
    BackGround::Create();
    BackGround& bg = BackGround::Get();
    BackGround::Create();  // nothing: the instance stays
    EXPECT_EQ(&BackGround::Get(), &bg);
    bg.Add(Living(2), {1, 0, L"ab"});  // two elements, both gone after update 3
    bg.Add(Living(2), {0, 0, L"x"});   // the prototype itself
    bg.Add(Living(3), {1, 0, L"abc"});
    bg.Add(Living(1, 1), {1, 0, L"a"});  // kept: stays
    // Stops the test on a wrong count, since the lines after it index into the list.
    ASSERT_EQ(bg.m_arrFontAnimation.size(), 4u);
    EXPECT_EQ(bg.m_arrFontAnimation[0].m_arrGene.size(), 2u);
    bg.Update();
    bg.Update();
    EXPECT_EQ(bg.m_arrFontAnimation.size(), 4u);
    bg.Update();  // the first and the second expire together: both go in this update
    ASSERT_EQ(bg.m_arrFontAnimation.size(), 2u);
    // Three elements identify the survivor in front as the "abc" animation, so the right two were
    // removed. Being neighbours, they also show that removing one does not skip the next.
    EXPECT_EQ(bg.m_arrFontAnimation[0].m_arrGene.size(), 3u);
    // The fourth update, in which life 3 runs out.
    bg.Update();
    ASSERT_EQ(bg.m_arrFontAnimation.size(), 1u);
    EXPECT_EQ(bg.m_arrFontAnimation[0].m_arrGene[0].m_DrawInfo.keep, 1);
    // Brings the total to 14 updates, far beyond the kept element's life of 1.
    for (int i = 0; i < 10; ++i) bg.Update();
    EXPECT_EQ(bg.m_arrFontAnimation.size(), 1u);
    BackGround::Destroy();
    EXPECT_FALSE(BackGround::Exists());
    BackGround::Destroy();  // nothing
}
