/*
 * Moves an element by its current speed, then accelerates, until the frame counter reaches life.
 */
#include "vok/gene/GeneAnimePluginMove.h"

#include "vok/system/AssertReport.h"

namespace Vok {

bool GeneAnimePluginMove::Update(GeneDrawInfo& ref) {
    // Tested before moving: life 3 gives three moves, and the fourth update returns false.
    if (life != 0 && static_cast<uint32_t>(count) >= static_cast<uint32_t>(life)) return false;
    if (static_cast<uint32_t>(type) > static_cast<uint32_t>(TYPE_MAX)) VOK_FAIL();
    if (type == 1) {
        ref.x = WrapAdd(ref.x, TruncToInt32(speedX));
        ref.y = WrapAdd(ref.y, TruncToInt32(speedY));
        speedX += accelX;
        ++count;
        speedY += accelY;
        return true;
    }
    ++count;
    return true;
}

}  // namespace Vok
