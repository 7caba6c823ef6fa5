#pragma once
#include "vok/gene/GeneAnimePlugin.h"

namespace Vok {

// Change of scale. Type 1: scale += speed, then speed += accel; types 0, 2 to 6: no change.
struct GeneAnimePluginScale : public GeneAnimePlugin {
    GeneAnimePluginScale() = default;
    GeneAnimePluginScale(int32_t type_, float speed_, float accel_)
        : GeneAnimePlugin(type_), speed(speed_), accel(accel_) {}

    GeneAnimePlugin* Clone() const override { return new GeneAnimePluginScale(*this); }
    bool Update(GeneDrawInfo& ref) override;

    static constexpr int32_t TYPE_MAX = 6;

    float speed = 0.0f;
    float accel = 0.0f;
};

}  // namespace Vok
