/*
 * Rasterises a single run of text into on/off pixels and hands each covered one to a callback,
 * with no surface of its own. Create chooses a face, fits it to a cell height and decides whether
 * bold must be imitated. Impl::Get then converts each character once into a byte mask, which
 * Measure and Render share. Line breaks get no special treatment here.
 */
#include "platform/TextRaster.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <unordered_map>
#include <vector>

namespace Platform {

namespace {

// One glyph: the pixels it covers, relative to the pen position on the baseline.
struct Glyph {
    int left = 0, top = 0;  // bitmap offset: x to the right of the pen, y above the baseline
    int width = 0, height = 0;
    int advance = 0;
    std::vector<uint8_t> covered;  // width x height, 1 where covered
};

// The defaults stand when the matched pattern lacks the property; weight is on fontconfig's scale,
// not the 400/700 one that callers pass.
struct Match {
    std::string file;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
};

Match Find(const std::string& family, int weight, bool fixedPitch) {
    Match m;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(weight));
    if (fixedPitch) FcPatternAddInteger(pat, FC_SPACING, FC_MONO);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    if (match) {
        FcChar8* f = nullptr;
        // Copied because the string goes away with the match pattern.
        if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch && f) m.file = reinterpret_cast<char*>(f);
        FcPatternGetInteger(match, FC_INDEX, 0, &m.index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &m.weight);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return m;
}

}  // namespace

struct TextRaster::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // Has to be settled before the first Get, since cached masks already include the widening.
    bool embolden = false;
    std::unordered_map<wchar_t, Glyph> glyphs;

    const Glyph& Get(wchar_t c) {
        auto it = glyphs.find(c);
        if (it != glyphs.end()) return it->second;
        Glyph g;
        if (face && FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0) {
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bm = slot->bitmap;
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.width = static_cast<int>(bm.width);
            g.height = static_cast<int>(bm.rows);
            g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
            g.covered.assign(static_cast<size_t>(g.width) * g.height, 0);
            for (int y = 0; y < g.height; ++y) {
                // Rows are stepped by pitch, as they may be padded beyond the visible width.
                const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
                for (int x = 0; x < g.width; ++x) {
                    // Monochrome bitmaps pack eight pixels per byte, leftmost in the highest bit:
                    // x = 10 tests 0x20 in byte 1. A bitmap in another mode is read as one byte
                    // per pixel and cut at half coverage.
                    bool on =
                        bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] & (0x80 >> (x & 7))) != 0 : row[x] >= 128;
                    g.covered[static_cast<size_t>(y) * g.width + x] = on ? 1 : 0;
                }
            }
            if (embolden && g.width > 0) {
                // Each covered pixel also covers its right neighbour; the glyph grows by one column.
                std::vector<uint8_t> bold(static_cast<size_t>(g.width + 1) * g.height, 0);
                // A second buffer is needed because the row stride grows by one. A row 1 0 1
                // becomes 1 1 1 1.
                for (int y = 0; y < g.height; ++y)
                    for (int x = 0; x < g.width; ++x)
                        if (g.covered[static_cast<size_t>(y) * g.width + x]) {
                            bold[static_cast<size_t>(y) * (g.width + 1) + x] = 1;
                            bold[static_cast<size_t>(y) * (g.width + 1) + x + 1] = 1;
                        }
                g.covered.swap(bold);
                ++g.width;
            }
            // Blank glyphs such as the space are advanced too, so spacing grows evenly across the
            // text.
            if (embolden) ++g.advance;
        }
        // Failed loads are cached as empty glyphs with zero advance.
        return glyphs.emplace(c, std::move(g)).first->second;
    }
};

