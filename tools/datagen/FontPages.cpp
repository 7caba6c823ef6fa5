// The bitmap-font pages: every glyph of the four font types rendered with FreeType from IPA Gothic
// (Debian's fonts-ipafont-gothic; the IPA Font License allows using its glyphs in images) into
// exactly the cells of the program's glyph tables. White glyphs with their coverage in alpha,
// everything else transparent black, 512 x 512 A8R8G8B8 DDS files.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <stdexcept>

#include "DataGen.h"
#include "platform/CodePage.h"
#include "platform/ImageWrite.h"
#include "vok/graphics/FontTable.h"

namespace DataGen {

namespace {

std::string FindFontFile() {
    FcInit();
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic"));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    std::string file;
    FcChar8* family = nullptr;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        std::string(reinterpret_cast<char*>(family)).find("IPAGothic") != std::string::npos &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pat);
    if (file.empty()) throw std::runtime_error("the font IPAGothic (fonts-ipafont-gothic) is not installed");
    return file;
}

class Renderer {
public:
    Renderer() {
        if (FT_Init_FreeType(&m_Lib)) throw std::runtime_error("FreeType cannot start");
        if (FT_New_Face(m_Lib, FindFontFile().c_str(), 0, &m_Face)) throw std::runtime_error("cannot open IPAGothic");
    }
    ~Renderer() {
        FT_Done_Face(m_Face);
        FT_Done_FreeType(m_Lib);
    }

    // One character into the cell (x, y, w, h) of the page: its advance squeezed to the cell's
    // width when wider, centred when narrower, the baseline where the font's ascent puts it.
    void DrawCell(std::vector<uint32_t>& page, const Vok::FontGlyph& cell, wchar_t ch) {
        if (cell.w <= 0 || cell.h <= 0 || ch == L' ' || ch == 0x3000) return;
        FT_Set_Transform(m_Face, nullptr, nullptr);
        FT_Set_Pixel_Sizes(m_Face, 0, static_cast<FT_UInt>(cell.h));
        const FT_UInt index = FT_Get_Char_Index(m_Face, static_cast<FT_ULong>(ch));
        if (FT_Load_Glyph(m_Face, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING)) return;
        const double advance = m_Face->glyph->advance.x / 64.0;
        double scale = 1.0;
        if (advance > cell.w) scale = cell.w / advance;
        FT_Matrix m = {static_cast<FT_Fixed>(std::lround(scale * 65536.0)), 0, 0, 0x10000};
        FT_Set_Transform(m_Face, &m, nullptr);
        if (FT_Load_Glyph(m_Face, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING | FT_LOAD_RENDER)) return;
        const FT_GlyphSlot g = m_Face->glyph;
        const double asc = m_Face->ascender, desc = -m_Face->descender;
        const int baseline = static_cast<int>(std::lround(cell.h * asc / (asc + desc)));
        const int left = static_cast<int>(std::lround((cell.w - advance * scale) / 2.0)) + g->bitmap_left;
        const int top = baseline - g->bitmap_top;
        const FT_Bitmap& bm = g->bitmap;
        for (unsigned int r = 0; r < bm.rows; ++r) {
            for (unsigned int c = 0; c < bm.width; ++c) {
                const int cx = left + static_cast<int>(c), cy = top + static_cast<int>(r);
                if (cx < 0 || cy < 0 || cx >= cell.w || cy >= cell.h) continue;  // glyphs stay inside their cells
                const unsigned char* row = bm.buffer + r * static_cast<unsigned int>(bm.pitch);
                const uint32_t a = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[c / 8] >> (7 - c % 8)) & 1 ? 255 : 0) : row[c];
                if (!a) continue;
                page[static_cast<size_t>(cell.y + cy) * Vok::FONT_PAGE_SIZE + cell.x + cx] = (a << 24) | 0x00FFFFFFu;
            }
        }
    }

private:
    FT_Library m_Lib = nullptr;
    FT_Face m_Face = nullptr;
};

std::vector<uint32_t> RenderFontPage(int type, int page) {
    static Renderer renderer;
    const Vok::FontTypeTable& table = Vok::GetFontTable(type);
    std::vector<uint32_t> pixels(static_cast<size_t>(Vok::FONT_PAGE_SIZE) * Vok::FONT_PAGE_SIZE, 0u);
    for (size_t i = 0; i < table.pages[page].size(); ++i) renderer.DrawCell(pixels, table.pages[page][i], table.cellChars[page][i]);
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
