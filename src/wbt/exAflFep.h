#pragma once
// The input method's state for one window, as the text entry reads it: the composition string
// the input method shows, its cursor, the end of its first clause, the conversion mode, and the
// candidate list. The state is filled from the platform's text-editing reports; the platform
// reports neither a conversion mode nor a candidate list, so the input method counts as closed
// for the mode and the list stays empty.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform {
class Window;
}

// Conversion and sentence mode bits.
constexpr uint32_t IME_CMODE_NATIVE = 0x0001;
constexpr uint32_t IME_CMODE_KATAKANA = 0x0002;
constexpr uint32_t IME_CMODE_FULLSHAPE = 0x0008;
constexpr uint32_t IME_CMODE_ROMAN = 0x0010;
constexpr uint32_t IME_CMODE_NOCONVERSION = 0x0100;
constexpr uint32_t IME_SMODE_PLAURALCLAUSE = 0x0001;
constexpr uint32_t IME_SMODE_SINGLECONVERT = 0x0002;
constexpr uint32_t IME_SMODE_AUTOMATIC = 0x0004;
constexpr uint32_t IME_SMODE_PHRASEPREDICT = 0x0008;

// A candidate list: its candidates, the selected one, and the paging.
struct CANDIDATELIST {
    uint32_t dwCount = 0;
    uint32_t dwSelection = 0;
    uint32_t dwPageStart = 0;
    uint32_t dwPageSize = 0;
    std::vector<std::wstring> candidates;
};

class exAflFep {
public:
    // The input context of a window (none without a window).
    explicit exAflFep(Platform::Window* hWnd);
    ~exAflFep();
    exAflFep(const exAflFep&) = delete;
    exAflFep& operator=(const exAflFep&) = delete;

    // Frees the candidate list and gives the input context back; 1 when there was one, else 0.
    int Release();
    // The composition string; true.
    bool GetCompositionString(std::wstring& out);
    // The input method's cursor inside the composition (characters).
    int GetCompositionCursor() const;
    // The end of the composition's first clause; false when the input method gives no clauses.
    bool GetFirstClauseEnd(int* end) const;
    // The open state and the conversion and sentence modes; false when the input method reports
    // no mode (then the text entry shows "英数").
    bool GetOpenStatus() const;
    bool GetConversionStatus(uint32_t* conversion, uint32_t* sentence) const;
    // Fetches candidate list 0 afresh: its candidate count, 0 without a list.
    int GetCandidateList();
    const CANDIDATELIST* GetCandidates() const { return m_pCandidateList.get(); }
    // The index after the last candidate of the page that holds the selection.
    int GetCandidatePageEnd() const;
    static int CandidatePageEnd(int count, int pageSize, int selection, int pageStart);

    Platform::Window* GetHwnd() const { return m_hWnd; }
    bool HasContext() const { return m_hIMC != nullptr; }

    // What the platform reports while the user composes: the text, the cursor and the length of
    // the part being converted (the first clause when the cursor is 0).
    void SetComposition(const std::wstring& text, int cursor, int length);

private:
    struct InputContext {
        std::wstring composition;
        int cursor = 0;
        int length = 0;
    };

    Platform::Window* m_hWnd;
    std::unique_ptr<InputContext> m_hIMC;
    std::unique_ptr<CANDIDATELIST> m_pCandidateList;
};
