/*
 * Draws text and rectangles onto a texture by way of a surface in memory. Begin makes a surface of
 * the texture's size, copies the pixels in and inverts their alpha; the drawing calls change only
 * the surface; End inverts the alpha again and copies the result back, so nothing shows in the
 * texture before End. The surface, its size and its format are shared by all these steps, and the
 * drawing calls clip to them.
 */
#include "vok/graphics/TextureCanvas.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "platform/Device.h"
#include "platform/TextRaster.h"

// FindFormat walks the table until it meets format -1, so that entry must stay last.
const TextureCanvasFormat TEXTURE_CANVAS_FORMATS[] = {
    {D3DFMT_X8R8G8B8, 32, 0, 0xFF0000, 0xFF00, 0xFF},
    {D3DFMT_A8R8G8B8, 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF},
    {D3DFMT_X1R5G5B5, 16, 0, 0x7C00, 0x3E0, 0x1F},
    {D3DFMT_R5G6B5, 16, 0, 0xF800, 0x7E0, 0x1F},
    {D3DFMT_A1R5G5B5, 16, 0x8000, 0x7C00, 0x3E0, 0x1F},
    {D3DFMT_A4R4G4B4, 16, 0xF000, 0xF00, 0xF0, 0xF},
    {-1, 0, 0, 0, 0, 0},
};

namespace {

// The font the canvas draws with: 16 pixels high, weight 600, fixed pitch.
constexpr int FONT_HEIGHT = 16;
constexpr int FONT_WEIGHT = 600;

uint32_t Load32(const uint8_t* p) {
    // Copying the bytes avoids any demand on the alignment of p.
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
uint32_t Load16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
void Store16(uint8_t* p, uint32_t v) {
    const uint16_t s = static_cast<uint16_t>(v);
    std::memcpy(p, &s, 2);
}

// An 8-bit channel value placed into a channel mask (its top bits kept).
uint32_t Place(uint32_t value8, uint32_t mask) {
    // An empty mask has no position: countr_zero would return 32, and shifting a 32-bit value by
    // 32 is undefined.
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const int width = std::popcount(mask);
    // For value 200 and mask 0xF800 the width is 5 and the shift 11: 200 >> 3 is 25, and 25 << 11
    // is 0xC800.
    return ((value8 >> (8 - std::min(width, 8))) << shift) & mask;
}

}  // namespace

TextureCanvas::TextureCanvas() = default;

TextureCanvas::~TextureCanvas() {
    ReleaseDib();
    DeleteFonts();
}

// The answer does not depend on the texture, so a texture of another format needs the Begin that
// takes the format.
int TextureCanvas::GetTextureFormat(const Platform::Texture*) { return D3DFMT_A8R8G8B8; }

const TextureCanvasFormat* TextureCanvas::FindFormat(int format) const {
    for (const TextureCanvasFormat* f = TEXTURE_CANVAS_FORMATS; f->format != -1; ++f)
        if (f->format == format) return f;
    return nullptr;
}

void TextureCanvas::Begin(Platform::Texture* texture) {
    if (texture) Begin(texture, GetTextureFormat(texture));
}

void TextureCanvas::Begin(Platform::Texture* texture, int format) {
    if (!texture) return;
    const int width = texture->GetWidth();
    const int height = texture->GetHeight();
    TextureCanvasFont& slot = m_aFont[m_CurrentFont];
    // The font is made on the first Begin that uses the slot and kept for later ones, until
    // DeleteFonts.
    if (!slot.hFont) {
        slot.hFont = Platform::TextRaster::Create(FONT_HEIGHT, FONT_WEIGHT, true);
        slot.value[0] = static_cast<uint32_t>(slot.hFont->GetCellHeight());
    }
    m_pTexture = texture;
    m_TextureFormat = format;
    // If no surface can be made, m_pPixels and m_hMemDC are null, and the copies, FixAlpha and the
    // drawing calls do nothing.
    CreateDibFor(width, height, format);
    CopyFromTexture();
    // Drawing leaves alpha 0, which the second inversion in End turns into full alpha, so drawn
    // pixels come out opaque. Pixels left alone are inverted twice and keep their value: 0x40
    // becomes 0xBF and then 0x40 again.
    FixAlpha();
    if (m_hMemDC) {
        m_hDC = m_hMemDC.get();
        m_hOldFont = m_hDC->font;
        m_hDC->font = slot.hFont.get();
        m_hDC->transparent = true;
    }
}

void TextureCanvas::ClearRows(int columns, int firstRow, int endRow) {
    if (!m_pPixels || !m_pTexture || m_TextureFormat != m_SurfaceFormat) return;
    const TextureCanvasFormat* f = FindFormat(m_SurfaceFormat);
    if (!f) return;
    // The ranges are cut to the surface, so a count beyond its edge is allowed, and a negative one
    // clears nothing.
    const int x1 = std::min(columns, m_Width);
    const int y0 = std::max(firstRow, 0), y1 = std::min(endRow, m_Height);
    // Black with the alpha bits set, which the alpha inversion of End turns transparent.
    const uint32_t pixel = f->bits == 32 ? 0xFF000000u : f->alphaMask;
    const int bytes = f->bits / 8;
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = m_pPixels + static_cast<size_t>(y) * m_Pitch;
        for (int x = 0; x < x1; ++x) {
            if (bytes == 4) Store32(row + x * 4, pixel);
            else Store16(row + x * 2, pixel);
        }
    }
}

