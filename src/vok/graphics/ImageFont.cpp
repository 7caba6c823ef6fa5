/*
 * Measures and draws strings glyph by glyph from the font page textures, through one shared
 * instance that holds the type, spacing, colour and bound texture slot. Create has to run before
 * any call that goes through Get, which asserts on the instance. Draw looks up each glyph,
 * switches the Draw2D texture when a visible glyph lies on another slot, and moves a pen to the
 * right; End marks the slot as unbound again.
 */
#include "vok/graphics/ImageFont.h"

#include "vok/graphics/Draw2D.h"
#include "vok/system/AssertReport.h"
#include "vok/system/TextureManager.h"

namespace Vok {

namespace {
ImageFont* g_pInstance = nullptr;
}  // namespace

ImageFont::ImageFont() : m_pImpl(new Impl) {}
ImageFont::~ImageFont() = default;

void ImageFont::Create() {
    // A second call keeps the existing instance and its settings.
    if (g_pInstance) return;
    g_pInstance = new ImageFont;
}

ImageFont& ImageFont::Get() {
    VOK_ASSERT(g_pInstance);
    return *g_pInstance;
}

void ImageFont::Destroy() {
    delete g_pInstance;
    g_pInstance = nullptr;
}

void ImageFont::SetType(int type) { Get().m_pImpl->type = type; }

void ImageFont::SetSpacing(int pixels) { Get().m_pImpl->spacing = pixels; }

void ImageFont::SetColor(uint32_t color) {
    Get().m_pImpl->color = color;
    Draw2D::SetColor(color);
}

void ImageFont::Begin() {
    Impl* m_pImpl = Get().m_pImpl.get();
    VOK_ASSERT(m_pImpl->nowTexIdx==-1);
    Draw2D::Begin(TextureManager::Get().GetTexture(FontPageTextureBase[0]), 1);
}

void ImageFont::Draw(int x, int y, float scale, float degrees, const wchar_t* text) {
    Impl* m_pImpl = Get().m_pImpl.get();
    VOK_ASSERT(text);
    VOK_ASSERT(m_pImpl->type>=0 && m_pImpl->type<FONT_TYPE_MAX);
    const int type = m_pImpl->type;
    // A stored spacing of 65535 becomes -1 here and pulls the glyphs together by a pixel;
    // GetStringWidth narrows it in the same way.
    const int spacing = static_cast<int16_t>(m_pImpl->spacing);
    const float angle = degrees * 0.017453292f;
    int pen = x;
    for (const wchar_t* p = text; *p; ++p) {
        int page = 0;
        const FontGlyph& g = GetFontGlyph(type, *p, &page);
        const int w = g.w, h = g.h;
        const int sw = static_cast<int>(static_cast<float>(w) * scale);
        const int sh = static_cast<int>(static_cast<float>(h) * scale);
        const bool hidden = w == 0 || h == 0 || pen > 640 || pen + w < 0 || y > 480 || y + h < 0;
        if (!hidden) {
            // The bound page is told apart by its texture slot, so a type change inside one
            // bracket never draws from another type's page of the same number.
            const int slot = FontPageTextureBase[type] + page;
            if (slot != m_pImpl->nowTexIdx) {
                if (m_pImpl->nowTexIdx != -1) Draw2D::End();
                Draw2D::Begin(TextureManager::Get().GetTexture(slot), 1);
                Draw2D::SetColor(m_pImpl->color);
                m_pImpl->nowTexIdx = slot;
            }
            Draw2D::BltRectFlipRotScale(pen, y, sw, sh, g.x, g.y, w, h, pen + (w >> 1), y + (h >> 1), angle);
        }
        // Outside the test, so a hidden glyph still takes its room and the later ones keep their
        // places. The spacing is not scaled: width 10 at scale 1.5 with spacing 2 moves the pen by
        // 15 + 2 = 17.
        pen += sw + spacing;
    }
}

void ImageFont::End() {
    if (Get().m_pImpl->nowTexIdx != -1) Draw2D::End();
    Get().m_pImpl->nowTexIdx = -1;
}

const FontGlyph& ImageFont::GetGlyph(int fontType, wchar_t ch) { return GetFontGlyph(fontType, ch); }

int16_t ImageFont::GetStringWidth(int fontType, const wchar_t* text) {
    const int spacing = static_cast<int16_t>(Get().m_pImpl->spacing);
    int16_t width = 0;
    // A null text measures 0, whereas Draw asserts on it. The spacing after the last glyph counts
    // too: two glyphs of width 8 with spacing 1 give 18.
    for (const wchar_t* p = text; p && *p; ++p)
        width = static_cast<int16_t>(width + GetFontGlyph(fontType, *p).w + spacing);
    return width;
}

int16_t ImageFont::GetStringHeight(int fontType, const wchar_t* text) {
    int16_t height = 0;
    for (const wchar_t* p = text; p && *p; ++p) height = static_cast<int16_t>(height + GetFontGlyph(fontType, *p).h);
    return height;
}

int ImageFont::GetCharHeight(int fontType) { return GetFontGlyph(fontType, 0x3042).h; }

}  // namespace Vok
