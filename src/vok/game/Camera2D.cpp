/*
 * Moves a 2D position along a list of eased moves, driven by one frame counter that all moves
 * share. While playing, each Update applies the moves whose frame range holds the counter, then
 * advances it by one.
 */
#include "vok/game/Camera2D.h"

#include <cstdio>

#include "wbt/Easing.h"

namespace Vok {

Camera2D::Camera2D()
    : m_X(0), m_Y(0), m_ViewX(0), m_ViewY(0), m_ViewWidth(0), m_ViewHeight(0), m_FrameCount(0), m_IsPlay(false) {}

void Camera2D::Update() {
    if (!m_IsPlay) return;
    // Each move sets the position outright instead of adding to it, so where two moves cover the
    // same frame the one added later wins.
    for (const CameraMove& move : m_arrMove) {
        // A move of no length is skipped, so the easing never gets a duration of zero.
        if (move.frames == 0) continue;
        if (m_FrameCount < move.startFrame || m_FrameCount > move.frames) continue;
        const int t = static_cast<int>(m_FrameCount);
        const int d = static_cast<int>(move.frames);
        m_X = Easing::Calc(move.easeType, t, move.startX, move.startX + move.dx, d);
        m_Y = Easing::Calc(move.easeType, t, move.startY, move.startY + move.dy, d);
    }
    ++m_FrameCount;
}

void Camera2D::AddMove(const CameraMove& move) { m_arrMove.push_back(move); }

void Camera2D::ClearMoves() { m_arrMove.clear(); }

void Camera2D::SetRltLeftTopPos(int x, int y) {
    m_X = x;
    m_Y = y;
}

void Camera2D::SetViewRect(int x, int y, int width, int height) {
    m_ViewX = x;
    m_ViewY = y;
    m_ViewWidth = width;
    m_ViewHeight = height;
}

void Camera2D::UnitTest() {
    Camera2D base;
    base.SetViewRect(100, 200, 256, 256);
    Camera2D ref = base;
    ref.m_arrMove = base.m_arrMove;
    ref.SetRltLeftTopPos(50, 50);
    char buffer[1024];
    std::snprintf(buffer, sizeof(buffer), "ref.SetRltLeftTopPos(%d,%d)\n", 50, 50);
    std::fputs(buffer, stderr);
}

}  // namespace Vok
