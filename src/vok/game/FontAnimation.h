#pragma once
// A text as an animation: one element per character, each a copy of a prototype element (its
// plugins, colour, life and delay included) showing the character's glyph of a bitmap font, placed
// at an offset from the prototype's position by one of six layouts.
#include <cstdint>
#include <string>

#include "vok/gene/Animation.h"

namespace Vok {

class FontAnimation : public Animation {
public:
    struct InitParam {
        // 1 line, 2 grid, 3 pyramid, 4 circle, 5 square outline, 6 triangle outline; any other
        // value: one unchanged copy of the prototype.
        int32_t type = 0;
        int32_t fontType = 0;  // 0 to 3
        std::wstring addStr;   // one element per character
    };

    FontAnimation(const GeneAnimation& prototype, const InitParam& initParam);
    ~FontAnimation() override = default;
    FontAnimation(const FontAnimation&) = default;
    FontAnimation& operator=(const FontAnimation&) = default;

    // Fills the element list by the layout. The layouts read the prototype's x, y, scale and its
    // three layout parameters p0, p1, p2:
    //   line      running sums of p0 * width and p1 * height, each character's own size included
    //   grid      trunc((n + p0) / p0) columns (n when p0 <= 0), cell pitch p2 * scale
    //   pyramid   rows of 1, 3, 5, ... characters, step = first width + trunc(p0)
    //   circle    radius 5 * first width, character 0 straight below, clockwise on the screen
    //   square    outline with sides of n / 4 steps of first width + 2, the rest upward
    //   triangle  outline of n / 4, 2 * (n / 4) and the rest, same step
    // A font type outside 0 to 3 is reported before anything is measured; an empty text is
    // reported for the pyramid, square and triangle.
    void Build(const GeneAnimation& prototype, const InitParam& initParam);

    // Gives a draw state the glyph of a character: texture slot of its page, source rectangle
    // and size; everything else stays.
    static void SetImageFontInfo(GeneDrawInfo& info, int32_t fontType, wchar_t ch);

private:
    void AddLine(const GeneAnimation& prototype, const InitParam& initParam);
    void AddGrid(const GeneAnimation& prototype, const InitParam& initParam);
    void AddPyramid(const GeneAnimation& prototype, const InitParam& initParam, int32_t spacing);
    void AddCircle(const GeneAnimation& prototype, const InitParam& initParam);
    void AddSquare(const GeneAnimation& prototype, const InitParam& initParam);
    void AddTriangle(const GeneAnimation& prototype, const InitParam& initParam);
    // Appends a copy of the prototype moved by (dx, dy), showing the character.
    void AddChar(const GeneAnimation& prototype, int32_t fontType, wchar_t ch, int32_t dx, int32_t dy);
};

}  // namespace Vok
