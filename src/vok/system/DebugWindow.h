#pragma once
// Two debugging aids: the list of the last MAX_LIST script lines the event interpreter has read,
// and DebugPrinter, which writes lines of text onto the screen with the debug font.
#include <cstdint>
#include <deque>
#include <sstream>
#include <string>

namespace Platform {
class TextFont;
}

namespace Vok {

constexpr int MAX_LIST = 10;

class DebugWindow {
public:
    static void Create();
    static DebugWindow& Get();
    static void Destroy();

    // Drops the oldest line and appends this one; the list always holds MAX_LIST lines.
    void AddList(const std::wstring& line);
    const std::deque<std::wstring>& GetList() const { return m_DispList; }

private:
    DebugWindow();
    std::deque<std::wstring> m_DispList;
};

}  // namespace Vok

// Composes a line in its stream (plain insertion of texts and numbers); Flush draws it 20 pixels
// below the previous one, starting at (2, 0).
class DebugPrinter {
public:
    DebugPrinter();  // on the debug font g_pFont
    explicit DebugPrinter(Platform::TextFont* font);

    template <class T>
    DebugPrinter& operator<<(const T& value) {
        m_Text << value;
        return *this;
    }
    std::wostringstream& Stream() { return m_Text; }

    void Flush();

    void SetColor(uint32_t color) { m_Color = color; }
    int GetLine() const { return m_Line; }

private:
    Platform::TextFont* m_pFont;
    uint32_t m_Color;
    int8_t m_Column;
    int8_t m_Line;
    std::wostringstream m_Text;
};
