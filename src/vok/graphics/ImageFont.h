#pragma once
// Text in the four built-in bitmap fonts, drawn as textured quads from the page textures in the
// texture slots (page p of type t in slot FontPageTextureBase[t] + p).
//
// Callers bracket their text with Begin and End and set the type, colour and spacing they need
// before drawing: the settings are shared by everyone. The operations are static and act on the
// singleton (ImageFont::Draw(...) and ImageFont::Get().Draw(...) are the same call).
#include <cstdint>
#include <memory>

#include "vok/graphics/FontTable.h"

namespace Vok {

class ImageFont {
public:
    static const int FONT_TYPE_MAX = Vok::FONT_TYPE_MAX;

    struct Impl {
        int type = 0;
        uint32_t color = 0xFFFFFFFF;
        int spacing = 0;     // extra pixels after each glyph; its low 16 bits count, signed
        int nowTexIdx = -1;  // the texture slot bound for drawing, -1 when none
    };

    static void Create();
    static ImageFont& Get();
    static void Destroy();

    static void SetType(int type);
    static void SetSpacing(int pixels);
    // Also sets the 2-D drawing colour at once.
    static void SetColor(uint32_t color);
    static int GetType() { return Get().m_pImpl->type; }
    static int GetSpacing() { return Get().m_pImpl->spacing; }
    static uint32_t GetColor() { return Get().m_pImpl->color; }
    static int GetNowTexIdx() { return Get().m_pImpl->nowTexIdx; }

    static void Begin();
    // Draws text with the first glyph's top-left at (x, y); the scale applies to each glyph, the
    // angle (degrees) turns each glyph about the centre of its cell.
    static void Draw(int x, int y, float scale, float degrees, const wchar_t* text);
    static void End();

    // The glyph of a character in a font type (see GetFontGlyph).
    static const FontGlyph& GetGlyph(int fontType, wchar_t ch);
    // Sum of (glyph width + spacing) over the text, as a 16-bit value.
    static int16_t GetStringWidth(int fontType, const wchar_t* text);
    // Sum of the glyph heights, as a 16-bit value.
    static int16_t GetStringHeight(int fontType, const wchar_t* text);
    // The height of U+3042: the line height windows and menus size themselves by.
    static int GetCharHeight(int fontType);

    ~ImageFont();

private:
    ImageFont();
    std::unique_ptr<Impl> m_pImpl;
};

}  // namespace Vok
