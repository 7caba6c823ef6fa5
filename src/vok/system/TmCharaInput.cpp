/*
 * Runs a one-line text entry: window events change its state, and the three Draw methods paint
 * that state into a texture the caller passes. Committed text and keys edit the text and caret and
 * ask for a redraw, while composition reports go to m_Fep, which DrawInput polls for differences.
 * DrawFEP and DrawCandidacy compare with program-wide records of what was painted last and return
 * early when nothing changed. All painting goes through one canvas, which is gone after Release.
 */
#include "vok/system/TmCharaInput.h"

#include <cwchar>

#include "platform/Events.h"
#include "platform/Input.h"
#include "vok/graphics/TextureCanvas.h"
#include "wbt/exAflFep.h"

namespace Vok {

CTmCharaInput* g_pCharaInput = nullptr;

namespace {

constexpr int STRIP_COLUMNS = 512;
constexpr int MODE_END_ROW = 40;
constexpr int CANDIDATE_END_ROW = 216;
constexpr uint32_t COLOR_BLACK = 0x000000;

// What DrawFEP and DrawCandidacy painted last, for the whole program.
std::wstring g_LastModeText;
// -1 means that nothing has been painted yet.
int g_LastPageStart = -1;
int g_LastSelection = -1;

}  // namespace

class CTmCharaInput::Impl {
public:
    explicit Impl(Platform::Window* hWnd) : m_hWnd(hWnd), m_Fep(hWnd), m_pCanvas(new TextureCanvas()) {
        // The listener calls into this object, so it is hooked up only after the members are
        // built.
        Hook();
        SwitchTextInput();
    }
    ~Impl() { Release(); }

    void Release();
    void Repaint();
    void SwitchTextInput();

    // The window's reports.
    void OnTextEditing(const std::wstring& text, int cursor, int length);
    void OnTextInput(const std::wstring& text);
    void OnKey(int dik);

