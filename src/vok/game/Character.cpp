/*
 * Walks a sprite in straight lines by queueing movement and image entries on an animation it owns.
 * MoveTo reduces to MoveBy, and MoveBy and MoveDirection both set m_MoveFrame, which refuses
 * further moves until Proc has counted it down to 0. Proc must therefore run once per frame, and
 * it also brings back the standing image when the walk ends.
 */
#include "vok/game/Character.h"

#include <cstdlib>

#include "vok/system/AssertReport.h"

namespace Vok {
namespace {

constexpr float WALK_SPEED = 2.0f;
// Frames to cross one cell at WALK_SPEED: 32 / 2 = 16. The divisor repeats the speed, as does the
// halving in MoveBy, so the three must change together.
constexpr int32_t STEP_FRAMES = Character::CELL_SIZE / 2;

}  // namespace

Character::Character(int32_t index, int32_t texIdx)
    : m_Index(index), m_pAnimation(nullptr), m_Direction(CHARACTER_DIRECTION_EAST), m_MoveFrame(0) {
    GeneDrawInfo info;
    for (int row = 0; row < 4; ++row) {
        std::vector<int32_t> pattern;
        for (int col = 0; col < 4; ++col) {
            // Indexes srcRectList, which is filled in the same order: row 2, column 1 gives 9, the
            // rectangle at (32, 64).
            pattern.push_back(row * 4 + col);
            info.srcRectList.push_back({col * CELL_SIZE, row * CELL_SIZE, CELL_SIZE, CELL_SIZE});
        }
        info.pattern.push_back(pattern);
    }
    info.w = CELL_SIZE;
    info.h = CELL_SIZE;
    info.texIdx = texIdx;
    m_pAnimation = new Animation(GeneAnimation(info, 8));
    m_pAnimation->AddMove(0, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    m_pAnimation->AddImage(0, 0.0f, 0.1f, 1, 0);
}

Character::~Character() { delete m_pAnimation; }

bool Character::MoveDirection(int32_t direction) {
    if (m_MoveFrame != 0) return false;
    float vx = 0.0f, vy = 0.0f;
    switch (direction) {
        case CHARACTER_DIRECTION_EAST: vx = WALK_SPEED; break;
        case CHARACTER_DIRECTION_WEST: vx = -WALK_SPEED; break;
        case CHARACTER_DIRECTION_SOUTH: vy = WALK_SPEED; break;
        case CHARACTER_DIRECTION_NORTH: vy = -WALK_SPEED; break;
        default: VOK_FAIL();
    }
    m_Direction = direction;
    m_pAnimation->AddMove(1, vx, vy, 0.0f, 0.0f, STEP_FRAMES);
    m_pAnimation->AddImage(direction, 1.0f, 0.2f, STEP_FRAMES, 1);
    m_MoveFrame = STEP_FRAMES;
    return true;
}

bool Character::MoveBy(int32_t dx, int32_t dy) {
    if (m_MoveFrame != 0) return false;
    int32_t frames = 0;
    if (dx != 0 || dy != 0) {
        const bool alongX = dx != 0;
        const int64_t d = alongX ? dx : dy;
        // Taken in 64 bits because the absolute value of the lowest int32_t does not fit in 32.
        const int64_t dist = std::llabs(d);
        const float sign = d > 0 ? 1.0f : -1.0f;
        // 2 pixels a frame; an odd distance walks its last frame at 1 pixel, so every move ends
        // and reaches its target (a move entry of life 0 would never end).
        frames = static_cast<int32_t>((dist + 1) / 2);
        auto addMove = [&](float speed, int32_t life) {
            m_pAnimation->AddMove(1, alongX ? sign * speed : 0.0f, alongX ? 0.0f : sign * speed, 0.0f, 0.0f, life);
        };
        if (dist % 2 == 0) {
            addMove(WALK_SPEED, frames);
        } else {
            // Two half-speed entries overlap, the second one frame shorter. For 5 pixels, frames
            // is 3 and the steps are 2, 2 and 1; for 1 pixel the second entry would have life 0,
            // so it is left out.
            addMove(WALK_SPEED / 2, frames);
            if (frames > 1) addMove(WALK_SPEED / 2, frames - 1);
        }
        if (alongX) m_Direction = d > 0 ? CHARACTER_DIRECTION_EAST : CHARACTER_DIRECTION_WEST;
        else m_Direction = d > 0 ? CHARACTER_DIRECTION_SOUTH : CHARACTER_DIRECTION_NORTH;
    }
    m_pAnimation->AddImage(m_Direction, 1.0f, 0.2f, frames, 1);
    m_MoveFrame = frames;
    return true;
}

bool Character::MoveTo(int32_t x, int32_t y) {
    const GeneDrawInfo& d = m_pAnimation->GetDrawInfo();
    // Subtracting as unsigned wraps around, where a signed subtraction of far apart positions
    // would be undefined behaviour.
    auto distance = [](int32_t to, int32_t from) {
        return static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
    };
    // One call covers one axis only: from (0, 0) to (64, 32) it walks to (64, 0), and a second
    // call after that move ends covers the remaining 32 pixels down.
    return MoveBy(distance(x, d.x), distance(y, d.y));
}

void Character::Proc() {
    if (m_MoveFrame > 0) {
        --m_MoveFrame;
        if (m_MoveFrame == 0) {
            // The walk of a longer move would otherwise run on to the end of its cycle and leave
            // the character in mid-stride: the move's frames end with the move.
            for (auto& gene : m_pAnimation->m_arrGene) gene.m_arrImagePlugin.clear();
            // Uses the direction held now, so a SetDirection during the walk decides which way the
            // character stands. Only image entries were cleared; the movement entries stay for the
            // Update below.
            m_pAnimation->AddImage(m_Direction, 0.0f, 0.1f, 0, 1);
        }
    }
    m_pAnimation->Update();
}

void Character::Draw() { m_pAnimation->Draw(); }

Point Character::GetCenter() const {
    if (!m_pAnimation) return Point{0, 0};
    const GeneDrawInfo& d = m_pAnimation->GetDrawInfo();
    return Point{d.x + d.w / 2, d.y + d.h / 2};
}

}  // namespace Vok
