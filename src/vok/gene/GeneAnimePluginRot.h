#pragma once
#include "vok/gene/GeneAnimePlugin.h"

namespace Vok {

// Rotation. Type 1: rot += speed, then speed += accel (radians); types 0, 2 to 4: no change.
// The members are accel, then speed (the reverse of the scale plugin).
struct GeneAnimePluginRot : public GeneAnimePlugin {
    GeneAnimePluginRot() = default;
    GeneAnimePluginRot(int32_t type_, float accel_, float speed_)
        : GeneAnimePlugin(type_), accel(accel_), speed(speed_) {}

    GeneAnimePlugin* Clone() const override { return new GeneAnimePluginRot(*this); }
    bool Update(GeneDrawInfo& ref) override;

    static constexpr int32_t TYPE_MAX = 4;

    float accel = 0.0f;
    float speed = 0.0f;
};

}  // namespace Vok