uint32_t TextureCanvas::EncodeColour(uint32_t colour) const {
    const TextureCanvasFormat* f = FindFormat(m_SurfaceFormat);
    if (!f) return 0;
    // The colour argument has red in its lowest byte: 0x0000FF is red and becomes 0x00FF0000 on an
    // A8R8G8B8 surface, 0xF800 on an R5G6B5 one.
    const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    // Drawing writes the colour channels only: the alpha bits are left 0.
    return Place(r, f->redMask) | Place(g, f->greenMask) | Place(b, f->blueMask);
}

void TextureCanvas::Plot(int x, int y, uint32_t pixel) {
    // Glyph pixels may fall outside the surface; they are dropped here, before a row address is
    // formed from them.
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return;
    uint8_t* row = m_pPixels + static_cast<size_t>(y) * m_Pitch;
    if (IsWideSurface()) Store32(row + x * 4, pixel);
    else Store16(row + x * 2, pixel);
}

bool TextureCanvas::IsWideSurface() const {
    // The other formats in the table take two bytes a pixel, which is why Plot has just two ways
    // of storing.
    return m_SurfaceFormat == D3DFMT_A8R8G8B8 || m_SurfaceFormat == D3DFMT_X8R8G8B8;
}

bool TextureCanvas::DrawText(const std::wstring& text, int x, int y, uint32_t colour) {
    // False means only that no texture is open. With a texture but no surface or font the result
    // is still true, although nothing is drawn.
    if (!m_pTexture) return false;
    if (!m_hDC || !m_pPixels || !m_hDC->font) return true;
    m_hDC->textColour = colour;
    const uint32_t pixel = EncodeColour(colour);
    // The font reports pixel positions and Plot writes each in the colour encoded once above.
    m_hDC->font->Render(text, x, y, [&](int px, int py) { Plot(px, py, pixel); });
    return true;
}

void TextureCanvas::FillRect(int left, int top, int right, int bottom, uint32_t colour) {
    if (!m_hDC || !m_pPixels) return;
    const uint32_t pixel = EncodeColour(colour);
    // Cut to the surface before the loops, so an oversized rectangle costs no extra steps. The
    // right and bottom edges are not part of the fill.
    const int x0 = std::max(left, 0), x1 = std::min(right, m_Width);
    const int y0 = std::max(top, 0), y1 = std::min(bottom, m_Height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) Plot(x, y, pixel);
}

int TextureCanvas::GetTextWidth(const std::wstring& text) {
    // Between Begin and End the selected font measures; outside, the font of the current slot
    // does, and before that font has been made the width is 0.
    Platform::TextRaster* font = m_hDC && m_hDC->font ? m_hDC->font : m_aFont[m_CurrentFont].hFont.get();
    return font ? font->Measure(text) : 0;
}

void TextureCanvas::End() {
    // Makes an End without an open texture harmless; it would otherwise invert the alpha of the
    // kept surface once more.
    if (!m_pTexture) return;
    if (m_hDC) {
        m_hDC->font = m_hOldFont;
        m_hOldFont = nullptr;
    }
    // Has to come before the copy, or the texture would receive the inverted alpha.
    FixAlpha();
    CopyToTexture();
    m_pTexture = nullptr;
    m_hDC = nullptr;
}

