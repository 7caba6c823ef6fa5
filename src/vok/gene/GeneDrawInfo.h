#pragma once
// The draw state of one animated element: position, size, source rectangle, angle, colour,
// texture slot, life counters and the frame tables the image plugin picks from.
#include <cstdint>
#include <vector>

#include "vok/gene/GeneBase.h"

namespace Vok {

// A rectangle on a texture, in texture pixels.
struct GeneRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
};

struct GeneDrawInfo : public GeneBase {
    GeneDrawInfo() = default;
    GeneDrawInfo(const GeneDrawInfo& other) = default;
    GeneDrawInfo& operator=(const GeneDrawInfo& other) = default;
    ~GeneDrawInfo() override = default;

    bool QueryA(int) override { return false; }
    bool QueryB(int) override { return false; }
    void Notify() override {}
    void SetText(int, const std::wstring&) override {}
    std::wstring GetText(int) override { return std::wstring(); }

    // Frame patterns: pattern p is a sequence of indices into srcRectList.
    std::vector<std::vector<int32_t>> pattern;
    std::vector<GeneRect> srcRectList;
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    int32_t srcX = 0;
    int32_t srcY = 0;
    int32_t srcW = 0;
    int32_t srcH = 0;
    float scale = 1.0f;     // changed by the scale plugin; drawing does not apply it
    float rot = 0.0f;       // radians, about the centre of the drawn quad
    float priority = 0.0f;  // truncated toward zero for Draw2D::SetPriority
    uint32_t color = 0xFFFFFFFFu;
    int32_t texIdx = -1;  // negative: no texture, drawn as a filled rectangle in color
    int8_t blend = 0;
    int32_t life = 0;  // frames the element lives; 0 = endless
    int32_t age = 0;
    int32_t delay = 0;  // the plugins run once age has reached delay
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    uint8_t keep = 0;  // 1 = stays in its animation after its life is over
    float layoutParam[3] = {0.0f, 0.0f, 0.0f};
};

}  // namespace Vok
