/*
 * Turns the panel's frame counter into a line of text that types out, stays and then fades. The
 * Proc methods play the sounds and move the state on; the Draw methods derive a character count
 * and colour and hand them to DrawString. Typing and fading both work from m_FrameCount, so sound
 * and picture keep the same pace.
 */
#include "vok/game/Caption.h"

#include <algorithm>

#include "vok/graphics/ImageFont.h"
#include "vok/system/Audio.h"
#include "wbt/Easing.h"

namespace Vok {

Caption::Caption() : m_OneDispSpeed(DEFAULT_SPEED) {}

void Caption::SetText(const std::wstring& text) {
    m_Text = text;
    m_State = ICON_STATE_CLOSED;
}

void Caption::SetOneDispSpeed(int32_t speed) { m_OneDispSpeed = speed > 0 ? speed : 1; }

int Caption::CloseAlpha(int32_t count) {
    // Past the last closing frame the clamp holds the easing at its end, where 255 - 255 leaves
    // alpha 0.
    const int t = std::min(count, CLOSE_FRAMES);
    return 255 + Easing::QuartOut(t, 0, -255, CLOSE_FRAMES);
}

void Caption::OpenProc() {
    const int32_t c = m_FrameCount;
    if (c % m_OneDispSpeed == 0) Audio().Play(SE_TYPE);
    // Five characters at speed 4 are all visible from frame 20, and the state changes at frame 21.
    if (int64_t{c} > static_cast<int64_t>(m_Text.size()) * m_OneDispSpeed) m_State = ICON_STATE_SHOW;
}

void Caption::CloseProc() {
    if (m_FrameCount == 1) Audio().Play(SE_CLOSE);
    if (m_FrameCount > CLOSE_FRAMES) m_State = ICON_STATE_CLOSED;
}

void Caption::OpenDraw() {
    const int32_t c = std::max(m_FrameCount, 0);
    DrawString(static_cast<uint32_t>(c / m_OneDispSpeed), 0xFFFFFFFFu);
}

void Caption::ShowDraw() { DrawString(static_cast<uint32_t>(m_Text.size()), 0xFFFFFFFFu); }

void Caption::CloseDraw() {
    const uint32_t alpha = static_cast<uint32_t>(CloseAlpha(m_FrameCount));
    DrawString(static_cast<uint32_t>(m_Text.size()), alpha << 24 | 0xFFFFFFu);
}

void Caption::DrawString(uint32_t count, uint32_t color) {
    ImageFont::Get();
    ImageFont::Begin();
    int pen = 0;
    for (size_t i = 0; i < m_Text.size() && i < count; ++i) {
        const wchar_t ch = m_Text[i];
        // A line break draws nothing but still uses up its typing step, since count runs over text
        // positions.
        if (ch == L'\n') continue;
        ImageFont::SetColor(color);
        ImageFont::SetType(FONT_TYPE);
        ImageFont::SetSpacing(FONT_SPACING);
        const wchar_t one[2] = {ch, L'\0'};
        ImageFont::Draw(m_X + 5 + pen, m_Y, 1.0f, 0.0f, one);
        pen += ImageFont::GetGlyph(FONT_TYPE, ch).w;
    }
    ImageFont::End();
}

}  // namespace Vok
