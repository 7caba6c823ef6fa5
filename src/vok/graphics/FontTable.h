#pragma once
// The glyph tables of the four built-in bitmap fonts: for each font type a character map over all
// UTF-16 units and, per page texture, the rectangle of every glyph. The program draws from them and
// the data-set generator renders the page images from them, so both always agree on every cell.
#include <cstdint>
#include <string>
#include <vector>

namespace Vok {

constexpr int FONT_TYPE_MAX = 4;
// The texture slot of page 0 of each font type; page p lies in slot base + p.
constexpr int FontPageTextureBase[FONT_TYPE_MAX] = {901, 905, 913, 923};
// Every page texture is this wide (and as high).
constexpr int FONT_PAGE_SIZE = 512;
// The page entry of a character without a glyph.
constexpr uint16_t FONT_NO_PAGE = 0xFFFF;

struct FontCharEntry {
    uint16_t page;
    uint16_t glyph;
};

struct FontGlyph {
    int16_t x;
    int16_t y;
    int16_t w;
    int16_t h;
};

struct FontTypeTable {
    int glyphHeight = 0;
    std::vector<FontCharEntry> charMap;         // 65536 entries, indexed by UTF-16 unit
    std::vector<std::vector<FontGlyph>> pages;  // the glyph rectangles of each page
    // What the page generator draws in each cell (parallel to pages): the character of the cell's
    // code position; '?' in the cells of unassigned positions.
    std::vector<std::vector<wchar_t>> cellChars;
    // The code position (CP932, single or double byte) of each cell; 0 for the display font.
    std::vector<std::vector<uint16_t>> cellCodes;
};

// The table of a font type 0 to 3 (built once, on first use).
const FontTypeTable& GetFontTable(int type);

// The glyph a font type draws for a character: its character map entry, or, when that has no
// page, the entry of U+3000. A character beyond U+FFFF has no entry of its own and takes the
// type's missing-glyph path (the '?' of types 0 to 2, the blank of type 3).
const FontGlyph& GetFontGlyph(int type, wchar_t ch, int* pageOut = nullptr);

// The image file of page p of a font type: "image\fontbmpS<p>.dds" for type 0, then the letters
// M, L and K for types 1 to 3.
std::wstring FontPageFileName(int type, int page);

}  // namespace Vok
