// The bitmap-font pages: every glyph of the four font types rendered with FreeType from IPA Gothic
// (Debian's fonts-ipafont-gothic; the IPA Font License allows using its glyphs in images) into
// exactly the cells of the program's glyph tables. White glyphs with their coverage in alpha,
// everything else transparent black, 512 x 512 A8R8G8B8 DDS files.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "DataGen.h"
#include "platform/CodePage.h"
#include "platform/ImageWrite.h"
#include "vok/graphics/FontTable.h"

namespace DataGen {

namespace {

std::string FontFileOf(FcPattern* match) {
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) return reinterpret_cast<char*>(path);
    return {};
}

std::string FindFontFile() {
    FcInit();
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic"));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    std::string file;
    FcChar8* family = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        std::string(reinterpret_cast<char*>(family)).find("IPAGothic") != std::string::npos)
        file = FontFileOf(match);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pat);
    if (file.empty()) throw std::runtime_error("the font IPAGothic (fonts-ipafont-gothic) is not installed");
    return file;
}

// An installed face other than `except` that has the character, preferring Japanese sans-serif
// faces; empty when no installed face has it.
std::string FindFallbackFile(wchar_t ch, const std::string& except) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
    FcCharSet* set = FcCharSetCreate();
    FcCharSetAddChar(set, static_cast<FcChar32>(ch));
    FcPatternAddCharSet(pat, FC_CHARSET, set);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcFontSet* fonts = FcFontSort(nullptr, pat, FcFalse, nullptr, &result);
    std::string file;
    for (int i = 0; fonts && i < fonts->nfont && file.empty(); ++i) {
        FcCharSet* has = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
            !FcCharSetHasChar(has, static_cast<FcChar32>(ch)))
            continue;
        const std::string candidate = FontFileOf(fonts->fonts[i]);
        if (candidate != except) file = candidate;
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcCharSetDestroy(set);
    FcPatternDestroy(pat);
    return file;
}

class Renderer {
public:
    Renderer() : m_MainFile(FindFontFile()) {
        if (FT_Init_FreeType(&m_Lib)) throw std::runtime_error("FreeType cannot start");
        m_Main = OpenFace(m_MainFile);
    }
    ~Renderer() {
        for (auto& [file, face] : m_Faces) FT_Done_Face(face);
        m_Faces.clear();
        FT_Done_FreeType(m_Lib);
        FcFini();
    }

