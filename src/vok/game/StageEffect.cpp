/*
 * Turns the panel's frame count into the alpha of one black quad. The Proc steps play a sound at
 * count 1 and change the state once the count passes the fade's length, while the Draw steps work
 * out the alpha afresh from that same count.
 */
#include "vok/game/StageEffect.h"

#include <algorithm>

#include "vok/graphics/Draw2D.h"
#include "vok/system/Audio.h"
#include "wbt/Easing.h"

namespace Vok {

namespace {
constexpr int SCREEN_W = 640;
constexpr int SCREEN_H = 480;
}  // namespace

int StageEffect::OpenAlpha(int32_t count) {
    const int t = std::min(count, OPEN_FRAMES);
    return Easing::CubicIn(t, 0, 255, OPEN_FRAMES);
}

int StageEffect::CloseAlpha(int32_t count) {
    const int t = std::min(count, CLOSE_FRAMES);
    // The eased part runs from 0 down to -255, so the sum falls from 255 to 0, quickly at first:
    // at count 90 it is already about 16.
    return 255 + Easing::QuartOut(t, 0, -255, CLOSE_FRAMES);
}

void StageEffect::OpenProc() {
    if (m_FrameCount == 1) Audio().Play(SE_OPEN);
    if (m_FrameCount > OPEN_FRAMES) m_State = ICON_STATE_SHOW;
}

void StageEffect::CloseProc() {
    if (m_FrameCount == 1) Audio().Play(SE_CLOSE);
    if (m_FrameCount > CLOSE_FRAMES) m_State = ICON_STATE_CLOSED;
}

void StageEffect::OpenDraw() { DrawCurtain(OpenAlpha(m_FrameCount)); }

void StageEffect::ShowDraw() { DrawCurtain(255); }

void StageEffect::CloseDraw() { DrawCurtain(CloseAlpha(m_FrameCount)); }

void StageEffect::DrawCurtain(int alpha) {
    const uint32_t color = static_cast<uint32_t>(alpha) << 24;
    Draw2D::Begin(nullptr, 1);
    Draw2D::SetColor(color);
    Draw2D::FillRectRot(0, 0, SCREEN_W, SCREEN_H, 0, 0, 0.0f, color, color, color, color);
    Draw2D::End();
}

}  // namespace Vok
