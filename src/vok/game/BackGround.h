#pragma once
// The game scene's text animations: added one at a time, updated and drawn every frame in the
// order they were added; an animation whose elements have all expired is dropped.
#include <deque>

#include "vok/game/FontAnimation.h"

namespace Vok {

class BackGround {
public:
    // Makes the one instance (empty); nothing when it exists.
    static void Create();
    // The instance; the fatal report without one.
    static BackGround& Get();
    static bool Exists();
    // Deletes the instance; nothing when there is none.
    static void Destroy();

    // Builds a text animation from the prototype and the parameters and appends it.
    void Add(const GeneAnimation& prototype, const FontAnimation::InitParam& initParam);
    // One frame of every animation; one left without elements is removed in the same update.
    void Update();
    void Draw();

    std::deque<FontAnimation> m_arrFontAnimation;

private:
    BackGround() = default;
};

}  // namespace Vok
