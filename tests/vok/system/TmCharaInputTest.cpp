#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/Device.h"
#include "platform/Events.h"
#include "platform/Input.h"
#include "platform/TextRaster.h"
#include "support/GlContext.h"
#include "support/TestSupport.h"
#include "vok/graphics/MoireScreensaver.h"
#include "vok/system/SystemOffer.h"
#include "vok/system/TmCharaInput.h"
#include "wbt/exAflFep.h"

using Vok::CTmCharaInput;

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t HIGHLIGHT = 0xFF64FF64u;  // the GDI colour 0x64FF64
constexpr uint32_t BLACK = 0xFF000000u;

void Send(Platform::InputEvent::Type type, const std::wstring& text = L"", int cursor = 0, uint8_t key = 0) {
    Platform::InputEvent e;
    e.type = type;
    e.text = text;
    e.cursor = cursor;
    e.scanCode = key;
    Platform::DispatchEvent(e);
}

void Compose(const std::wstring& text, int cursor) { Send(Platform::InputEvent::Type::TextEditing, text, cursor); }
void Commit(const std::wstring& text) { Send(Platform::InputEvent::Type::TextInput, text); }
void Key(uint8_t dik) { Send(Platform::InputEvent::Type::KeyDown, L"", 0, dik); }

struct Strip {
    explicit Strip(Platform::Texture& t) : tex(t) {}
    uint32_t At(int x, int y) const { return tex.Pixels()[static_cast<size_t>(y) * tex.GetWidth() + x]; }
    // How many pixels of the colour lie in columns [x0, x1) of the first text line.
    int Count(uint32_t colour, int x0, int x1) const {
        int n = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = x0; x < x1; ++x) n += At(x, y) == colour;
        return n;
    }
    Platform::Texture& tex;
};

int Width(const std::wstring& s) { return Platform::TextRaster::Create(16, 600, true)->Measure(s); }

class TextEntry : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Gl.Ok());
        Platform::SetTextInput(false);
    }
    TestSupport::GlContext m_Gl;
    Platform::Texture m_Tex{512, 256};  // as image\inputtext.png: transparent
};

}  // namespace

TEST_F(TextEntry, TheCompositionFollowsTheEnteredTextInTheHighlightWithTheCaretAtItsCursor) {
    CTmCharaInput entry(&m_Gl.Window());
    EXPECT_TRUE(Platform::IsTextInputOn());
    Commit(L"ab");
    Commit(L"漢");
    Compose(L"あいう", 1);
    entry.DrawInput(&m_Tex);  // the composition appears; its cursor is read from the next frame on
    entry.DrawInput(&m_Tex);
    EXPECT_EQ(entry.getString(), L"ab漢");

    const Strip s(m_Tex);
    const int entered = Width(L"ab漢"), comp = Width(L"あいう");
    const int caret = entered + Width(L"あ");
    EXPECT_GT(s.Count(WHITE, 0, entered), 20);
    EXPECT_EQ(s.Count(HIGHLIGHT, 0, entered), 0);
    EXPECT_GT(s.Count(HIGHLIGHT, entered, entered + comp), 40);
    EXPECT_EQ(s.Count(WHITE, caret + 4, 512), 0);
    // The caret: a black bar 4 pixels wide with a white core of 2.
    for (int y = 1; y < 15; ++y) {
        EXPECT_EQ(s.At(caret, y), BLACK) << y;
        EXPECT_EQ(s.At(caret + 1, y), WHITE) << y;
        EXPECT_EQ(s.At(caret + 2, y), WHITE) << y;
        EXPECT_EQ(s.At(caret + 3, y), BLACK) << y;
    }
    EXPECT_EQ(s.At(caret + 1, 0), BLACK);
    EXPECT_EQ(s.At(caret + 1, 15), BLACK);
    // Below the line and beside it everything is transparent.
    for (int y = 16; y < 256; ++y)
        for (int x = 0; x < 512; ++x) ASSERT_EQ(s.At(x, y), 0u) << x << "," << y;

    // Committed, the composition joins the text; the caret follows the text.
    Compose(L"", 0);
    Commit(L"愛");
    entry.DrawInput(&m_Tex);
    EXPECT_EQ(entry.getString(), L"ab漢愛");
    EXPECT_EQ(s.Count(HIGHLIGHT, 0, 512), 0);
    EXPECT_EQ(s.At(Width(L"ab漢愛"), 5), BLACK);
}

TEST_F(TextEntry, KeysEditAtTheCaretAndADisabledEntryTakesNothing) {
    CTmCharaInput entry(&m_Gl.Window());
    Commit(L"abc");
    Key(DIK_LEFT);
    Key(DIK_BACK);
    Commit(L"X");
    EXPECT_EQ(entry.getString(), L"aXc");
    Key(DIK_RIGHT);
    Key(DIK_RIGHT);  // already at the end
    Key(DIK_BACK);
    EXPECT_EQ(entry.getString(), L"aX");
    // While something is being composed, keys belong to the input method.
    Compose(L"か", 1);
    Key(DIK_BACK);
    EXPECT_EQ(entry.getString(), L"aX");
    Compose(L"", 0);

    entry.SetEnable(false);
    EXPECT_FALSE(Platform::IsTextInputOn());
    Commit(L"zz");
    Key(DIK_BACK);
    EXPECT_EQ(entry.getString(), L"aX");
    entry.SetEnable(true);
    EXPECT_TRUE(Platform::IsTextInputOn());
    Commit(L"!");
    EXPECT_EQ(entry.getString(), L"aX!");
}

