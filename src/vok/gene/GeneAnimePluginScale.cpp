/*
 * Changes an element's scale by the current speed before accelerating; the first frame uses the
 * initial speed.
 */
#include "vok/gene/GeneAnimePluginScale.h"

#include "vok/system/AssertReport.h"

namespace Vok {

bool GeneAnimePluginScale::Update(GeneDrawInfo& ref) {
    if (static_cast<uint32_t>(type) > static_cast<uint32_t>(TYPE_MAX)) VOK_FAIL();
    if (type == 1) {
        ref.scale += speed;
        speed += accel;
    }
    return true;
}

}  // namespace Vok