// The result is never null; HasFace tells whether a usable face was found.
std::unique_ptr<TextRaster> TextRaster::Create(int cellHeight, int weight, bool fixedPitch) {
    std::unique_ptr<TextRaster> raster(new TextRaster());
    raster->m_pImpl = std::make_unique<Impl>();
    Impl& im = *raster->m_pImpl;
    if (FT_Init_FreeType(&im.library) != 0) return raster;
    FcInit();
    // The generic family first; then Japanese faces by name, for a match that cannot show "ホ".
    const char* const candidates[] = {fixedPitch ? "monospace" : "sans-serif",
                                      "IPAGothic",
                                      "Noto Sans Mono CJK JP",
                                      "Noto Sans CJK JP",
                                      "VL Gothic",
                                      "TakaoGothic"};
    int faceWeight = FC_WEIGHT_REGULAR;
    for (const char* family : candidates) {
        Match m = Find(family, weight, fixedPitch);
        if (m.file.empty()) continue;
        FT_Face f = nullptr;
        if (FT_New_Face(im.library, m.file.c_str(), m.index, &f) != 0) continue;
        const bool japanese = FT_Get_Char_Index(f, 0x30DB) != 0;  // ホ
        // Keeps the first face that opens until one with the Japanese glyph turns up. File and
        // weight are recorded together with the face, so they describe the one finally held.
        if (!im.face || japanese) {
            if (im.face) FT_Done_Face(im.face);
            im.face = f;
            raster->m_File = m.file;
            faceWeight = m.weight;
        } else {
            FT_Done_Face(f);
        }
        if (japanese) break;
    }
    if (!im.face) return raster;
    // The cell height is ascender plus descender.
    FT_Size_RequestRec req{};
    req.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    // Sizes are given in 1/64 pixel, so a cell of 16 is requested as 1024; heights of zero or less
    // count as 1.
    req.height = static_cast<FT_Long>(cellHeight > 0 ? cellHeight : 1) << 6;
    if (FT_Request_Size(im.face, &req) != 0)
        FT_Set_Pixel_Sizes(im.face, 0, static_cast<FT_UInt>(cellHeight > 0 ? cellHeight : 1));
    // The ascent is the cell's share above the baseline, rounded, as Windows splits a cell.
    raster->m_CellHeight = cellHeight > 0 ? cellHeight : 1;
    // Works in font units, where the descender is normally negative. The integer formula rounds to
    // nearest: with 880 above, 120 below and a cell of 16, (28160 + 1000) / 2000 gives 14. A face
    // without usable metrics puts the whole cell above the baseline, which also avoids dividing by
    // zero.
    const long asc = im.face->ascender, desc = -static_cast<long>(im.face->descender);
    raster->m_Ascent = asc + desc > 0
                           ? static_cast<int>((2 * raster->m_CellHeight * asc + (asc + desc)) / (2 * (asc + desc)))
                           : raster->m_CellHeight;
    // The two weights use different scales. A request for 700 answered by a regular face (80) is
    // below demibold (180) and gets widened; one answered by a real bold face (200) is left alone.
    im.embolden = weight >= 600 && faceWeight < FC_WEIGHT_DEMIBOLD;
    return raster;
}

// The face goes before the library it was opened from.
TextRaster::~TextRaster() {
    if (!m_pImpl) return;
    m_pImpl->glyphs.clear();
    if (m_pImpl->face) FT_Done_Face(m_pImpl->face);
    if (m_pImpl->library) FT_Done_FreeType(m_pImpl->library);
}

bool TextRaster::HasFace() const { return m_pImpl && m_pImpl->face; }

// Adds up advances, so ink that overhangs the last glyph's advance is not counted.
int TextRaster::Measure(const std::wstring& text) {
    if (!HasFace()) return 0;
    int w = 0;
    for (wchar_t c : text) w += m_pImpl->Get(c).advance;
    return w;
}

// (x, y) is the top-left of the cell. Nothing is clipped: plot may receive coordinates outside the
// measured box, negative ones included, and the same pixel twice where glyphs overlap.
void TextRaster::Render(const std::wstring& text, int x, int y, const std::function<void(int, int)>& plot) {
    if (!HasFace()) return;
    int penX = x;
    const int baseline = y + m_Ascent;
    for (wchar_t c : text) {
        const Glyph& g = m_pImpl->Get(c);
        // With y = 0, an ascent of 14 and a glyph top of 12, the first row is plotted at 2.
        for (int gy = 0; gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx)
                if (g.covered[static_cast<size_t>(gy) * g.width + gx]) plot(penX + g.left + gx, baseline - g.top + gy);
        penX += g.advance;
    }
}

}  // namespace Platform
