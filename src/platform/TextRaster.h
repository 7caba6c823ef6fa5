#pragma once
// Text as one-bit pixel masks, for painting text onto pixel surfaces held in memory (the text
// canvas). The face is chosen by fontconfig like Windows' font mapper would for a font without a
// face name: a Japanese face, fixed-pitch when asked for. Its size is given as the cell height
// (ascent plus descent, in pixels), which is what a positive Windows font height means. Glyphs
// are rendered without anti-aliasing; a weight of 600 or more on a face that has no bold is
// emboldened as Windows does it (every glyph widened by one pixel to the right, the advance one
// pixel longer). Text is one line; with no font at all it measures 0 and covers nothing.
#include <functional>
#include <memory>
#include <string>

namespace Platform {

class TextRaster {
public:
    static std::unique_ptr<TextRaster> Create(int cellHeight, int weight, bool fixedPitch);
    ~TextRaster();
    TextRaster(const TextRaster&) = delete;
    TextRaster& operator=(const TextRaster&) = delete;

    // Whether a face was found.
    bool HasFace() const;
    // The font file in use ("" when none was found).
    const std::string& GetFilePath() const { return m_File; }
    // Ascent plus descent, in pixels.
    int GetCellHeight() const { return m_CellHeight; }
    int GetAscent() const { return m_Ascent; }

    // Width of the text: the sum of its characters' advances, in pixels.
    int Measure(const std::wstring& text);

    // Calls plot(x, y) once for every pixel the text covers, the text's cell having its top-left
    // corner at (x, y). Pixels may lie outside any surface: the caller clips.
    void Render(const std::wstring& text, int x, int y, const std::function<void(int, int)>& plot);

private:
    struct Impl;
    TextRaster() = default;

    std::string m_File;
    int m_CellHeight = 0;
    int m_Ascent = 0;
    std::unique_ptr<Impl> m_pImpl;
};

}  // namespace Platform
