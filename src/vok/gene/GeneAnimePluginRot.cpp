/*
 * Turns an element by the current speed before accelerating, so the first frame uses the initial
 * speed.
 */
#include "vok/gene/GeneAnimePluginRot.h"

#include "vok/system/AssertReport.h"

namespace Vok {

bool GeneAnimePluginRot::Update(GeneDrawInfo& ref) {
    if (static_cast<uint32_t>(type) > static_cast<uint32_t>(TYPE_MAX)) VOK_FAIL();
    if (type == 1) {
        ref.rot += speed;
        speed += accel;
    }
    return true;
}

}  // namespace Vok
