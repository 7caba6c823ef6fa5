/*
 * Types a text into lines, holds it, and erases it line by line over a frame drawn by an Icon.
 * SetMessage fills m_RestMessage, Proc moves it character by character into m_arrDispLine, and the
 * text drawing reads those lines. Typing turns into waiting and erasing into hidden on their own;
 * other state changes come through SetState or Reset. One frame counter times the flash, the
 * cursor and the caption, and it stands still unless the icon is in its show state.
 */
#include "vok/game/MessageWindow.h"

#include <algorithm>
#include <cmath>

#include "vok/graphics/Draw2D.h"
#include "vok/graphics/FontTable.h"
#include "vok/graphics/ImageFont.h"
#include "vok/system/AssertReport.h"
#include "vok/system/Audio.h"
#include "vok/system/TextureManager.h"

namespace Vok {

namespace {

constexpr int FRAME_PART = 32;
constexpr wchar_t SIZE_CHAR = 0x3042;      // the character glyph sizes are measured by
constexpr wchar_t CAPTION_MARK = 0x25C7;   // ◇
constexpr wchar_t CAPTION_MORE = 0x2026;   // …
constexpr wchar_t CAPTION_BLACK = 0x25CF;  // ●
constexpr wchar_t CAPTION_WHITE = 0x25CB;  // ○
constexpr size_t CAPTION_NAME_MAX = 4;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t UNDERLINE_COLOR = 0x80FFFFFFu;
constexpr uint32_t PORTRAIT_BACK = 0xFFDDCCBBu;
constexpr uint32_t PORTRAIT_LINE = 0xFF998877u;
constexpr int CURSOR_W = 8;
constexpr int FLASH_FADE = 24;  // alpha lost per frame after a character's first

int LineHeight() { return ImageFont::GetGlyph(MessageWindow::TEXT_FONT_TYPE, SIZE_CHAR).h; }

void Quad(int x, int y, int w, int h, uint32_t color) {
    Draw2D::FillRectRot(x, y, w, h, 0, 0, 0.0f, color, color, color, color);
}

// Needs an alpha of 0 to 255: higher bits are shifted out, so 256 would give 0.
uint32_t WhiteWithAlpha(int alpha) { return static_cast<uint32_t>(alpha) << 24 | 0xFFFFFFu; }

}  // namespace

MessageWindow::MessageWindow()
    : m_State(MESSAGE_WINDOW_STATE_HIDE),
      m_pIcon(new Icon),
      m_DispCount(0),
      m_FrameCount(0),
      m_EraseCount(-1),
      m_FontType(TEXT_FONT_TYPE),
      m_Row(0),
      m_Column(0),
      m_ReadyFlag(true) {
    m_pIcon->SetPartRect(FRAME_PART, FRAME_PART, FRAME_PART, FRAME_PART);
    m_pIcon->Open();
    SetDispStringInfo(TEXT_FONT_TYPE, 0, 0);
}

MessageWindow::~MessageWindow() = default;

void MessageWindow::SetMessage(const std::wstring& text) {
    m_Message = text;
    m_RestMessage = text;
    m_arrDispLine.clear();
    // Typing appends to the last line, so one must exist: with none, ProcPart_Disp leaves the
    // remaining text as it is and never reaches waiting.
    m_arrDispLine.emplace_back();
    ResetCounters();
    m_ReadyFlag = true;
    VOK_ASSERT(m_pIcon);
    m_pIcon->Open();
}

// Added while waiting, the line stays untyped until the state is set to typing again, since only
// that state moves the remaining text.
void MessageWindow::AddMessageLine(const std::wstring& line) {
    m_Message += L'\n';
    m_Message += line;
    m_RestMessage += L'\n';
    m_RestMessage += line;
}

void MessageWindow::SetDispStringInfo(int32_t fontType, uint8_t rows, uint8_t columns) {
    VOK_ASSERT(fontType>=0 && fontType<FONT_TYPE_MAX);
    VOK_ASSERT(m_pIcon);
    m_FontType = fontType;
    m_Row = rows;
    m_Column = columns;
    const FontGlyph& g = ImageFont::GetGlyph(fontType, SIZE_CHAR);
    const int w0 = ImageFont::GetGlyph(0, SIZE_CHAR).w;
    const int w = columns * (g.w + 4) + 8 * w0 + 8;
    const int h = rows * (g.h + 4);
    // The right and bottom edges are fixed, so the frame grows to the left and upward. Three rows
    // of glyph height 16 give h 60: y 391 and height 66 end at 457.
    m_pIcon->SetX(FRAME_RIGHT - w);
    m_pIcon->SetY(FRAME_BOTTOM - 6 - h);
    m_pIcon->SetW(w);
    m_pIcon->SetH(h + 6);
}

void MessageWindow::SetSelectString(const std::wstring& name) {
    // Index 0 is reserved for the mark, which DrawPart_EffectWait overwrites to make it blink.
    m_SelectString.assign(1, CAPTION_MARK);
    m_SelectString += name.substr(0, CAPTION_NAME_MAX);
    if (name.size() > CAPTION_NAME_MAX) m_SelectString += CAPTION_MORE;
}

int32_t MessageWindow::GetDispCharCount() const {
    size_t n = 0;
    for (const std::wstring& line : m_arrDispLine) n += line.size();
    return static_cast<int32_t>(n);
}

void MessageWindow::ResetCounters() {
    m_DispCount = 0;
    m_FrameCount = 0;
    m_EraseCount = -1;
}

void MessageWindow::Reset() {
    m_State = MESSAGE_WINDOW_STATE_HIDE;
    ResetCounters();
    m_ReadyFlag = true;
}

int MessageWindow::CursorAlpha(int32_t frameCount) {
    // 64 bits keep 7 x count from overflowing, and 840 keeps p from going negative for counts down
    // to -120. Count 34 gives p 358 and alpha 138; count 35 wraps to p 5 and alpha 254.
    const int64_t p = (int64_t{7} * frameCount + 840) % 360;
    return static_cast<int>(255.0f * std::cos(static_cast<float>(p) / 360.0f));
}

// Adds the same widths as the pen in DrawPart_Text, so the underline and the cursor line up with
// the typed text.
int MessageWindow::LineWidth(const std::wstring& line) {
    int w = 0;
    for (wchar_t ch : line)
        if (ch != L'\n') w += ImageFont::GetGlyph(TEXT_FONT_TYPE, ch).w;
    return w;
}

// ---- update ---------------------------------------------------------------------------------

void MessageWindow::Proc() {
    VOK_ASSERT(m_pIcon);
    m_pIcon->Proc();
    if (m_pIcon->GetState() != ICON_STATE_SHOW) return;
    if (m_State == MESSAGE_WINDOW_STATE_DISP) {
        ProcPart_Disp();
    } else if (m_State == MESSAGE_WINDOW_STATE_ERASE) {
        ProcPart_Erase();
    }
    if (!m_arrDispLine.empty()) ++m_FrameCount;
}

void MessageWindow::ProcPart_Disp() {
    if (!m_RestMessage.empty()) {
        ++m_DispCount;
        // The first character comes on the third step; a line break takes an interval and a sound
        // like any other character.
        if (m_DispCount % TYPE_INTERVAL == 0) {
            Audio().Play(SE_TYPE);
            if (!m_arrDispLine.empty()) {
                const wchar_t ch = m_RestMessage[0];
                m_arrDispLine.back() += ch;
                m_RestMessage.erase(0, 1);
                if (ch == L'\n') m_arrDispLine.emplace_back();
            }
        }
    }
    // Tested after the typing, so the last character and the change to waiting fall in the same
    // frame, and an empty text goes to waiting at once.
    if (m_RestMessage.empty()) {
        m_State = MESSAGE_WINDOW_STATE_WAIT;
        ResetCounters();
        m_ReadyFlag = true;
    }
}

void MessageWindow::ProcPart_Erase() {
    if (GetDispCharCount() == 0) {
        m_State = MESSAGE_WINDOW_STATE_HIDE;
        ResetCounters();
        m_ReadyFlag = true;
        return;
    }
    // Starting from -1, the count reaches 10 on the twelfth step, which removes the last line;
    // each further line goes 10 steps later. The test for 0 keeps the second step from removing
    // one.
    if (m_EraseCount != 0 && m_EraseCount % ERASE_INTERVAL == 0) {
        Audio().Play(SE_TYPE);
        m_arrDispLine.pop_back();
    }
    ++m_EraseCount;
}

// ---- drawing --------------------------------------------------------------------------------

void MessageWindow::Draw() {
    VOK_ASSERT(m_pIcon);
    if (m_State == MESSAGE_WINDOW_STATE_HIDE) return;
    if (m_State == MESSAGE_WINDOW_STATE_DECIDE && m_pIcon->GetState() != ICON_STATE_CLOSE) return;
    // Back to front: portrait, frame, text, then the effect of the state, which must come last for
    // the flash to cover its glyph.
    DrawPart_Actor();
    m_pIcon->Draw();
    DrawPart_Text();
    switch (m_State) {
        case MESSAGE_WINDOW_STATE_DISP: DrawPart_EffectDisp(); break;
        case MESSAGE_WINDOW_STATE_ERASE: DrawPart_EffectErase(); break;
        case MESSAGE_WINDOW_STATE_WAIT: DrawPart_EffectWait(); break;
        case MESSAGE_WINDOW_STATE_HIDE:
        case MESSAGE_WINDOW_STATE_DECIDE: break;
        default: VOK_FAIL();
    }
}

void MessageWindow::DrawPart_Actor() {
    if (m_ActorInfo.index == 0) return;
    const int n = std::min(m_ActorInfo.mesWindowTextureNum, PORTRAIT_MAX);
    if (n < 1) return;
    const int x = m_pIcon->GetX(), y = m_pIcon->GetY(), h = m_pIcon->GetH();
    const int px = m_ActorInfo.mesWindowPartsCoord[0], py = m_ActorInfo.mesWindowPartsCoord[1];
    const int pw = m_ActorInfo.mesWindowPartsCoord[2], ph = m_ActorInfo.mesWindowPartsCoord[3];
    Draw2D::Begin(nullptr, 1);
    Quad(x - pw, y + h - ph, pw, ph, PORTRAIT_BACK);
    Draw2D::SetColor(PORTRAIT_LINE);
    Draw2D::DrawBox(x - pw, y + h - ph, pw, ph, 1);
    Draw2D::End();
    for (int i = 0; i < n; ++i) {
        // Actor 3 uses slots 109 and 110. Both images go to the same place, the second over the
        // first.
        const int64_t slot = PORTRAIT_TEXTURE_BASE + int64_t{4} * m_ActorInfo.index + i;
        if (slot < 0 || slot >= MAX_TEXTURE_NUM) continue;  // no such slot: nothing loaded there
        Platform::Texture* tex = TextureManager::Get().GetTexture(static_cast<int>(slot));
        if (!tex) continue;
        Draw2D::Begin(tex, 1);
        Draw2D::SetColor(WHITE);
        Draw2D::BltRect(x - pw - 1, y + h - ph - 1, pw, ph, px, py, pw, ph);
        Draw2D::End();
    }
}

void MessageWindow::DrawPart_Text() {
    const int x = m_pIcon->GetX(), y = m_pIcon->GetY();
    const int lh = LineHeight();
    ImageFont::Begin();
    int row = 0;
    for (const std::wstring& line : m_arrDispLine) {
        int pen = 0;
        for (wchar_t ch : line) {
            if (ch == L'\n') continue;
            ImageFont::SetType(TEXT_FONT_TYPE);
            ImageFont::SetColor(WHITE);
            ImageFont::SetSpacing(TEXT_SPACING);
            const wchar_t one[2] = {ch, L'\0'};
            ImageFont::Draw(x + 4 + pen, y + 4 + (lh + 4) * row, 1.0f, 0.0f, one);
            pen += ImageFont::GetGlyph(TEXT_FONT_TYPE, ch).w;
        }
        ++row;
    }
    ImageFont::End();
}

void MessageWindow::DrawPart_EffectDisp() {
    // The columns only size the frame; a window that no layout was given yet types as well.
    const int x = m_pIcon->GetX(), y = m_pIcon->GetY();
    const int lh = LineHeight();
    Draw2D::Begin(nullptr, 1);
    int64_t k = 0;
    int row = 0;
    for (const std::wstring& line : m_arrDispLine) {
        int pen = 0;
        for (wchar_t ch : line) {
            if (ch != L'\n') {
                const int gw = ImageFont::GetGlyph(TEXT_FONT_TYPE, ch).w;
                // Character k keeps full alpha up to frame count 3k + 1, then loses 24 per frame;
                // d 10 still draws with alpha 15, d 11 no longer.
                const int64_t d = std::max<int64_t>(0, int64_t{m_FrameCount} - 3 * k - 1);
                const int64_t alpha = 255 - FLASH_FADE * d;
                if (alpha >= 1 && alpha <= 255)
                    Quad(x + 4 + pen, y + 4 + (lh + 4) * row, gw, lh, WhiteWithAlpha(static_cast<int>(alpha)));
                pen += gw;
            }
            // Line breaks count too, as each took a typing interval of its own; otherwise the
            // flashes after a break would fade too early.
            ++k;
        }
        ++row;
    }
    const int lastWidth = m_arrDispLine.empty() ? 0 : LineWidth(m_arrDispLine.back());
    // With line height 16 and two lines, the last glyphs end at y + 39 and the underline lies at y
    // + 41.
    Quad(x + 4, y + 1 + (lh + 4) * static_cast<int>(m_arrDispLine.size()), lastWidth, 1, UNDERLINE_COLOR);
    Draw2D::End();
}

void MessageWindow::DrawPart_EffectWait() {
    const int x = m_pIcon->GetX(), y = m_pIcon->GetY(), w = m_pIcon->GetW();
    const int lh = LineHeight();
    const int lines = static_cast<int>(m_arrDispLine.size());
    const int alpha = CursorAlpha(m_FrameCount);
    if (GetDispCharCount() > 0) {
        const int lastWidth = LineWidth(m_arrDispLine.back());
        Draw2D::Begin(nullptr, 1);
        Quad(x + 4 + lastWidth, y + 4 + (lh + 4) * (lines - 1), CURSOR_W, lh, WhiteWithAlpha(alpha));
        Draw2D::End();
    }
    if (m_FrameCount > 30) {
        if (!m_SelectString.empty()) {
            const int phase = (m_FrameCount % 40) / 10;
            // The mark changes every 10 frames: black at counts 40 to 49, white at 50 to 59. The
            // stored caption itself is changed, so GetSelectString returns the mark last drawn.
            m_SelectString[0] = (phase == 0 || phase == 2) ? CAPTION_BLACK : CAPTION_WHITE;
        }
        ImageFont::Begin();
        ImageFont::SetType(CAPTION_FONT_TYPE);
        // The width measured below depends on the spacing, which DrawPart_Text leaves at 4; it has
        // to be set first for the caption to end 15 pixels inside the frame.
        ImageFont::SetSpacing(0);
        ImageFont::SetColor(WhiteWithAlpha(alpha));
        const int t = ImageFont::GetStringWidth(CAPTION_FONT_TYPE, m_SelectString.c_str());
        ImageFont::Draw(x + w - t - 15, y + (lines - 1) * (lh + 4) + lh - 9, 1.0f, 0.0f, m_SelectString.c_str());
        ImageFont::End();
    }
}

void MessageWindow::DrawPart_EffectErase() {
    const int x = m_pIcon->GetX(), y = m_pIcon->GetY(), w = m_pIcon->GetW();
    const int lh = LineHeight();
    // The 10 has to match ERASE_INTERVAL, so that the band grows by one line height per erased
    // line. Its lower edge stays put: with lh 16, count 5 gives c 8 and top y + 4.
    const int c = static_cast<int>(static_cast<float>(m_EraseCount) / 10.0f * static_cast<float>(lh));
    const int top = y + lh - c - 4;
    Draw2D::Begin(nullptr, 1);
    Draw2D::FillRectRot(x + 4, top, w - 8, c, 0, 0, 0.0f, 0x80000000u, 0x80000000u, 0xFF000000u, 0xFF000000u);
    Quad(x + 4, top, w - 8, 1, WHITE);
    Quad(x + 4, top + 10, w - 8, 1, WHITE);
    Draw2D::End();
}

}  // namespace Vok
