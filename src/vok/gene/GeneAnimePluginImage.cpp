/*
 * Steps an element through one of its frame patterns: pos selects a pattern entry, that entry
 * selects a source rectangle, and Update copies the rectangle into the draw state before
 * advancing.
 */
#include "vok/gene/GeneAnimePluginImage.h"

#include "vok/system/AssertReport.h"

namespace Vok {

int GeneAnimePluginImage::GetNowPattern(const GeneDrawInfo& ref) const {
    VOK_ASSERT(type>=0);
    VOK_ASSERT(ref.pattern.empty()==false && type < static_cast<int>(ref.pattern.size()));
    return static_cast<int>(ref.pattern[static_cast<size_t>(type)].size());
}

// patternNum must not be 0. A negative position wraps as unsigned before the remainder: -1 gives
// frame 3 of 4, but frame 0 of 3.
uint32_t GeneAnimePluginImage::FrameAt(float position, int patternNum) const {
    return static_cast<uint32_t>(TruncToInt32(position)) % static_cast<uint32_t>(patternNum);
}

int GeneAnimePluginImage::GetNowSrcIdx(const GeneDrawInfo& ref) const {
    const int patternNum = GetNowPattern(ref);
    VOK_ASSERT(patternNum>0);
    const int32_t srcIdx = ref.pattern[static_cast<size_t>(type)][FrameAt(pos, patternNum)];
    // A pattern entry must name one of the element's source rectangles.
    VOK_ASSERT(srcIdx>=0 && srcIdx<static_cast<int>(ref.srcRectList.size()));
    return srcIdx;
}

bool GeneAnimePluginImage::Update(GeneDrawInfo& ref) {
    const int patternNum = GetNowPattern(ref);
    const GeneRect& src = ref.srcRectList[static_cast<size_t>(GetNowSrcIdx(ref))];
    ref.srcX = src.x;
    ref.srcY = src.y;
    ref.srcW = src.w;
    ref.srcH = src.h;
    if (speed != 0.0f) pos += speed;
    ++count;
    const bool overLimit = static_cast<uint32_t>(count) > static_cast<uint32_t>(limit);
    // With limit 3, mode 0 returns false on the fourth update, whose rectangle is already set.
    if (mode == 0) {
        if (limit != 0 && overLimit) return false;
    } else if (mode == 1) {
        // This tests the advanced pos: from 0 at speed 0.5 with 4 frames and limit 3, it ends on
        // update 8, when pos reaches 4.
        if (overLimit && FrameAt(pos, patternNum) == 0) return false;
    }
    return true;
}

}  // namespace Vok