    // One character into the cell (x, y, w, h) of the page: its advance squeezed to the cell's
    // width when wider, centred when narrower, the baseline where the font's ascent puts it. A
    // glyph whose ink would cross the cell's edge is moved inside, so every glyph is whole. A
    // character the main face lacks is drawn from another installed face that has it.
    void DrawCell(std::vector<uint32_t>& page, const Vok::FontGlyph& cell, wchar_t ch) {
        if (cell.w <= 0 || cell.h <= 0 || ch == L' ' || ch == 0x3000) return;
        FT_Face face = m_Main;
        FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(ch));
        if (index == 0) {
            const std::string fallback = FindFallbackFile(ch, m_MainFile);
            if (!fallback.empty()) {
                face = OpenFace(fallback);
                index = FT_Get_Char_Index(face, static_cast<FT_ULong>(ch));
            }
        }
        FT_Set_Transform(face, nullptr, nullptr);
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(cell.h));
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING)) return;
        const double advance = face->glyph->advance.x / 64.0;
        double scale = 1.0;
        if (advance > cell.w) scale = cell.w / advance;
        // A glyph whose ink is wider or taller than the cell (a '|' spans more than the em) is
        // squeezed until it fits.
        double xScale = scale, yScale = 1.0;
        for (int attempt = 0;; ++attempt) {
            FT_Matrix m = {static_cast<FT_Fixed>(std::lround(xScale * 65536.0)), 0, 0,
                           static_cast<FT_Fixed>(std::lround(yScale * 65536.0))};
            FT_Set_Transform(face, &m, nullptr);
            if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING | FT_LOAD_RENDER)) return;
            const int inkW = static_cast<int>(face->glyph->bitmap.width),
                      inkH = static_cast<int>(face->glyph->bitmap.rows);
            if ((inkW <= cell.w && inkH <= cell.h) || attempt == 8) break;
            if (inkW > cell.w) xScale *= (cell.w - 0.5) / inkW;
            if (inkH > cell.h) yScale *= (cell.h - 0.5) / inkH;
        }
        const FT_GlyphSlot g = face->glyph;
        const double asc = face->ascender, desc = -face->descender;
        const int baseline = static_cast<int>(std::lround(cell.h * asc / (asc + desc)));
        const FT_Bitmap& bm = g->bitmap;
        const int left = FitInside(static_cast<int>(std::lround((cell.w - advance * xScale) / 2.0)) + g->bitmap_left,
                                   static_cast<int>(bm.width), cell.w);
        const int top = FitInside(baseline - g->bitmap_top, static_cast<int>(bm.rows), cell.h);
        for (unsigned int r = 0; r < bm.rows; ++r) {
            for (unsigned int c = 0; c < bm.width; ++c) {
                const int cx = left + static_cast<int>(c), cy = top + static_cast<int>(r);
                const unsigned char* row = bm.buffer + r * static_cast<unsigned int>(bm.pitch);
                const uint32_t a =
                    bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[c / 8] >> (7 - c % 8)) & 1 ? 255 : 0) : row[c];
                if (!a) continue;
                // Ink that cannot be placed inside the cell would be lost: the page would lie.
                if (cx < 0 || cy < 0 || cx >= cell.w || cy >= cell.h)
                    throw std::runtime_error("the glyph of U+" + Hex(ch) + " does not fit its cell");
                page[static_cast<size_t>(cell.y + cy) * Vok::FONT_PAGE_SIZE + cell.x + cx] = (a << 24) | 0x00FFFFFFu;
            }
        }
    }

private:
    // Where a run of `length` pixels starting at `start` goes so that it lies within 0..size: moved
    // back inside when it would cross an edge (a run longer than the cell starts at 0).
    static std::string Hex(wchar_t ch) {
        char text[16];
        std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(ch));
        return text;
    }

    static int FitInside(int start, int length, int size) {
        if (start + length > size) start = size - length;
        return start < 0 ? 0 : start;
    }

    FT_Face OpenFace(const std::string& file) {
        auto it = m_Faces.find(file);
        if (it != m_Faces.end()) return it->second;
        FT_Face face = nullptr;
        if (FT_New_Face(m_Lib, file.c_str(), 0, &face)) throw std::runtime_error("cannot open the font " + file);
        m_Faces[file] = face;
        return face;
    }

    FT_Library m_Lib = nullptr;
    std::string m_MainFile;
    FT_Face m_Main = nullptr;
    std::map<std::string, FT_Face> m_Faces;
};

std::vector<uint32_t> RenderFontPage(int type, int page) {
    static Renderer renderer;
    const Vok::FontTypeTable& table = Vok::GetFontTable(type);
    std::vector<uint32_t> pixels(static_cast<size_t>(Vok::FONT_PAGE_SIZE) * Vok::FONT_PAGE_SIZE, 0u);
    for (size_t i = 0; i < table.pages[page].size(); ++i)
        renderer.DrawCell(pixels, table.pages[page][i], table.cellChars[page][i]);
    return pixels;
}

}  // namespace

}  // namespace DataGen

DATAGEN_STEP(FontPages) {
    for (int type = 0; type < Vok::FONT_TYPE_MAX; ++type) {
        const Vok::FontTypeTable& table = Vok::GetFontTable(type);
        for (int page = 0; page < static_cast<int>(table.pages.size()); ++page) {
            const std::vector<uint32_t> pixels = DataGen::RenderFontPage(type, page);
            const std::string bytes = Platform::EncodeImage(Platform::ImageFileFormat::Dds, Vok::FONT_PAGE_SIZE,
                                                            Vok::FONT_PAGE_SIZE, pixels.data());
            if (bytes.empty()) throw std::runtime_error("a font page cannot be encoded");
            DataGen::WriteOut(outDir, Platform::WideToUtf8(Vok::FontPageFileName(type, page)), bytes);
        }
    }
}
