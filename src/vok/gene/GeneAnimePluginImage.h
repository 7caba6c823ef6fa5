#pragma once
#include "vok/gene/GeneAnimePlugin.h"

namespace Vok {

// Frame animation: steps through pattern number `type` of the element's pattern table and sets
// the source rectangle of the current frame. Mode 0 ends after `limit` frames (0 = never);
// mode 1 ends after more than `limit` frames, on the pattern's first frame; other modes never end.
struct GeneAnimePluginImage : public GeneAnimePlugin {
    GeneAnimePluginImage() = default;
    GeneAnimePluginImage(int32_t type_, float pos_, float speed_, int32_t limit_, int32_t mode_)
        : GeneAnimePlugin(type_), pos(pos_), speed(speed_), limit(limit_), mode(mode_) {}

    GeneAnimePlugin* Clone() const override { return new GeneAnimePluginImage(*this); }
    bool Update(GeneDrawInfo& ref) override;

    // The number of frames of pattern number `type` of ref.
    int GetNowPattern(const GeneDrawInfo& ref) const;
    // The srcRectList index of the current frame.
    int GetNowSrcIdx(const GeneDrawInfo& ref) const;

    float pos = 0.0f;    // frame position
    float speed = 0.0f;  // frames per frame
    int32_t count = 0;   // frames run (compared as unsigned)
    int32_t limit = 0;   // compared as unsigned
    int32_t mode = 0;

private:
    uint32_t FrameAt(float position, int patternNum) const;
};

}  // namespace Vok
