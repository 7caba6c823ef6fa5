#pragma once
// System-font text drawn through the device: the debug font and the loading frame's text.
// The face is looked up through fontconfig; when the asked-for family is missing or cannot show
// Japanese, a Japanese face (IPA Gothic, Noto Sans CJK JP, ...) is taken instead. Glyphs are
// rendered by FreeType (grey-scale anti-aliasing). Text is laid out from its top-left corner;
// "\n" starts a new line, "\r" is ignored. When no font exists at all, text measures 0 x 0 and
// draws nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class Device;
class Texture;

class TextFont {
public:
    // pixelHeight: the character height in pixels (a Windows font height of -16 is 16);
    // weight: 400 normal, 700 bold.
    static std::unique_ptr<TextFont> Create(Device* device, const std::wstring& face, int pixelHeight,
                                            int weight = 400);
    ~TextFont();

    // The font file in use ("" when none was found).
    const std::string& GetFilePath() const { return m_File; }
    // Height of one line in pixels.
    int GetLineHeight() const { return m_LineHeight; }

    // Width of the widest line and height of all lines, as a text box would be sized.
    void Measure(const std::wstring& text, int* width, int* height);

    // Draws the text with its box's top-left at (x, y) in the colour 0xAARRGGBB, without clipping.
    // Runs inside the device's scene; the device's states are restored afterwards.
    void Draw(const std::wstring& text, int x, int y, uint32_t color);

    // Renders the text into a bitmap of Measure's size: 0x00FFFFFF with the glyph coverage as alpha.
    void Render(const std::wstring& text, int* width, int* height, std::vector<uint32_t>* pixels);

private:
    struct Glyph;
    struct Impl;
    TextFont() = default;
    const Glyph& GetGlyph(wchar_t c);

    Device* m_pDevice = nullptr;
    std::string m_File;
    int m_LineHeight = 0;
    int m_Ascent = 0;
    std::unique_ptr<Impl> m_pImpl;
};

}  // namespace Platform
