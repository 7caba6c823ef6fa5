#pragma once
// Text painted into an existing texture: the texture's pixels are copied into a drawing surface
// of a matching pixel format held in memory, text is drawn on it with a system font, and the
// pixels are copied back. Drawing text leaves the alpha of the pixels it touches at 0, so the
// surface's alpha is kept inverted while text is drawn and inverted back afterwards: drawn text
// comes out opaque, untouched pixels keep their own alpha.
//
// Colours given to the canvas are 0x00BBGGRR (red in the lowest byte).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform {
class Texture;
class TextRaster;
}  // namespace Platform

// Pixel formats, by Direct3D 9's numbers (the textures' and the drawing surface's).
constexpr int D3DFMT_A8R8G8B8 = 21;
constexpr int D3DFMT_X8R8G8B8 = 22;
constexpr int D3DFMT_R5G6B5 = 23;
constexpr int D3DFMT_X1R5G5B5 = 24;
constexpr int D3DFMT_A1R5G5B5 = 25;
constexpr int D3DFMT_A4R4G4B4 = 26;

// A format the drawing surface can take: its bits per pixel and channel masks.
struct TextureCanvasFormat {
    int format;  // -1 ends the table
    int bits;
    uint32_t alphaMask, redMask, greenMask, blueMask;
};
extern const TextureCanvasFormat TEXTURE_CANVAS_FORMATS[];

// A font slot: the font (null until made), a name, and three values kept for the owner. Value 0
// holds the font's cell height once the font is made.
struct TextureCanvasFont {
    std::unique_ptr<Platform::TextRaster> hFont;
    std::wstring name;
    uint32_t value[3] = {0, 0, 0};
};

class TextureCanvas {
public:
    TextureCanvas();
    ~TextureCanvas();
    TextureCanvas(const TextureCanvas&) = delete;
    TextureCanvas& operator=(const TextureCanvas&) = delete;

    // Binds a texture (a null texture binds nothing): a fresh surface of its size and format
    // holding its pixels, the current slot's font (made on first use: 16 pixels high, weight 600,
    // fixed pitch, Japanese).
    void Begin(Platform::Texture* texture);
    // The same for a texture whose level 0 holds pixels of the given format.
    void Begin(Platform::Texture* texture, int format);
    // Sets the pixels of columns 0 .. columns - 1 of the rows firstRow .. endRow - 1 to
    // transparent black (as End leaves them), clamped to the surface.
    void ClearRows(int columns, int firstRow, int endRow);
    // Draws text with its cell's top-left corner at (x, y). False when nothing is bound.
    bool DrawText(const std::wstring& text, int x, int y, uint32_t colour);
    // Fills the rectangle left <= x < right, top <= y < bottom with a colour, as drawing does.
    void FillRect(int left, int top, int right, int bottom, uint32_t colour);
    // Width of the text in the current slot's font (0 without a font).
    int GetTextWidth(const std::wstring& text);
    // Copies the surface back into the texture and unbinds it; the surface stays.
    void End();

    void DeleteFonts();
    void ReleaseDib();

    bool CreateDibFor(int width, int height, int format);
    bool CreateDib(int width, int height, int format);
    void FixAlpha();
    bool CopyFromTexture();
    bool CopyToTexture();
    // The copies' conversions between the surface and a texture's level-0 pixels of a format.
    void CopyFromPixels(int textureFormat, const uint8_t* bits, int pitch);
    void CopyToPixels(int textureFormat, uint8_t* bits, int pitch) const;

    // The format of a texture's level 0 (the device's textures are all A8R8G8B8).
    static int GetTextureFormat(const Platform::Texture* texture);

    bool IsBound() const { return m_pTexture != nullptr; }
    int GetSurfaceFormat() const { return m_SurfaceFormat; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetSize() const { return m_Size; }
    int GetPitch() const { return m_Pitch; }
    uint8_t* GetPixels() const { return m_pPixels; }
    TextureCanvasFont& GetFont(int slot) { return m_aFont[slot & 1]; }
    int GetCurrentFont() const { return m_CurrentFont; }

private:
    // What the drawing surface's device context holds: the surface and the selected font.
    struct DeviceContext {
        std::vector<uint8_t> dib;
        Platform::TextRaster* font = nullptr;
        bool transparent = false;
        uint32_t textColour = 0;
    };

    const TextureCanvasFormat* FindFormat(int format) const;
    void Plot(int x, int y, uint32_t pixel);
    bool IsWideSurface() const;  // 32 bits per pixel
    uint32_t EncodeColour(uint32_t colour) const;

    Platform::Texture* m_pTexture = nullptr;
    int m_TextureFormat = -1;  // of the bound texture's level 0
    int m_SurfaceFormat = -1;
    int m_Width = 0;
    int m_Height = 0;
    int m_Size = 0;
    int m_Pitch = 0;
    uint8_t* m_pPixels = nullptr;
    TextureCanvasFont m_aFont[2];
    uint8_t m_CurrentFont = 0;
    std::unique_ptr<DeviceContext> m_hMemDC;
    DeviceContext* m_hDC = nullptr;
    Platform::TextRaster* m_hOldFont = nullptr;
    std::vector<uint8_t>* m_hDib = nullptr;
};
