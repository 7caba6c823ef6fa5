/*
 * Turns wide strings into white bitmaps whose alpha is glyph coverage, and draws them as textured
 * quads tinted by the vertex colour. Create picks and sizes a face; GetGlyph rasterises each
 * character once and feeds both Measure, which sizes the box, and Render, which fills it. Draw
 * keeps the resulting textures in a small cache, so a repeated text skips rasterising. Only Draw
 * needs a device; without a face the other calls still work and yield an empty result.
 */
#include "platform/TextFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <list>
#include <unordered_map>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Device.h"

namespace Platform {

struct TextFont::Glyph {
    int left = 0, top = 0;  // bitmap offset from the pen position on the baseline
    int width = 0, height = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;
};

// Holds the FreeType handles and both caches. Glyphs are never evicted, while textures are limited
// to CACHED_TEXTS.
struct TextFont::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::unordered_map<wchar_t, Glyph> glyphs;
    // Textures of recently drawn texts, most recent first.
    struct Cached {
        std::wstring text;
        std::unique_ptr<Texture> texture;
        int width, height;
    };
    // The text alone is the key: colour is applied through the vertices, so one texture serves
    // every colour.
    std::list<Cached> cache;
};

namespace {

constexpr size_t CACHED_TEXTS = 64;

// The file of the best match for family (and Japanese), or "" when fontconfig has none.
std::string Match(const std::string& family, int weight, int* index) {
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    // Fontconfig returns the closest font it has, so a result does not prove that the family is
    // installed.
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    std::string file;
    if (match) {
        FcChar8* f = nullptr;
        // The string belongs to the match pattern, so it is copied before that pattern is
        // destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch && f) file = reinterpret_cast<char*>(f);
        int idx = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &idx);
        *index = idx;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return file;
}

}  // namespace

// Never returns null: if FreeType or every candidate fails, the font comes back without a face and
// with zero line height.
std::unique_ptr<TextFont> TextFont::Create(Device* device, const std::wstring& face, int pixelHeight, int weight) {
    std::unique_ptr<TextFont> font(new TextFont());
    font->m_pDevice = device;
    font->m_pImpl = std::make_unique<Impl>();
    Impl& im = *font->m_pImpl;
    if (FT_Init_FreeType(&im.library) != 0) return font;
    FcInit();
    // The asked-for face first; then Japanese faces, for a face that cannot show "ホ".
    const std::string candidates[] = {WideToUtf8(face),   "IPAGothic", "IPAPGothic",
                                      "Noto Sans CJK JP", "VL Gothic", "TakaoGothic"};
    for (const std::string& family : candidates) {
        int index = 0;
        std::string file = Match(family, weight, &index);
        if (file.empty()) continue;
        FT_Face f = nullptr;
        if (FT_New_Face(im.library, file.c_str(), index, &f) != 0) continue;
        bool japanese = FT_Get_Char_Index(f, 0x30DB) != 0;  // ホ
        // The first face that opens is kept as a fallback, and only one with the Japanese glyph
        // may replace it. If the asked-for face lacks "ホ" and IPAGothic has it, the former is
        // closed and the latter taken; if no candidate has it, the first stays.
        if (!im.face || japanese) {
            if (im.face) FT_Done_Face(im.face);
            im.face = f;
            font->m_File = file;
        } else {
            FT_Done_Face(f);
        }
        if (japanese) break;
    }
    if (!im.face) return font;
    FT_Set_Pixel_Sizes(im.face, 0, static_cast<FT_UInt>(pixelHeight > 0 ? pixelHeight : 1));
    const FT_Size_Metrics& m = im.face->size->metrics;
    // FreeType metrics are in 1/64 pixel, so adding 32 before the shift rounds to the nearest
    // pixel: 864 (13.5) becomes 14. The descender is negative below the baseline, hence the sign
    // change on the next line.
    font->m_Ascent = static_cast<int>((m.ascender + 32) >> 6);
    int descent = static_cast<int>((-m.descender + 32) >> 6);
    font->m_LineHeight = font->m_Ascent + descent;
    return font;
}

// The face must be released before the library that owns it.
TextFont::~TextFont() {
    if (!m_pImpl) return;
    m_pImpl->cache.clear();
    if (m_pImpl->face) FT_Done_Face(m_pImpl->face);
    if (m_pImpl->library) FT_Done_FreeType(m_pImpl->library);
}

// The returned reference stays valid while further glyphs are added, because unordered_map does
// not move its elements.
const TextFont::Glyph& TextFont::GetGlyph(wchar_t c) {
    auto it = m_pImpl->glyphs.find(c);
    if (it != m_pImpl->glyphs.end()) return it->second;
    Glyph g;
    FT_Face face = m_pImpl->face;
    if (face && FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(slot->bitmap.width);
        g.height = static_cast<int>(slot->bitmap.rows);
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        // The slot's bitmap is overwritten by the next load, so it is copied here into tightly
        // packed rows; the source rows are pitch bytes apart, which can exceed the width.
        g.coverage.resize(static_cast<size_t>(g.width) * g.height);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                g.coverage[static_cast<size_t>(y) * g.width + x] = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
    }
    // A character that fails to load is stored too, as an empty glyph with no advance, so it is
    // not tried again.
    return m_pImpl->glyphs.emplace(c, std::move(g)).first->second;
}