    int m_Listener = 0;  // the hook on the window's reports (0: none)
    Platform::Window* m_hWnd;
    std::wstring m_Text;
    std::wstring m_Composition;
    // An index into m_Text from 0 to its size, clamped again before each use.
    size_t m_Caret = 0;
    int m_CompCursor = 0;
    int m_LastSelection = -1;
    // Starts true so that the first DrawInput paints even an empty entry.
    bool m_Redraw = true;
    bool m_CaretVisible = true;
    bool m_Enable = true;
    exAflFep m_Fep;
    TextureCanvas* m_pCanvas;
    // Set by DrawInput just for the length of a Repaint, null otherwise.
    Platform::Texture* m_pTargetTexture = nullptr;

private:
    void Hook();
    void Unhook();
};

void CTmCharaInput::Impl::Release() {
    if (m_pCanvas) {
        m_pCanvas->DeleteFonts();
        m_pCanvas->ReleaseDib();
        delete m_pCanvas;
        m_pCanvas = nullptr;
    }
    Unhook();
    // Has to be cleared before SwitchTextInput, which reads it and then turns the platform's text
    // input off.
    m_Enable = false;
    SwitchTextInput();
    m_hWnd = nullptr;
}

void CTmCharaInput::Impl::OnTextEditing(const std::wstring& text, int cursor, int length) {
    m_Fep.SetComposition(text, cursor, length);
}

void CTmCharaInput::Impl::OnTextInput(const std::wstring& text) {
    if (!m_Enable || text.empty()) return;
    if (m_Caret > m_Text.size()) m_Caret = m_Text.size();
    // Inserting "b" into "ac" at caret 1 gives "abc" with the caret at 2.
    m_Text.insert(m_Caret, text);
    m_Caret += text.size();
    m_Redraw = true;
}

void CTmCharaInput::Impl::OnKey(int dik) {
    std::wstring composing;
    m_Fep.GetCompositionString(composing);
    // While a composition is open the keys belong to the input method, so Backspace must not touch
    // the committed text.
    if (!m_Enable || !composing.empty()) return;
    if (m_Caret > m_Text.size()) m_Caret = m_Text.size();
    if (dik == DIK_BACK && m_Caret > 0) {
        m_Text.erase(--m_Caret, 1);
    } else if (dik == DIK_LEFT && m_Caret > 0) {
        --m_Caret;
    } else if (dik == DIK_RIGHT && m_Caret < m_Text.size()) {
        ++m_Caret;
    } else {
        // A key that changed nothing, such as Backspace at caret 0, asks for no redraw.
        return;
    }
    m_Redraw = true;
}

// Lays three runs side by side: the text before the caret, the composition, the text after it.
// With widths 30 and 20 for the first two, the last starts at x 50. The caller sets
// m_pTargetTexture first.
void CTmCharaInput::Impl::Repaint() {
    TextureCanvas& c = *m_pCanvas;
    if (m_Caret > m_Text.size()) m_Caret = m_Text.size();
    const std::wstring before = m_Text.substr(0, m_Caret);
    const std::wstring after = m_Text.substr(m_Caret);
    c.Begin(m_pTargetTexture);
    c.ClearRows(c.GetWidth(), 0, c.GetHeight());
    const int beforeW = c.GetTextWidth(before);
    const int compW = c.GetTextWidth(m_Composition);
    c.DrawText(before, 0, 0, COLOR_TEXT);
    c.DrawText(m_Composition, beforeW, 0, COLOR_HIGHLIGHT);
    c.DrawText(after, beforeW + compW, 0, COLOR_TEXT);
    if (m_CaretVisible) {
        // A negative cursor would become a huge size_t, so it counts as 0; one past the end is cut
        // to the composition's length by substr.
        const size_t n = m_CompCursor < 0 ? 0 : static_cast<size_t>(m_CompCursor);
        const int x = beforeW + c.GetTextWidth(m_Composition.substr(0, n));
        const int h = static_cast<int>(c.GetFont(c.GetCurrentFont()).value[0]);
        c.FillRect(x, 0, x + 4, h, COLOR_BLACK);
        // The inner bar is inset by one pixel, which leaves a black edge that sets the caret off
        // from the letters.
        c.FillRect(x + 1, 1, x + 3, h - 1, COLOR_TEXT);
    }
    c.End();
}

CTmCharaInput::CTmCharaInput(Platform::Window* hWnd) : m_pImpl(new Impl(hWnd)) {}

CTmCharaInput::~CTmCharaInput() {
    if (!m_pImpl.IsEnable()) return;
    // The listener goes first, so no window report can reach m_Fep once it is released.
    m_pImpl->Release();
    m_pImpl->m_Fep.Release();
    m_pImpl.Reset();
}

std::wstring CTmCharaInput::ModeText(bool open, uint32_t conversion, uint32_t sentence) {
    if (!open || (conversion & IME_CMODE_NOCONVERSION)) return L"英数";
    std::wstring s;
    if (conversion & IME_CMODE_ROMAN) s += L"Ｒ";
    s += (conversion & IME_CMODE_FULLSHAPE) ? L"全" : L"半";
    // Katakana is tested before native because a katakana mode normally has both bits set. Open
    // with roman, full shape and native gives "Ｒ全ひ".
    if (conversion & IME_CMODE_KATAKANA) s += L"カ";
    else if (conversion & IME_CMODE_NATIVE) s += L"ひ";
    else s += L"英";
    if (sentence & IME_SMODE_PHRASEPREDICT) s += L"連";
    else if (sentence & IME_SMODE_PLAURALCLAUSE) s += L"複";
    else if (sentence & IME_SMODE_SINGLECONVERT) s += L"単";
    else if (sentence & IME_SMODE_AUTOMATIC) s += L"自";
    return s;
}

void CTmCharaInput::DrawFEP(Platform::Texture* pTexture) {
    VOK_ASSERT_TEXT(m_pImpl.IsEnable(), "m_pImpl");
    Impl& im = *m_pImpl;
    uint32_t conversion = 0, sentence = 0;
    const bool reported = im.m_Fep.GetConversionStatus(&conversion, &sentence);
    // When the conversion status cannot be read, the mode is shown as closed, "英数".
    const std::wstring text = ModeText(reported && im.m_Fep.GetOpenStatus(), conversion, sentence);
    if (text == g_LastModeText) return;
    g_LastModeText = text;
    TextureCanvas& c = *im.m_pCanvas;
    c.Begin(pTexture);
    c.ClearRows(STRIP_COLUMNS, 0, MODE_END_ROW);
    c.DrawText(text, 0, 0, COLOR_TEXT);
    c.End();
}

void CTmCharaInput::DrawCandidacy(Platform::Texture* pTexture) {
    VOK_ASSERT_TEXT(m_pImpl.IsEnable(), "m_pImpl");
    Impl& im = *m_pImpl;
    if (!im.m_Fep.GetHwnd() || im.m_Fep.GetCandidateList() == 0) return;
    const CANDIDATELIST* list = im.m_Fep.GetCandidates();
    if (!list) return;
    const int selection = static_cast<int>(list->dwSelection);
    if (selection == im.m_LastSelection) return;
    im.m_LastSelection = selection;
    const int size = static_cast<int>(list->dwPageSize);
    // Integer division rounds the sum down to a multiple of the page size: size 9, page start 0
    // and selection 13 give 9. A page size of 0 gives 0 instead of a division by zero.
    const int start = size > 0 ? size * ((static_cast<int>(list->dwPageStart) + selection) / size) : 0;
    const int end = im.m_Fep.GetCandidatePageEnd();
    if (start == g_LastPageStart && selection == g_LastSelection) return;
    g_LastPageStart = start;
    g_LastSelection = selection;
    TextureCanvas& c = *im.m_pCanvas;
    c.Begin(pTexture);
    c.ClearRows(STRIP_COLUMNS, MODE_END_ROW, CANDIDATE_END_ROW);
    int y = MODE_END_ROW;
    const int lineH = static_cast<int>(c.GetFont(c.GetCurrentFont()).value[0]);
    for (int i = start; i < end && i < static_cast<int>(list->candidates.size()); ++i) {
        wchar_t line[512];
        // Numbers restart at 1 on each page, and the buffer size is counted in characters, not
        // bytes.
        std::swprintf(line, sizeof line / sizeof line[0], L"%d:%ls ", i - start + 1, list->candidates[i].c_str());
        c.DrawText(line, 0, y, i == selection ? COLOR_HIGHLIGHT : COLOR_TEXT);
        y += lineH;
    }
    c.End();
}

void CTmCharaInput::DrawInput(Platform::Texture* pTexture) {
    VOK_ASSERT_TEXT(m_pImpl.IsEnable(), "m_pImpl");
    Impl& im = *m_pImpl;
    if (!im.m_hWnd) return;
    std::wstring composition;
    im.m_Fep.GetCompositionString(composition);
    int cursor = 0;
    if (!im.m_Composition.empty()) {
        cursor = im.m_Fep.GetCompositionCursor();
        // A cursor of 0 is replaced by the end of the first clause, if there is one.
        if (cursor == 0) {
            int end = 0;
            cursor = im.m_Fep.GetFirstClauseEnd(&end) ? end : 0;
        }
    }
    // A disabled entry ignores composition changes, but a redraw already asked for is still
    // painted below.
    if (im.m_Enable && (composition != im.m_Composition || cursor != im.m_CompCursor)) {
        im.m_Composition = composition;
        im.m_CompCursor = cursor;
        im.m_Redraw = true;
    }
    if (im.m_Redraw) {
        im.m_Redraw = false;
        im.m_pTargetTexture = pTexture;
        im.Repaint();
        im.m_pTargetTexture = nullptr;
    }
}

std::wstring CTmCharaInput::getString() {
    VOK_ASSERT_TEXT(m_pImpl.IsEnable(), "m_pImpl");
    return m_pImpl->m_Text;
}

void CTmCharaInput::SetEnable(bool enable) {
    VOK_ASSERT_TEXT(m_pImpl.IsEnable(), "m_pImpl");
    m_pImpl->m_Enable = enable;
    m_pImpl->SwitchTextInput();
}

// ---- the platform side: the window's reports and its text input ------------------------------

// The window's reports reach the entry through a listener on the event stream, which stands in
// for the window procedure that the entry replaces; release takes it away again.
void CTmCharaInput::Impl::Hook() {
    // Without a window nothing is hooked, and a non-zero m_Listener prevents a second
    // registration.
    if (!m_hWnd || m_Listener) return;
    m_Listener = Platform::AddEventListener([this](const Platform::InputEvent& e) {
        using Type = Platform::InputEvent::Type;
        switch (e.type) {
            case Type::TextEditing: OnTextEditing(e.text, e.cursor, 0); break;
            case Type::TextInput: OnTextInput(e.text); break;
            case Type::KeyDown: OnKey(e.scanCode); break;
            default: break;
        }
    });
}

void CTmCharaInput::Impl::Unhook() {
    if (m_Listener) Platform::RemoveEventListener(m_Listener);
    // Zero makes a repeated Unhook do nothing, as when Release runs again from the destructor.
    m_Listener = 0;
}

// The platform's text input is on while an enabled entry with a window exists. Compared with the
// platform's own state, which others switch too (the input manager turns it off when it starts).
void CTmCharaInput::Impl::SwitchTextInput() {
    const bool on = m_Enable && m_hWnd != nullptr;
    if (on != Platform::IsTextInputOn()) Platform::SetTextInput(on);
}

}  // namespace Vok
