#pragma once
// A one-line text entry on the platform's text input: it keeps the entered text, follows the
// input method's composition, candidate list and conversion mode, and paints them into the
// text-entry texture (slot 900), from which the field editor shows a 512 x 20 strip.
//
// The program creates none: g_pCharaInput stays null unless a host makes one, and every user
// asks first. While an instance exists it takes the window's text-input reports (committed text
// is inserted at the caret; Backspace, Left and Right edit and move the caret while nothing is
// being composed), and the platform's text input is switched on while the entry is enabled.
#include <cstdint>
#include <string>

#include "vok/utile/_Template.h"

namespace Platform {
class Texture;
class Window;
}  // namespace Platform

namespace Vok {

class CTmCharaInput {
public:
    class Impl;

    // The text entry of a window (null: an entry that takes and paints nothing).
    explicit CTmCharaInput(Platform::Window* hWnd);
    ~CTmCharaInput();
    CTmCharaInput(const CTmCharaInput&) = delete;
    CTmCharaInput& operator=(const CTmCharaInput&) = delete;

    // Paints the conversion-mode letters into rows 0 to 39 when they changed.
    void DrawFEP(Platform::Texture* pTexture);
    // Paints the candidate page into rows 40 to 215 when it changed.
    void DrawCandidacy(Platform::Texture* pTexture);
    // Follows the composition and repaints the text line when something changed.
    void DrawInput(Platform::Texture* pTexture);
    // The entered text.
    std::wstring getString();
    void SetEnable(bool enable);

    // The conversion-mode letters for an input method's open state and modes.
    static std::wstring ModeText(bool open, uint32_t conversion, uint32_t sentence);

    // Colours of the painting (0x00BBGGRR).
    static constexpr uint32_t COLOR_TEXT = 0xFFFFFF;
    static constexpr uint32_t COLOR_HIGHLIGHT = 0x64FF64;

private:
    ImplPtr<Impl> m_pImpl;
};

// The one text entry, made by a host (null in the program).
extern CTmCharaInput* g_pCharaInput;

}  // namespace Vok
