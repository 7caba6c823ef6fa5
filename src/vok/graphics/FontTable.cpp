#include "vok/graphics/FontTable.h"

#include <string>

#include "platform/CodePage.h"
#include "vok/system/AssertReport.h"

namespace Vok {

namespace {

// One glyph of the shared sequence of types 0 to 2: a code position and its character.
struct Position {
    uint16_t code;
    wchar_t ch;  // what the code position converts to ('?' for an unassigned one)
    bool assigned;
    int group;  // 1 single bytes, 2 rows 1 to 8, 3 the special-symbol row, 4 level-1 kanji
};

// The character a CP932 code position converts to; false for a position CP932 does not assign.
bool Convert(uint16_t code, wchar_t& ch) {
    std::string bytes;
    if (code > 0xFF) bytes.push_back(static_cast<char>(code >> 8));
    bytes.push_back(static_cast<char>(code & 0xFF));
    const std::wstring w = Platform::Cp932ToWide(bytes);
    // The converter gives U+30FB for what it cannot map; 0x8145 really is U+30FB.
    if (w.size() != 1 || (w[0] == 0x30FB && code != 0x8145)) return false;
    ch = w[0];
    return true;
}

bool ValidTrail(int t) { return t >= 0x40 && t <= 0xFC && t != 0x7F; }

void AddDoubleBytes(std::vector<Position>& out, int first, int last, int group, bool keepUnassigned) {
    for (int code = first; code <= last; ++code) {
        if (!ValidTrail(code & 0xFF)) continue;
        wchar_t ch = L'?';
        const bool ok = Convert(static_cast<uint16_t>(code), ch);
        if (!ok && !keepUnassigned) continue;
        out.push_back({static_cast<uint16_t>(code), ok ? ch : L'?', ok, group});
    }
}

// Packs glyphs of the given widths onto a 512-wide page: left to right, a new row when the next
// glyph's right edge would pass the page, rows one glyph height plus one apart.
std::vector<FontGlyph> Pack(const std::vector<int>& widths, int height) {
    std::vector<FontGlyph> glyphs;
    int x = 0, y = 0;
    for (int w : widths) {
        if (x + w > FONT_PAGE_SIZE) {
            x = 0;
            y += height + 1;
        }
        glyphs.push_back(
            {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(height)});
        x += w + 1;
    }
    return glyphs;
}

FontTypeTable BuildSharedType(int type) {
    std::vector<Position> g1, g2, g3, g4;
    for (int c = 0x20; c <= 0x7E; ++c) g1.push_back({static_cast<uint16_t>(c), static_cast<wchar_t>(c), true, 1});
    for (int c = 0xA1; c <= 0xDF; ++c) {
        wchar_t ch = L'?';
        Convert(static_cast<uint16_t>(c), ch);
        g1.push_back({static_cast<uint16_t>(c), ch, true, 1});
    }
    AddDoubleBytes(g2, 0x8140, 0x84BE, 2, false);
    AddDoubleBytes(g3, 0x8740, 0x879C, 3, true);
    AddDoubleBytes(g4, 0x889F, 0x9872, 4, false);

    // The stored order, cut into pages.
    std::vector<std::vector<Position>> pages;
    auto append = [](std::vector<Position>& to, const std::vector<Position>& from, int firstCode, int lastCode) {
        for (const Position& p : from)
            if (p.code >= firstCode && p.code <= lastCode) to.push_back(p);
    };
    if (type == 0) {
        pages.resize(4);
        append(pages[0], g1, 0, 0xFFFF);
        append(pages[0], g2, 0, 0xFFFF);
        append(pages[0], g3, 0, 0xFFFF);
        append(pages[1], g4, 0x889F, 0x8F73);
        append(pages[2], g4, 0x8F74, 0x94C8);
        append(pages[3], g4, 0x94C9, 0x9872);
    } else {
        pages.resize(2);
        append(pages[0], g1, 0, 0xFFFF);
        append(pages[0], g2, 0x839F, 0x84BE);
        append(pages[0], g3, 0, 0xFFFF);
        append(pages[1], g2, 0x8140, 0x8396);
        const size_t perPage = type == 1 ? 506 : 400;
        for (size_t i = 0; i < g4.size(); i += perPage) {
            pages.emplace_back();
            for (size_t k = i; k < g4.size() && k < i + perPage; ++k) pages.back().push_back(g4[k]);
        }
    }

    // The code page gives these exact counts; fewer means its converter is missing or different,
    // and the double-byte glyphs would silently vanish from the pages.
    size_t glyphCount = 0;
    for (const std::vector<Position>& page : pages) glyphCount += page.size();
    VOK_ASSERT(glyphCount==3739);
    if (type == 0)
        VOK_ASSERT(pages[0].size()==774 && pages[1].size()==1274 && pages[2].size()==1024 && pages[3].size()==667);

    const int height = type == 0 ? 12 : type == 1 ? 21 : 24;
    const int half = type == 0 ? 6 : type == 1 ? 11 : 12;
    const int full = type == 0 ? 12 : type == 1 ? 22 : 24;
    FontTypeTable table;
    table.glyphHeight = height;
    table.charMap.assign(65536, FontCharEntry{0, 31});  // glyph 31 of page 0: the '?' of 0x3F
    for (size_t p = 0; p < pages.size(); ++p) {
        std::vector<int> widths;
        std::vector<wchar_t> chars;
        std::vector<uint16_t> codes;
        for (const Position& pos : pages[p]) {
            int w = pos.group == 1 ? half : full;
            if (pos.group == 3 && type == 0) w = 9;
            if (pos.code == 0x20) w = 0;
            widths.push_back(w);
            chars.push_back(pos.ch);
            codes.push_back(pos.code);
        }
        table.pages.push_back(Pack(widths, height));
        table.cellChars.push_back(chars);
        table.cellCodes.push_back(codes);
    }
    // Last writer wins, in stored order; unassigned positions count as converting to U+003F.
    for (size_t p = 0; p < pages.size(); ++p)
        for (size_t i = 0; i < pages[p].size(); ++i)
            table.charMap[static_cast<uint16_t>(pages[p][i].ch)] = {static_cast<uint16_t>(p), static_cast<uint16_t>(i)};
    // The cells of unassigned positions show '?' (they are what U+003F itself maps to).
    for (size_t p = 0; p < pages.size(); ++p)
        for (size_t i = 0; i < pages[p].size(); ++i)
            if (!pages[p][i].assigned) table.cellChars[p][i] = L'?';
    return table;
}

FontTypeTable BuildDisplayType() {
    std::vector<wchar_t> chars = {0x3000, 0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x30FB,
                                  0xFF1A, 0xFF1B, 0xFF1F, 0xFF01, 0x2606, 0xFF03};
    for (wchar_t c = 0xFF10; c <= 0xFF19; ++c) chars.push_back(c);
    for (wchar_t c = 0xFF21; c <= 0xFF3A; ++c) chars.push_back(c);
    for (wchar_t c = 0xFF41; c <= 0xFF5A; ++c) chars.push_back(c);
    for (wchar_t c = 0x3041; c <= 0x3093; ++c) chars.push_back(c);
    for (wchar_t c = 0x30A1; c <= 0x30F6; ++c) chars.push_back(c);
    chars.push_back(0x30FC);
    std::vector<int> widths;
    for (wchar_t c : chars) {
        const bool wide =
            c == 0xFF0C || c == 0xFF0E || c == 0xFF1A || c == 0xFF1B || (c >= 0xFF41 && c <= 0xFF5A) || c == 0x30F1;
        widths.push_back(wide ? 32 : 16);
    }
    FontTypeTable table;
    table.glyphHeight = 24;
    table.charMap.assign(65536, FontCharEntry{FONT_NO_PAGE, 0});
    table.pages.push_back(Pack(widths, 24));
    table.cellChars.push_back(chars);
    table.cellCodes.push_back(std::vector<uint16_t>(chars.size(), 0));
    for (size_t i = 0; i < chars.size(); ++i)
        table.charMap[static_cast<uint16_t>(chars[i])] = {0, static_cast<uint16_t>(i)};
    return table;
}

struct AllTables {
    FontTypeTable types[FONT_TYPE_MAX];
    AllTables() {
        for (int t = 0; t < 3; ++t) types[t] = BuildSharedType(t);
        types[3] = BuildDisplayType();
    }
};

const AllTables& Tables() {
    static const AllTables tables;
    return tables;
}

}  // namespace

const FontTypeTable& GetFontTable(int type) {
    VOK_ASSERT(type>=0 && type<FONT_TYPE_MAX);
    return Tables().types[type];
}

const FontGlyph& GetFontGlyph(int type, wchar_t ch, int* pageOut) {
    const FontTypeTable& t = GetFontTable(type);
    FontCharEntry e;
    if (static_cast<uint32_t>(ch) <= 0xFFFF) e = t.charMap[static_cast<uint32_t>(ch)];
    else e = type == 3 ? FontCharEntry{FONT_NO_PAGE, 0} : FontCharEntry{0, 31};
    if (e.page == FONT_NO_PAGE) e = t.charMap[0x3000];
    if (pageOut) *pageOut = e.page;
    return t.pages[e.page][e.glyph];
}

std::wstring FontPageFileName(int type, int page) {
    static const wchar_t letters[FONT_TYPE_MAX] = {L'S', L'M', L'L', L'K'};
    VOK_ASSERT(type>=0 && type<FONT_TYPE_MAX);
    return std::wstring(L"image\\fontbmp") + letters[type] + std::to_wstring(page) + L".dds";
}

}  // namespace Vok
