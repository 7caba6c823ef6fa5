#pragma once
#include "vok/gene/GeneAnimePlugin.h"

namespace Vok {

// Motion. Type 1: linear motion with acceleration (the fractional part of a speed is dropped in
// every frame); types 0 and 2 to 22: a frame counter. A life of 0 is endless.
struct GeneAnimePluginMove : public GeneAnimePlugin {
    GeneAnimePluginMove() = default;
    GeneAnimePluginMove(int32_t type_, float speedX_, float speedY_, float accelX_, float accelY_, int32_t life_)
        : GeneAnimePlugin(type_), speedX(speedX_), speedY(speedY_), accelX(accelX_), accelY(accelY_), life(life_) {}

    GeneAnimePlugin* Clone() const override { return new GeneAnimePluginMove(*this); }
    bool Update(GeneDrawInfo& ref) override;

    static constexpr int32_t TYPE_MAX = 22;

    float speedX = 0.0f;
    float speedY = 0.0f;
    float accelX = 0.0f;
    float accelY = 0.0f;
    int32_t count = 0;  // frames run (compared as unsigned)
    int32_t life = 0;   // frame limit, 0 = endless (compared as unsigned)
};

}  // namespace Vok
