/*
 * Turns a text into separate elements: Build checks the font type and picks one layout, and the
 * layout works out an offset for each character. AddChar then copies the prototype, moves the
 * copy, gives it the glyph and appends it to m_arrGene, so the elements keep the order of the
 * text. Nothing here empties that list, so a further Build adds to the elements already present.
 */
#include "vok/game/FontAnimation.h"

#include <cmath>

#include "vok/graphics/ImageFont.h"
#include "vok/system/AssertReport.h"

namespace Vok {
namespace {

// The width and height the bitmap font gives for one character (the width with the font's
// current spacing).
int16_t Wid(int32_t fontType, wchar_t ch) {
    const wchar_t text[2] = {ch, L'\0'};
    return ImageFont::Get().GetStringWidth(fontType, text);
}

int16_t Hei(int32_t fontType, wchar_t ch) {
    const wchar_t text[2] = {ch, L'\0'};
    return ImageFont::Get().GetStringHeight(fontType, text);
}

// Offsets are int32; products of long texts wrap instead of overflowing.
int32_t Off(int64_t v) { return static_cast<int32_t>(v); }

}  // namespace

FontAnimation::FontAnimation(const GeneAnimation& prototype, const InitParam& initParam) {
    m_pCamera = nullptr;
    Build(prototype, initParam);
}

void FontAnimation::Build(const GeneAnimation& prototype, const InitParam& initParam) {
    // The layouts measure the characters in the font type, so it is checked before any of them.
    if (initParam.type >= 1 && initParam.type <= 6) {
        const int32_t fontType = initParam.fontType;
        VOK_ASSERT(fontType>=0 && fontType<ImageFont::FONT_TYPE_MAX);
    }
    switch (initParam.type) {
        case 1: AddLine(prototype, initParam); break;
        case 2: AddGrid(prototype, initParam); break;
        // The fraction of p0 is dropped before the step is formed: 2.9 adds 2 pixels to the first
        // character's width.
        case 3: AddPyramid(prototype, initParam, TruncToInt32(prototype.m_DrawInfo.layoutParam[0])); break;
        case 4: AddCircle(prototype, initParam); break;
        case 5: AddSquare(prototype, initParam); break;
        case 6: AddTriangle(prototype, initParam); break;
        default: m_arrGene.push_back(prototype); break;
    }
}

void FontAnimation::SetImageFontInfo(GeneDrawInfo& info, int32_t fontType, wchar_t ch) {
    VOK_ASSERT(fontType>=0 && fontType<ImageFont::FONT_TYPE_MAX);
    int page = 0;
    const FontGlyph& g = GetFontGlyph(fontType, ch, &page);
    info.texIdx = FontPageTextureBase[fontType] + page;
    info.w = info.srcW = g.w;
    info.h = info.srcH = g.h;
    info.srcX = g.x;
    info.srcY = g.y;
}

void FontAnimation::AddChar(const GeneAnimation& prototype, int32_t fontType, wchar_t ch, int32_t dx, int32_t dy) {
    GeneAnimation gene(prototype);
    gene.m_DrawInfo.x = WrapAdd(gene.m_DrawInfo.x, dx);
    gene.m_DrawInfo.y = WrapAdd(gene.m_DrawInfo.y, dy);
    SetImageFontInfo(gene.m_DrawInfo, fontType, ch);
    m_arrGene.push_back(gene);
}

void FontAnimation::AddLine(const GeneAnimation& prototype, const InitParam& initParam) {
    const GeneDrawInfo& p = prototype.m_DrawInfo;
    const std::wstring& str = initParam.addStr;
    int32_t ax = 0, ay = 0;
    for (wchar_t ch : str) {
        const float w = p.layoutParam[0] * static_cast<float>(Wid(initParam.fontType, ch));
        const float h = p.layoutParam[1] * static_cast<float>(Hei(initParam.fontType, ch));
        // Each product is truncated before it is added, so fractions do not build up: p0 0.5 with
        // two widths of 15 places the characters at 7 and 14.
        ax = WrapAdd(ax, TruncToInt32(w));
        ay = WrapAdd(ay, TruncToInt32(h));
        AddChar(prototype, initParam.fontType, ch, ax, ay);
    }
}

void FontAnimation::AddGrid(const GeneAnimation& prototype, const InitParam& initParam) {
    const GeneDrawInfo& p = prototype.m_DrawInfo;
    const std::wstring& str = initParam.addStr;
    const float p0 = p.layoutParam[0], p2 = p.layoutParam[2];
    uint32_t cols = static_cast<uint32_t>(str.size());
    // Ten characters with p0 4 give 14 / 4 = 3.5, so 3 columns; a p0 above the text length gives
    // 1.
    if (p0 > 0.0f) cols = static_cast<uint32_t>(TruncToInt32((static_cast<float>(str.size()) + p0) / p0));
    if (cols == 0) cols = 1;  // only reachable for an empty text or a pitch that is no number
    // A negative pitch shifts the whole grid by one unscaled pitch: with p2 -10 and scale 1,
    // columns 0 and 1 lie at -10 and -20.
    const float margin = p2 < 0.0f ? static_cast<float>(TruncToInt32(p2)) : 0.0f;
    for (size_t i = 0; i < str.size(); ++i) {
        const uint32_t col = static_cast<uint32_t>(i) % cols, row = static_cast<uint32_t>(i) / cols;
        const int32_t dx = TruncToInt32(static_cast<float>(col) * p2 * p.scale + margin);
        const int32_t dy = TruncToInt32(static_cast<float>(row) * p2 * p.scale + margin);
        AddChar(prototype, initParam.fontType, str[i], dx, dy);
    }
}

void FontAnimation::AddPyramid(const GeneAnimation& prototype, const InitParam& initParam, int32_t spacing) {
    VOK_ASSERT(initParam.addStr.length()!=0);
    const std::wstring& str = initParam.addStr;
    const int64_t s = static_cast<int64_t>(Wid(initParam.fontType, str[0])) + spacing;
    int64_t row = 0, col = 0;  // col runs from -row to row
    // With a first width of 16 and a spacing of 2, character 0 is at (0, 0), characters 1 to 3 at
    // x -18, 0 and 18 on y 18, and characters 4 to 8 on y 36.
    for (wchar_t ch : str) {
        AddChar(prototype, initParam.fontType, ch, Off(col * s), Off(row * s));
        if (++col > row) {
            ++row;
            col = -row;
        }
    }
}

void FontAnimation::AddCircle(const GeneAnimation& prototype, const InitParam& initParam) {
    const std::wstring& str = initParam.addStr;
    // An empty text adds nothing here; leaving early also avoids the division by a zero length and
    // the look at a first character.
    if (str.empty()) return;
    const float step = 360.0f / static_cast<float>(str.size());
    const float wid = static_cast<float>(Wid(initParam.fontType, str[0]));
    for (size_t i = 0; i < str.size(); ++i) {
        // Degrees become radians, and angle 0 points along +y. Four characters with a first width
        // of 16 land at (0, 80), (80, 0), (0, -80) and (-80, 0).
        const float t = static_cast<float>(i) * step * 0.017453292f;
        const float sinT = std::sin(t);
        const float cosT = std::cos(t);
        const float dx = sinT * wid * 5.0f;
        const float dy = cosT * wid * 5.0f;
        AddChar(prototype, initParam.fontType, str[i], TruncToInt32(dx), TruncToInt32(dy));
    }
}

void FontAnimation::AddSquare(const GeneAnimation& prototype, const InitParam& initParam) {
    VOK_ASSERT(initParam.addStr.length()!=0);
    const std::wstring& str = initParam.addStr;
    const int64_t n = static_cast<int64_t>(str.size());
    // Eight characters with a step of 18 give q 2 and side 36: (0, 0), (18, 0), (36, 0), (36, 18),
    // (36, 36), (18, 36), (0, 36), (0, 18). A ninth goes to (0, -18). Below four characters q is
    // 0, and all of them climb from -18.
    const int64_t q = n / 4;
    const int64_t s = static_cast<int64_t>(Wid(initParam.fontType, str[0])) + 2;
    const int64_t side = q * s;
    for (int64_t i = 0; i < n; ++i) {
        int64_t dx, dy;
        if (i < q) dx = i * s, dy = 0;                        // top, left to right
        else if (i < 2 * q) dx = side, dy = (i - q) * s;      // right side, downward
        else if (i < 3 * q) dx = (3 * q - i) * s, dy = side;  // bottom, right to left
        else if (i < 4 * q) dx = 0, dy = (4 * q - i) * s;     // left side, upward
        else dx = 0, dy = (4 * q - i - 1) * s;                // the rest: on upward past the corner
        AddChar(prototype, initParam.fontType, str[static_cast<size_t>(i)], Off(dx), Off(dy));
    }
}

void FontAnimation::AddTriangle(const GeneAnimation& prototype, const InitParam& initParam) {
    VOK_ASSERT(initParam.addStr.length()!=0);
    const std::wstring& str = initParam.addStr;
    const int64_t n = static_cast<int64_t>(str.size());
    // With 8 characters q is 2; counted in steps they go (0, 0), (1, 1) down one edge, (0, 1) to
    // (-3, 1) leftward along the base, then (-2, 0), (-1, -1) upward. Up to three left over
    // continue that last edge.
    const int64_t q = n / 4;
    const int64_t s = static_cast<int64_t>(Wid(initParam.fontType, str[0])) + 2;
    for (int64_t i = 0; i < n; ++i) {
        int64_t dx, dy;
        if (i < q) dx = i * s, dy = i * s;
        else if (i < 3 * q) dx = (2 * q - i - 2) * s, dy = (q - 1) * s;
        else dx = (i - 4 * q) * s, dy = (4 * q - i - 2) * s;
        AddChar(prototype, initParam.fontType, str[static_cast<size_t>(i)], Off(dx), Off(dy));
    }
}

}  // namespace Vok
