/*
 * Animates a window panel and draws it as a nine-slice frame. Proc runs the state's step and then
 * advances the frame count; Draw turns that same count into a clip height while the panel opens or
 * closes. Titled and untitled frames share the slice sizes, corners and sides, and differ in the
 * top edge, which a title splits into three pieces. The quads need an open Draw2D batch with the
 * window image bound, so each drawing path begins one, sets the colour, queues the quads and ends
 * it.
 */
#include "vok/graphics/Icon.h"

#include <cstdint>

#include "vok/graphics/Draw2D.h"
#include "vok/graphics/ImageFont.h"
#include "vok/system/AssertReport.h"
#include "vok/system/TextureManager.h"

namespace Vok {
namespace {

constexpr int32_t OPEN_SPEED = 30;  // pixels a frame
constexpr int SCREEN_W = 640;
constexpr int SCREEN_H = 480;
// The edge and centre strips: 16 pixels of the part, 7 in from its left or top.
constexpr int STRIP_OFFSET = 7;
constexpr int STRIP_SIZE = 16;

// The distance opened or closed so far (kept in range for any frame count).
int32_t Covered(int32_t frameCount) {
    // Formed in 64 bits because a frame count above 71582788 times 30 no longer fits in 32.
    const int64_t v = int64_t{OPEN_SPEED} * frameCount;
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
}

// Slice thicknesses on the screen; the corners use them as source sizes too, so they are copied
// unscaled.
struct Slices {
    int left, right, top, bottom;
};

// Each axis is decided separately. A part of 48 in a panel of 200 gives slices of 24 and 24 and a
// middle of 152 to stretch. A panel no larger than the part is halved itself, 33 giving 16 and 17,
// so the two slices meet and no middle remains.
Slices SlicesFor(int w, int h, int pw, int ph) {
    Slices s;
    if (pw < w) {
        s.left = s.right = pw / 2;
    } else {
        s.left = w / 2;
        s.right = w - s.left;
    }
    if (ph < h) {
        s.top = s.bottom = ph / 2;
    } else {
        s.top = h / 2;
        s.bottom = h - s.top;
    }
    return s;
}

void DrawCorners(int x, int y, int w, int h, int px, int py, int pw, int ph, const Slices& s) {
    Draw2D::BltRect(x, y, s.left, s.top, px, py, s.left, s.top);
    Draw2D::BltRect(x + w - s.right, y, s.right, s.top, px + pw - s.left, py, s.right, s.top);
    Draw2D::BltRect(x, y + h - s.bottom, s.left, s.bottom, px, py + ph - s.top, s.left, s.bottom);
    Draw2D::BltRect(x + w - s.right, y + h - s.bottom, s.right, s.bottom, px + pw - s.left, py + ph - s.top, s.right,
                    s.bottom);
}

// The edges but the top one, and the centre.
void DrawSides(int x, int y, int w, int h, int px, int py, int pw, int ph, const Slices& s) {
    // A strip is drawn only along an axis that has a middle to fill; the centre needs one on both.
    if (pw < w) {
        Draw2D::BltRect(x + s.left, y + h - s.bottom, w - s.left - s.right, s.bottom, px + STRIP_OFFSET,
                        py + ph - s.top, STRIP_SIZE, s.bottom);
    }
    if (ph < h) {
        Draw2D::BltRect(x, y + s.top, s.left, h - s.top - s.bottom, px, py + STRIP_OFFSET, s.left, STRIP_SIZE);
        Draw2D::BltRect(x + w - s.right, y + s.top, s.right, h - s.top - s.bottom, px + pw - s.left, py + STRIP_OFFSET,
                        s.right, STRIP_SIZE);
    }
    if (pw < w && ph < h) {
        Draw2D::BltRect(x + s.left, y + s.top, w - s.left - s.right, h - s.top - s.bottom, px + STRIP_OFFSET,
                        py + STRIP_OFFSET, STRIP_SIZE, STRIP_SIZE);
    }
}

}  // namespace

Icon::Icon()
    : m_Title{},
      m_State(ICON_STATE_HIDE),
      m_FrameCount(0),
      m_Color(0xFFFFFFFFu),
      m_X(0),
      m_Y(0),
      m_W(0),
      m_H(0),
      m_PartX(0),
      m_PartY(0),
      m_PartW(0),
      m_PartH(0) {}

void Icon::SetTitle(const std::wstring& title) {
    size_t n = 0;
    // The n + 1 test keeps room for the terminator; a zero inside the string ends the title early.
    for (; n < title.size() && n + 1 < TITLE_MAX && title[n] != L'\0'; ++n) m_Title[n] = title[n];
    m_Title[n] = L'\0';
}

void Icon::SetW(int32_t w) {
    VOK_ASSERT(w>=0);
    m_W = w;
}

void Icon::SetH(int32_t h) {
    VOK_ASSERT(h>=0);
    m_H = h;
}

void Icon::Proc() {
    switch (m_State) {
        case ICON_STATE_OPEN: OpenProc(); break;
        case ICON_STATE_SHOW: ShowProc(); break;
        case ICON_STATE_CLOSE: CloseProc(); break;
        case ICON_STATE_CLOSED:
            m_State = ICON_STATE_HIDE;
            m_FrameCount = 0;
            break;
        default: break;
    }
    // Tested after the switch: the Proc that reaches CLOSED leaves the count alone, so the
    // following Draw still uses the value that ended the closing.
    if (m_State != ICON_STATE_HIDE && m_State != ICON_STATE_CLOSED) ++m_FrameCount;
}

void Icon::OpenProc() {
    // The width sets the duration although the height is what unrolls. At width 300, count 10
    // gives 300, which is not greater, so count 11 ends the opening, on the twelfth Proc after
    // Open.
    if (Covered(m_FrameCount) > m_W) m_State = ICON_STATE_SHOW;
}

void Icon::CloseProc() {
    if (Covered(m_FrameCount) > m_W) m_State = ICON_STATE_CLOSED;
}

void Icon::Draw() {
    switch (m_State) {
        case ICON_STATE_OPEN: OpenDraw(); break;
        case ICON_STATE_SHOW: ShowDraw(); break;
        case ICON_STATE_CLOSE:
        case ICON_STATE_CLOSED: CloseDraw(); break;
        default: break;
    }
    Draw2D::SetClip(0, 0, SCREEN_W, SCREEN_H);
}

void Icon::OpenDraw() {
    Draw2D::SetClip(m_X, m_Y, m_W, Covered(m_FrameCount));
    DrawFrame();
}

void Icon::ShowDraw() { DrawFrame(); }

void Icon::CloseDraw() {
    Draw2D::SetClip(m_X, m_Y, m_W, static_cast<int>(int64_t{m_H} - Covered(m_FrameCount)));
    DrawFrame();
}

void Icon::DrawFrame() {
    const uint32_t color = m_Color | 0xFF000000u;
    if (m_Title[0] == L'\0') {
        Draw2D::Begin(TextureManager::Get().GetTexture(TEXTURE_IDX), 1);
        // Must follow Begin, whose reset restores the default colour.
        Draw2D::SetColor(color);
        DrawWindowFrame(m_X, m_Y, m_W, m_H, m_PartX, m_PartY, m_PartW, m_PartH);
        Draw2D::End();
        return;
    }
    DrawWindowFrameWithTitle(m_Title, m_X, m_Y, m_W, m_H, m_PartX, m_PartY, m_PartW, m_PartH, color, color);
}

void Icon::DrawWindowFrame(int x, int y, int w, int h, int px, int py, int pw, int ph) {
    const Slices s = SlicesFor(w, h, pw, ph);
    DrawCorners(x, y, w, h, px, py, pw, ph, s);
    if (pw < w) {
        Draw2D::BltRect(x + s.left, y, w - s.left - s.right, s.top, px + STRIP_OFFSET, py, STRIP_SIZE, s.top);
    }
    DrawSides(x, y, w, h, px, py, pw, ph, s);
}

void Icon::DrawWindowFrameWithTitle(const wchar_t* title, int x, int y, int w, int h, int px, int py, int pw, int ph,
                                    uint32_t frameColor, uint32_t textColor) {
    if (title == nullptr || title[0] == L'\0') return;
    ImageFont::SetType(TITLE_FONT_TYPE);
    const int t = ImageFont::GetStringWidth(TITLE_FONT_TYPE, title);
    // Leaves before any batch is begun, so neither frame nor text is drawn.
    if (t > w) return;

    const Slices s = SlicesFor(w, h, pw, ph);
    const int middle = w - s.left - s.right;
    // Centres the title: middle 152 and title 100 give 26 on each side. A title wider than the
    // middle makes this negative; the two side bars are then culled and the text runs over the
    // corners.
    const int side = (middle - t) / 2;
    Draw2D::Begin(TextureManager::Get().GetTexture(TEXTURE_IDX), 1);
    Draw2D::SetColor(frameColor);
    DrawCorners(x, y, w, h, px, py, pw, ph, s);
    DrawSides(x, y, w, h, px, py, pw, ph, s);
    if (pw < w) {
        Draw2D::BltRect(x + s.left, y, side, s.top, px + STRIP_OFFSET, py, STRIP_SIZE, s.top);
        Draw2D::BltRect(x + w - s.right - side, y, side, s.top, px + STRIP_OFFSET, py, STRIP_SIZE, s.top);
        // Behind the title the source is the part's centre strip instead of its top edge, so the
        // border breaks there.
        Draw2D::BltRect(x + s.left + side, y, t, s.top, px + STRIP_OFFSET, py + STRIP_OFFSET, STRIP_SIZE, STRIP_SIZE);
    }
    Draw2D::End();

    // The frame is already submitted, so the text lands on top of it.
    ImageFont::Begin();
    ImageFont::SetColor(textColor);
    ImageFont::Draw(x + s.left + side, y - 2, 1.0f, 0.0f, title);
    ImageFont::End();
}

}  // namespace Vok
