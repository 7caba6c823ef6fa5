/*
 * Checks the glyph tables of the four font types against fixed numbers: page sizes, packed
 * rectangles, the character map and the page file names. Most checks go from a character through
 * its map entry to a page and a glyph index, then compare the rectangle or code stored there.
 * Types 0 to 2 hold the same number of glyphs split over different pages, so they share their
 * loops. Type 3 has one small page and a fallback of its own, so it is checked apart. The tables
 * are only read, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "vok/graphics/FontTable.h"

using namespace Vok;

namespace {

struct Rect {
    int page, x, y, w, h;
};

// Joins the two results of GetFontGlyph, the glyph and the page written through the pointer. The
// page starts at -1, so a lookup that left it unset would not match any expected cell.
Rect Cell(int type, wchar_t ch) {
    int page = -1;
    const FontGlyph& g = GetFontGlyph(type, ch, &page);
    return {page, g.x, g.y, g.w, g.h};
}

// Uses five non-fatal checks, so one wrong cell reports every field that differs. The type is
// streamed before std::hex and so prints in decimal, with the character in hex.
void ExpectCell(int type, wchar_t ch, Rect want) {
    const Rect got = Cell(type, ch);
    EXPECT_EQ(got.page, want.page) << "type " << type << " U+" << std::hex << static_cast<int>(ch);
    EXPECT_EQ(got.x, want.x) << "type " << type << " U+" << std::hex << static_cast<int>(ch);
    EXPECT_EQ(got.y, want.y) << "type " << type << " U+" << std::hex << static_cast<int>(ch);
    EXPECT_EQ(got.w, want.w) << "type " << type << " U+" << std::hex << static_cast<int>(ch);
    EXPECT_EQ(got.h, want.h) << "type " << type << " U+" << std::hex << static_cast<int>(ch);
}

}  // namespace

TEST(FontTable, PagesHoldTheirGlyphCountsAndFitTheirTextures) {
    // One row per type, one number per page. Each of the first three rows adds up to 3739, for
    // example 774 + 1274 + 1024 + 667.
    const std::vector<std::vector<size_t>> counts = {{774, 1274, 1024, 667},
                                                     {396, 378, 506, 506, 506, 506, 506, 435},
                                                     {396, 378, 400, 400, 400, 400, 400, 400, 400, 165},
                                                     {244}};
    for (int t = 0; t < FONT_TYPE_MAX; ++t) {
        const FontTypeTable& table = GetFontTable(t);
        // Must stop the test on a mismatch, because the loop below indexes counts[t] by the
        // table's own page number.
        ASSERT_EQ(table.pages.size(), counts[t].size()) << "type " << t;
        size_t total = 0;
        for (size_t p = 0; p < table.pages.size(); ++p) {
            EXPECT_EQ(table.pages[p].size(), counts[t][p]) << "type " << t << " page " << p;
            // cellChars runs parallel to pages: the same page and glyph index name a cell in both.
            EXPECT_EQ(table.cellChars[p].size(), table.pages[p].size());
            total += table.pages[p].size();
            for (const FontGlyph& g : table.pages[p]) {
                // x + w is the first column past the glyph, so a cell may end exactly at the page
                // border.
                EXPECT_LE(g.x + g.w, FONT_PAGE_SIZE);
                EXPECT_LE(g.y + g.h, FONT_PAGE_SIZE);
            }
        }
        if (t < 3) {
            EXPECT_EQ(total, 3739u);
        }
    }
}

TEST(FontTable, GlyphsSitAtTheirPackedRectangles) {
    // Each row gives the type, the character, then page, x, y, width and height. The space of type
    // 0 has width 0 but keeps the full height of 12.
    const struct {
        int type;
        wchar_t ch;
        Rect r;
    } cases[] = {
        {0, L' ', {0, 0, 0, 0, 12}},       {0, L'!', {0, 1, 0, 6, 12}},      {0, L'A', {0, 225, 0, 6, 12}},
        {0, 0x3000, {0, 77, 26, 12, 12}},  {0, L'あ', {0, 273, 91, 12, 12}}, {0, L'①', {0, 299, 195, 9, 12}},
        {0, L'?', {0, 400, 208, 9, 12}},  // the last writer: the unassigned cell 0x877D
        {0, L'亜', {1, 0, 0, 12, 12}},     {0, L'腕', {3, 39, 221, 12, 12}},  // 0x9872, the last level-1 kanji
        {1, L'あ', {1, 276, 198, 22, 21}}, {1, L'A', {0, 385, 0, 11, 21}},   {2, L'あ', {1, 250, 250, 24, 24}},
        {3, 0x3000, {0, 0, 0, 16, 24}},    {3, 0xFF0C, {0, 51, 0, 32, 24}},  {3, 0xFF21, {0, 438, 0, 16, 24}},
        {3, 0xFF41, {0, 374, 25, 32, 24}}, {3, L'あ', {0, 248, 75, 16, 24}}, {3, 0x30F1, {0, 459, 200, 32, 24}},
        {3, 0x30FC, {0, 68, 225, 16, 24}},
    };
    for (const auto& c : cases) ExpectCell(c.type, c.ch, c.r);
}

TEST(FontTable, CharactersOutsideTheRepertoireTakeTheMissingGlyph) {
    for (int t = 0; t < 3; ++t) {
        const Rect question = [&] {
            // Glyph 0 is the space, so 0x3F - 0x20 = 31 is the cell of '?'. It is taken by index
            // because looking up L'?' in type 0 gives the later cell at (400, 208) instead.
            const FontGlyph& g = GetFontTable(t).pages[0][31];
            return Rect{0, g.x, g.y, g.w, g.h};
        }();
        // Covers a kanji the font lacks, a control character, the last 16-bit value and two values
        // beyond it. The last two need a wchar_t wider than 16 bits, or the casts would cut them
        // down.
        for (wchar_t ch : {wchar_t(0x4E02), wchar_t(L'\n'), wchar_t(0xFFFF), wchar_t(0x1F600), wchar_t(0x10FFFF)})
            ExpectCell(t, ch, question);
    }
    // The display font draws its blank U+3000 for anything it lacks.
    for (wchar_t ch : {wchar_t(L'A'), wchar_t(L' '), wchar_t(0x4E9C), wchar_t(0x1F600)})
        ExpectCell(3, ch, {0, 0, 0, 16, 24});
    // The map itself has no entry for 'A' here, so the blank comes from the lookup and not from a
    // mapped cell.
    EXPECT_EQ(GetFontTable(3).charMap[L'A'].page, FONT_NO_PAGE);
}

// Every glyph maps back to its own cell, except the cells whose character a later glyph also
// has (the nine symbols of the special row), and the '?' of 0x3F with the unassigned cells.
TEST(FontTable, EveryGlyphIsReachedByItsOwnCharacter) {
    const std::set<wchar_t> duplicated = {0x222A, 0x2229, 0x2220, 0x22A5, 0x2261, 0x2252, 0x221A, 0x2235, 0x222B};
    for (int t = 0; t < 3; ++t) {
        const FontTypeTable& table = GetFontTable(t);
        int missed = 0, questionCells = 0;
        std::set<wchar_t> duplicatesSeen;
        for (size_t p = 0; p < table.pages.size(); ++p) {
            for (size_t i = 0; i < table.pages[p].size(); ++i) {
                const wchar_t ch = table.cellChars[p][i];
                const FontCharEntry e = table.charMap[ch];
                // A character has one map entry, so when several cells hold it, only the cell the
                // entry points to passes here.
                if (e.page == p && e.glyph == i) continue;
                ++missed;
                if (ch == L'?') ++questionCells;
                else if (duplicated.count(ch)) duplicatesSeen.insert(ch);
                else
                    ADD_FAILURE() << "type " << t << " page " << p << " cell " << i << " U+" << std::hex
                                  << static_cast<int>(ch);
            }
        }
        EXPECT_EQ(duplicatesSeen, duplicated) << "type " << t;
        // The ninth unassigned cell is the one the map entry of '?' points to, so it is not
        // counted as missed.
        EXPECT_EQ(questionCells, 9) << "type " << t;  // 0x3F and eight of the nine unassigned cells
        // 9 symbol cells + 9 '?' cells = 18. With all nine symbols seen above, this total means
        // each was missed exactly once.
        EXPECT_EQ(missed, 18) << "type " << t;
    }
    // Type 0 takes the special-row copies of the nine symbols, types 1 and 2 the row-2 ones.
    EXPECT_EQ(GetFontTable(0).cellCodes[0][GetFontTable(0).charMap[0x2252].glyph], 0x8790);
    // The page is read from the map entry too, while the type 0 check above goes straight to page
    // 0.
    EXPECT_EQ(GetFontTable(1).cellCodes[GetFontTable(1).charMap[0x2252].page][GetFontTable(1).charMap[0x2252].glyph],
              0x81E0);
    EXPECT_EQ(GetFontTable(2).cellCodes[GetFontTable(2).charMap[0x2252].page][GetFontTable(2).charMap[0x2252].glyph],
              0x81E0);
}

TEST(FontTable, DisplayFontMapsOnlyItsOwnCharacters) {
    const FontTypeTable& table = GetFontTable(3);
    int mapped = 0;
    for (const FontCharEntry& e : table.charMap)
        if (e.page != FONT_NO_PAGE) ++mapped;
    // Equals the glyph count of the type's only page, unlike the other types, where 18 cells
    // cannot be reached through the map.
    EXPECT_EQ(mapped, 244);
    EXPECT_EQ(table.cellChars[0][243], 0x30FC);
}

TEST(FontTable, PageFileNames) {
    // The letter stands for the type and the digit for the page. The pages used here are the last
    // of each type, as the types have 4, 8, 10 and 1 pages.
    EXPECT_EQ(FontPageFileName(0, 3), L"image\\fontbmpS3.dds");
    EXPECT_EQ(FontPageFileName(1, 7), L"image\\fontbmpM7.dds");
    EXPECT_EQ(FontPageFileName(2, 9), L"image\\fontbmpL9.dds");
    EXPECT_EQ(FontPageFileName(3, 0), L"image\\fontbmpK0.dds");
}
