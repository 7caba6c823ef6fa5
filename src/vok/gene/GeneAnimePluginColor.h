#pragma once
#include "vok/gene/GeneAnimePlugin.h"

namespace Vok {

// Colour curves over the element's life. Types 1 to 4: fade in, fade out, in then out, out then
// in (alpha only); 6: flicker (red, green, blue inverted at random); 7: jitter (red, green, blue
// moved by -5 to 4 at random); 0 and 5: no change. A colour curve ends only with its element.
struct GeneAnimePluginColor : public GeneAnimePlugin {
    GeneAnimePluginColor() = default;
    GeneAnimePluginColor(int32_t type_, int32_t param1_, int32_t param2_)
        : GeneAnimePlugin(type_), param1(param1_), param2(param2_) {}

    GeneAnimePlugin* Clone() const override { return new GeneAnimePluginColor(*this); }
    bool Update(GeneDrawInfo& ref) override;

    static constexpr int32_t TYPE_MAX = 7;

    int32_t param1 = 0;
    int32_t param2 = 0;
};

}  // namespace Vok
