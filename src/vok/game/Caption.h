#pragma once
// A line of text on the game screen in bitmap font type 3: opened, it types itself out one
// character every m_OneDispSpeed frames with the typing sound (10); shown, it stays; closed, it
// fades out over 120 frames (quartic ease-out, sound 8). A panel that draws no frame: its
// position is the top-left corner of the text.
#include <cstdint>
#include <string>

#include "vok/graphics/Icon.h"

namespace Vok {

class Caption : public Icon {
public:
    static constexpr int FONT_TYPE = 3;
    static constexpr int FONT_SPACING = 4;
    static constexpr int32_t DEFAULT_SPEED = 4;
    static constexpr int32_t CLOSE_FRAMES = 120;
    static constexpr int SE_TYPE = 10;
    static constexpr int SE_CLOSE = 8;

    Caption();

    // A new text; it leaves the caption closed (state 4), so it disappears at the next Proc
    // until it is opened again.
    void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return m_Text; }
    // Frames per typed character; a speed of 0 or below is taken as 1.
    void SetOneDispSpeed(int32_t speed);
    int32_t GetOneDispSpeed() const { return m_OneDispSpeed; }

    // The text's alpha (0 to 255) at a frame count while closing.
    static int CloseAlpha(int32_t count);

    // Draws the first count characters of the text in the colour (0xAARRGGBB) on one line.
    void DrawString(uint32_t count, uint32_t color);

protected:
    void OpenProc() override;
    void CloseProc() override;
    void OpenDraw() override;
    void ShowDraw() override;
    void CloseDraw() override;

private:
    std::wstring m_Text;
    int32_t m_OneDispSpeed;  // at least 1
};

}  // namespace Vok
