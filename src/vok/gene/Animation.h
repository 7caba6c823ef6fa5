#pragma once
// A group of animated elements updated and drawn together, optionally through a field camera.
#include <cstdint>
#include <deque>

#include "vok/gene/GeneAnimation.h"
#include "vok/utile/Point.h"

namespace Vok {

class Camera2D;

class Animation {
public:
    // An animation holding one copy of gene.
    explicit Animation(const GeneAnimation& gene);
    virtual ~Animation() = default;
    Animation(const Animation&) = default;
    Animation& operator=(const Animation&) = default;

    // One frame of every element: an element whose life is over (and that is not kept) is
    // removed; the others age by one and, once their age has reached their delay, run their
    // plugin lists in the order Move, Scale, Rot, Color, Image.
    void Update();
    // Draws every element, binding a texture once per run of elements with the same slot; the
    // camera of the 2-D drawing is cleared afterwards.
    void Draw();

    // Places every element at the point (absolute).
    void SetPos(Point pos);
    // Appends a plugin to the list of its kind of every element.
    void AddMove(int32_t type, float speedX, float speedY, float accelX, float accelY, int32_t life);
    void AddImage(int32_t type, float pos, float speed, int32_t limit, int32_t mode);

    // The draw state of the first element; a default draw state when there is none.
    const GeneDrawInfo& GetDrawInfo() const;

    std::deque<GeneAnimation> m_arrGene;
    Camera2D* m_pCamera = nullptr;  // not owned; null draws in screen coordinates

protected:
    // An empty animation, filled by derived types.
    Animation() = default;
};

}  // namespace Vok
