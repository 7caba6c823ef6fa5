#include "vok/system/DebugWindow.h"

#include "vok/system/SystemOffer.h"
#include "platform/TextFont.h"
#include "vok/system/AssertReport.h"

namespace Vok {

namespace {
DebugWindow* g_pInstance = nullptr;
}  // namespace

DebugWindow::DebugWindow() : m_DispList(MAX_LIST) {}

void DebugWindow::Create() {
    if (g_pInstance) return;
    g_pInstance = new DebugWindow;
}

DebugWindow& DebugWindow::Get() {
    VOK_ASSERT(g_pInstance);
    return *g_pInstance;
}

void DebugWindow::Destroy() {
    delete g_pInstance;
    g_pInstance = nullptr;
}

void DebugWindow::AddList(const std::wstring& line) {
    VOK_ASSERT(m_DispList.size()==MAX_LIST);
    // The oldest line's storage takes the new one: no allocation once the lines have grown.
    std::wstring reused = std::move(m_DispList.front());
    m_DispList.pop_front();
    reused.assign(line);
    m_DispList.push_back(std::move(reused));
}

}  // namespace Vok

DebugPrinter::DebugPrinter() : DebugPrinter(g_pFont) {}

DebugPrinter::DebugPrinter(Platform::TextFont* font) : m_pFont(font), m_Color(0xFFFFFFFF), m_Column(0), m_Line(0) {}

void DebugPrinter::Flush() {
    // The text box's left is column * 20 + 2 and its top line * 20; its right and bottom (the
    // back buffer's size) do not limit text drawn without clipping.
    if (m_pFont) m_pFont->Draw(m_Text.str(), m_Column * 20 + 2, m_Line * 20, m_Color);
    m_Text.str(std::wstring());
    m_Text.clear();
    ++m_Line;
}
