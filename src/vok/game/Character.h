#pragma once
// The walking sprite of an actor on the field: a 4x4 sheet of 32-pixel cells, one row per
// direction (frame 0 standing, frames 1 to 3 walking), animated by a one-element animation.
#include <cstdint>

#include "vok/gene/Animation.h"
#include "vok/utile/Point.h"

namespace Vok {

// Directions, also the sheet rows: 0 east, 1 west, 2 south, 3 north.
enum CharacterDirection {
    CHARACTER_DIRECTION_EAST = 0,
    CHARACTER_DIRECTION_WEST = 1,
    CHARACTER_DIRECTION_SOUTH = 2,
    CHARACTER_DIRECTION_NORTH = 3,
    CHARACTER_DIRECTION_MAX = 4,
};

class Character {
public:
    static constexpr int CELL_SIZE = 32;  // a cell of the sheet, also a tile of the field

    // A character of the actor index drawing from the texture slot, at (0, 0) facing east.
    Character(int32_t index, int32_t texIdx);
    virtual ~Character();
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

    // One frame: counts the move down (the standing frame returns as it ends), then updates
    // the animation.
    virtual void Proc();
    // Draws the animation.
    virtual void Draw();

    // One tile in a direction (16 frames at 2 pixels). False while a move is running.
    bool MoveDirection(int32_t direction);
    // A straight move by a pixel distance along x when dx is not 0, else along y, at 2 pixels a
    // frame. False while a move is running.
    bool MoveBy(int32_t dx, int32_t dy);
    // MoveBy toward the point from the current position.
    bool MoveTo(int32_t x, int32_t y);

    // The centre of the current drawing rectangle; (0, 0) without an animation.
    Point GetCenter() const;

    int32_t GetIndex() const { return m_Index; }
    int32_t GetDirection() const { return m_Direction; }
    void SetDirection(int32_t direction) { m_Direction = direction; }
    int32_t GetMoveFrame() const { return m_MoveFrame; }
    Animation* GetAnimation() { return m_pAnimation; }
    const Animation* GetAnimation() const { return m_pAnimation; }

private:
    int32_t m_Index;
    Animation* m_pAnimation;
    int32_t m_Direction;
    int32_t m_MoveFrame;  // frames until the current move ends; 0 when standing
};

}  // namespace Vok