void TextureCanvas::DeleteFonts() {
    // The context holds a plain pointer to the font, so it is cleared before the fonts are
    // destroyed.
    if (m_hMemDC) m_hMemDC->font = nullptr;
    m_hOldFont = nullptr;
    for (TextureCanvasFont& slot : m_aFont) slot.hFont.reset();
}

void TextureCanvas::ReleaseDib() {
    if (!m_hMemDC) return;
    // m_hDC, m_hDib and m_pPixels point into this object, so they are all cleared along with it.
    m_hMemDC.reset();
    m_hDC = nullptr;
    m_hDib = nullptr;
    m_hOldFont = nullptr;
    m_pPixels = nullptr;
    m_Width = m_Height = m_Size = m_Pitch = 0;
    m_SurfaceFormat = -1;
}

bool TextureCanvas::CreateDibFor(int width, int height, int format) {
    if (CreateDib(width, height, format)) return true;
    // The wider format follows the alpha: R5G6B5 has none and tries X8R8G8B8, the formats with
    // alpha try A8R8G8B8.
    if (format == D3DFMT_R5G6B5) return CreateDib(width, height, D3DFMT_X8R8G8B8);
    if (format == D3DFMT_A1R5G5B5 || format == D3DFMT_A4R4G4B4) return CreateDib(width, height, D3DFMT_A8R8G8B8);
    return false;
}

bool TextureCanvas::CreateDib(int width, int height, int format) {
    // The old surface goes first, so a refused request leaves no surface at all rather than one of
    // the wrong size.
    ReleaseDib();
    const TextureCanvasFormat* f = FindFormat(format);
    if (!f || width <= 0 || height <= 0) return false;
    // Rows are rounded up to four bytes: 16 bits at width 5 are 10 bytes and give a pitch of 12.
    // The sums are done in long long so that large sizes reach the INT_MAX test without overflow.
    const long long pitch = ((static_cast<long long>(f->bits) * width / 8 + 3) / 4) * 4;
    const long long size = pitch * height;
    if (size > INT_MAX) return false;
    auto dc = std::make_unique<DeviceContext>();
    dc->dib.assign(static_cast<size_t>(size), 0);
    m_hMemDC = std::move(dc);
    m_hDib = &m_hMemDC->dib;
    m_pPixels = m_hDib->data();
    m_SurfaceFormat = format;
    m_Width = width;
    m_Height = height;
    m_Pitch = static_cast<int>(pitch);
    m_Size = static_cast<int>(size);
    return true;
}

void TextureCanvas::FixAlpha() {
    if (!m_pPixels) return;
    switch (m_SurfaceFormat) {
        case D3DFMT_A8R8G8B8:
            // On a little-endian machine the alpha is the last of a pixel's four bytes.
            for (int i = 3; i < m_Size; i += 4) m_pPixels[i] = static_cast<uint8_t>(~m_pPixels[i]);
            break;
        case D3DFMT_A1R5G5B5:
            for (int i = 0; i + 1 < m_Size; i += 2) Store16(m_pPixels + i, Load16(m_pPixels + i) ^ 0x8000u);
            break;
        case D3DFMT_A4R4G4B4:
            for (int i = 0; i + 1 < m_Size; i += 2) Store16(m_pPixels + i, Load16(m_pPixels + i) ^ 0xF000u);
            break;
        // The formats without alpha bits need no inversion.
        default: break;
    }
}

bool TextureCanvas::CopyFromTexture() {
    if (!m_pTexture || !m_pPixels) return false;
    // The copy runs over the surface's rows and columns, so a smaller texture would be read past
    // its end.
    if (m_pTexture->GetWidth() < m_Width || m_pTexture->GetHeight() < m_Height) return false;
    Platform::Texture::LockedRect lr = m_pTexture->LockRect();
    if (!lr.pBits) return false;
    CopyFromPixels(m_TextureFormat, static_cast<const uint8_t*>(lr.pBits), lr.Pitch);
    m_pTexture->UnlockRect();
    return true;
}