// The input manager turns the text input off when it starts, which may come after a host made its
// entry: the entry's own switching still follows whether it is enabled.
TEST_F(TextEntry, SwitchingFollowsTheEnabledFlagAfterTheTextInputWasTurnedOffElsewhere) {
    CTmCharaInput entry(&m_Gl.Window());
    Platform::SetTextInput(false);
    entry.SetEnable(true);
    EXPECT_TRUE(Platform::IsTextInputOn());
    Platform::SetTextInput(false);
    entry.SetEnable(false);
    Platform::SetTextInput(true);
    entry.SetEnable(false);
    EXPECT_FALSE(Platform::IsTextInputOn());
}

TEST_F(TextEntry, ReleaseGivesBackTheEventsAndTheTextInput) {
    {
        CTmCharaInput entry(&m_Gl.Window());
        EXPECT_TRUE(Platform::IsTextInputOn());
    }
    EXPECT_FALSE(Platform::IsTextInputOn());
    Commit(L"after");  // nobody listens any more
    // Without a window the entry takes nothing and paints no text line.
    CTmCharaInput none(nullptr);
    EXPECT_FALSE(Platform::IsTextInputOn());
    Commit(L"x");
    none.DrawInput(&m_Tex);
    EXPECT_EQ(none.getString(), L"");
    EXPECT_TRUE(std::all_of(m_Tex.Pixels(), m_Tex.Pixels() + 512 * 256, [](uint32_t p) { return p == 0; }));
}

// The only test that paints the mode letters: what DrawFEP painted last is kept for the whole
// program, so only the first call in a process paints.
TEST_F(TextEntry, ModeLettersShowAlphanumericWithoutAReportedModeAndNoCandidatePage) {
    std::fill(m_Tex.Pixels(), m_Tex.Pixels() + 512 * 256, 0x80112233u);
    CTmCharaInput entry(&m_Gl.Window());
    entry.DrawCandidacy(&m_Tex);  // the platform gives no candidate list: nothing
    EXPECT_TRUE(std::all_of(m_Tex.Pixels(), m_Tex.Pixels() + 512 * 256, [](uint32_t p) { return p == 0x80112233u; }));
    entry.DrawFEP(&m_Tex);
    const Strip s(m_Tex);
    const int w = Width(L"英数");
    EXPECT_GT(s.Count(WHITE, 0, w), 40);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x) {
            const uint32_t p = s.At(x, y);
            if (y < 40) ASSERT_TRUE(p == 0u || (p == WHITE && x < w && y < 16)) << x << "," << y;
            else ASSERT_EQ(p, 0x80112233u) << x << "," << y;
        }
    // Unchanged letters are not painted again.
    std::fill(m_Tex.Pixels(), m_Tex.Pixels() + 512 * 256, 0u);
    entry.DrawFEP(&m_Tex);
    EXPECT_EQ(s.Count(WHITE, 0, 512), 0);
}

TEST(TextEntryModes, LettersForEachConversionAndSentenceMode) {
    struct Case {
        bool open;
        uint32_t conversion, sentence;
        const wchar_t* text;
    } cases[] = {
        {false, IME_CMODE_NATIVE, 0, L"英数"},
        {true, IME_CMODE_NOCONVERSION | IME_CMODE_NATIVE, 0, L"英数"},
        {true, IME_CMODE_ROMAN | IME_CMODE_FULLSHAPE | IME_CMODE_NATIVE, IME_SMODE_PHRASEPREDICT, L"Ｒ全ひ連"},
        {true, IME_CMODE_FULLSHAPE | IME_CMODE_KATAKANA | IME_CMODE_NATIVE, IME_SMODE_PLAURALCLAUSE, L"全カ複"},
        {true, 0, IME_SMODE_SINGLECONVERT, L"半英単"},
        {true, IME_CMODE_NATIVE, IME_SMODE_AUTOMATIC, L"半ひ自"},
        {true, IME_CMODE_NATIVE, 0, L"半ひ"},
    };
    for (const Case& c : cases) EXPECT_EQ(CTmCharaInput::ModeText(c.open, c.conversion, c.sentence), c.text);
}

TEST(TextEntryCandidates, ThePageEndIsAfterTheLastCandidateOfTheSelectionsPage) {
    struct Case {
        int count, pageSize, selection, pageStart, end;
    } cases[] = {
        {20, 9, 0, 0, 9}, {20, 9, 10, 0, 18}, {20, 9, 19, 0, 20}, {18, 9, 17, 0, 18},
        {5, 9, 2, 0, 5},  {20, 9, 3, 9, 18},  {4, 0, 1, 0, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exAflFep::CandidatePageEnd(c.count, c.pageSize, c.selection, c.pageStart), c.end)
            << c.count << " " << c.pageSize << " " << c.selection << " " << c.pageStart;
}

TEST(SystemTeardown, DeletesTheTextEntryAndTheMoireEffectWhenTheirHoldersAreSet) {
    TestSupport::GlContext gl;
    REQUIRE_GL(gl);
    Vok::g_pCharaInput = new CTmCharaInput(&gl.Window());
    Vok::MoireSettings settings;
    Vok::g_pMoireScreensaver = new Vok::CMoireScreensaver(nullptr, settings);
    EXPECT_TRUE(Platform::IsTextInputOn());
    Vok::SystemOffer::Destroy();
    EXPECT_EQ(Vok::g_pCharaInput, nullptr);
    EXPECT_EQ(Vok::g_pMoireScreensaver, nullptr);
    EXPECT_FALSE(Platform::IsTextInputOn());
}