// Widths are sums of advances, not of inked pixels. A trailing "\n" counts as a further line, so
// "a\n" is two lines high.
void TextFont::Measure(const std::wstring& text, int* width, int* height) {
    int w = 0, lineW = 0, lines = 1;
    for (wchar_t c : text) {
        if (c == L'\r') continue;
        if (c == L'\n') {
            ++lines;
            lineW = 0;
            continue;
        }
        lineW += GetGlyph(c).advance;
        if (lineW > w) w = lineW;
    }
    // The line count starts at 1, so empty text has to be reset here to measure 0 x 0.
    if (!m_pImpl->face || text.empty()) w = lines = 0;
    if (width) *width = w;
    if (height) *height = lines * m_LineHeight;
}

void TextFont::Render(const std::wstring& text, int* width, int* height, std::vector<uint32_t>* pixels) {
    int w = 0, h = 0;
    Measure(text, &w, &h);
    pixels->assign(static_cast<size_t>(w) * h, 0x00FFFFFFu);
    int penX = 0, baseline = m_Ascent;
    for (wchar_t c : text) {
        if (c == L'\r') continue;
        if (c == L'\n') {
            penX = 0;
            baseline += m_LineHeight;
            continue;
        }
        const Glyph& g = GetGlyph(c);
        for (int y = 0; y < g.height; ++y) {
            // With an ascent of 14 and a glyph top of 10, the glyph's first row lands on row 4 of
            // its line. Ink that reaches outside the measured box is dropped.
            int py = baseline - g.top + y;
            if (py < 0 || py >= h) continue;
            for (int x = 0; x < g.width; ++x) {
                int px = penX + g.left + x;
                if (px < 0 || px >= w) continue;
                uint32_t a = g.coverage[static_cast<size_t>(y) * g.width + x];
                uint32_t& dst = (*pixels)[static_cast<size_t>(py) * w + px];
                uint32_t old = dst >> 24;
                // Where neighbouring glyphs overlap, the stronger coverage wins instead of the
                // later one: 200 over 120 gives 200, and 120 over 200 leaves 200.
                if (a > old) dst = 0x00FFFFFFu | (a << 24);
            }
        }
        penX += g.advance;
    }
    *width = w;
    *height = h;
}

void TextFont::Draw(const std::wstring& text, int x, int y, uint32_t color) {
    if (!m_pDevice || !m_pImpl->face || text.empty()) return;
    auto& cache = m_pImpl->cache;
    auto it = cache.begin();
    for (; it != cache.end(); ++it)
        if (it->text == text) break;
    if (it != cache.end()) {
        // Moves the entry to the front without copying its texture, which keeps the list ordered
        // by last use.
        cache.splice(cache.begin(), cache, it);
    } else {
        int w = 0, h = 0;
        std::vector<uint32_t> px;
        Render(text, &w, &h, &px);
        // Text made only of line breaks has no width, so no texture is created or cached for it.
        if (w <= 0 || h <= 0) return;
        auto tex = std::make_unique<Texture>(w, h);
        std::copy(px.begin(), px.end(), tex->Pixels());
        tex->UnlockRect();
        cache.push_front({text, std::move(tex), w, h});
        // The new entry is at the front, so the one dropped is the least recently drawn.
        if (cache.size() > CACHED_TEXTS) cache.pop_back();
    }
    // Both branches above leave the wanted entry at the front.
    const Impl::Cached& c = cache.front();

    Device& d = *m_pDevice;
    Device::States saved = d.GetStates();
    // Text is drawn whole: no alpha test, both windings, clamped at the texture's edges.
    Set2DState(d, State2D{false, CullMode::None, TextureAddress::Clamp});
    d.SetTexture(0, c.texture.get());
    d.SetFVF(FVF_XYZRHW_DIFFUSE_TEX1);
    // The quad is shifted by half a pixel but keeps the texture's exact size: x = 10 with width 20
    // spans 9.5 to 29.5.
    float l = x - 0.5f, t = y - 0.5f, r = x + c.width - 0.5f, b = y + c.height - 0.5f;
    const VertexTex v[6] = {{l, t, 0, 1, color, 0, 0}, {r, t, 0, 1, color, 1, 0}, {l, b, 0, 1, color, 0, 1},
                            {r, t, 0, 1, color, 1, 0}, {r, b, 0, 1, color, 1, 1}, {l, b, 0, 1, color, 0, 1}};
    d.DrawPrimitiveUP(PrimitiveType::TriangleList, 2, v, sizeof(VertexTex));
    d.SetStates(saved);
}

}  // namespace Platform