bool TextureCanvas::CopyToTexture() {
    if (!m_pTexture || !m_pPixels) return false;
    if (m_pTexture->GetWidth() < m_Width || m_pTexture->GetHeight() < m_Height) return false;
    Platform::Texture::LockedRect lr = m_pTexture->LockRect();
    if (!lr.pBits) return false;
    CopyToPixels(m_TextureFormat, static_cast<uint8_t*>(lr.pBits), lr.Pitch);
    m_pTexture->UnlockRect();
    return true;
}

void TextureCanvas::CopyFromPixels(int textureFormat, const uint8_t* bits, int pitch) {
    if (!m_pPixels || !bits) return;
    for (int y = 0; y < m_Height; ++y) {
        const uint8_t* src = bits + static_cast<size_t>(y) * pitch;
        uint8_t* dst = m_pPixels + static_cast<size_t>(y) * m_Pitch;
        if (textureFormat == m_SurfaceFormat) {
            // The two pitches may differ in their padding; the smaller one keeps the copy inside
            // both rows.
            std::memcpy(dst, src, static_cast<size_t>(std::min(pitch, m_Pitch)));
            continue;
        }
        for (int x = 0; x < m_Width; ++x) {
            // Conversion goes from a 16-bit texture to a 32-bit surface only, so two bytes are
            // read and four written.
            const uint32_t p = Load16(src + x * 2);
            uint32_t out;
            if (textureFormat == D3DFMT_A4R4G4B4 && m_SurfaceFormat == D3DFMT_A8R8G8B8) {
                // Each 4-bit value moves to the top of its byte with zeros below: 0xF80F becomes
                // 0xF08000F0. CopyToPixels takes the top bits back, so an untouched colour
                // survives the round trip.
                out =
                    (((p >> 12) & 0xF) << 28) | (((p >> 8) & 0xF) << 20) | (((p >> 4) & 0xF) << 12) | ((p & 0xF) << 4);
            } else if (textureFormat == D3DFMT_A1R5G5B5 && m_SurfaceFormat == D3DFMT_A8R8G8B8) {
                out = ((p & 0x8000) ? 0xFF000000u : 0u) | (((p >> 10) & 0x1F) << 19) | (((p >> 5) & 0x1F) << 11) |
                      ((p & 0x1F) << 3);
            } else if (textureFormat == D3DFMT_R5G6B5 && m_SurfaceFormat == D3DFMT_X8R8G8B8) {
                out = (((p >> 11) & 0x1F) << 19) | (((p >> 5) & 0x3F) << 10) | ((p & 0x1F) << 3);
            } else {
                return;  // no conversion between these formats
            }
            Store32(dst + x * 4, out);
        }
    }
}

void TextureCanvas::CopyToPixels(int textureFormat, uint8_t* bits, int pitch) const {
    if (!m_pPixels || !bits) return;
    for (int y = 0; y < m_Height; ++y) {
        const uint8_t* src = m_pPixels + static_cast<size_t>(y) * m_Pitch;
        uint8_t* dst = bits + static_cast<size_t>(y) * pitch;
        if (textureFormat == m_SurfaceFormat) {
            std::memcpy(dst, src, static_cast<size_t>(std::min(pitch, m_Pitch)));
            continue;
        }
        for (int x = 0; x < m_Width; ++x) {
            const uint32_t p = Load32(src + x * 4);
            const uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            uint32_t out;
            if (m_SurfaceFormat == D3DFMT_X8R8G8B8 && textureFormat == D3DFMT_R5G6B5) {
                // Keeps the top 5, 6 and 5 bits, the reverse of the widening in CopyFromPixels.
                out = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
            } else if (m_SurfaceFormat == D3DFMT_A8R8G8B8 && textureFormat == D3DFMT_A4R4G4B4) {
                out = ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
            } else if (m_SurfaceFormat == D3DFMT_A8R8G8B8 && textureFormat == D3DFMT_A1R5G5B5) {
                // A single alpha bit remains, and any alpha other than 0 sets it, even 0x01.
                out = (a ? 0x8000u : 0u) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
            } else {
                // The formats are the same for the whole call, so an unsupported pair returns at
                // the first pixel with the destination untouched.
                return;
            }
            Store16(dst + x * 2, out);
        }
    }
}
