/*
 * Holds the composition that SetComposition stores and hands it to the text entry through the
 * getters. All of it lives in one context object, made by the constructor only for a non-null
 * window and dropped by Release. Without that context the getters fall back to empty text, 0 or
 * false.
 */
#include "wbt/exAflFep.h"

exAflFep::exAflFep(Platform::Window* hWnd) : m_hWnd(hWnd) {
    if (m_hWnd) m_hIMC = std::make_unique<InputContext>();
}

exAflFep::~exAflFep() { Release(); }

int exAflFep::Release() {
    m_pCandidateList.reset();
    // A repeated call, such as the destructor's after an explicit Release, ends here.
    if (!m_hIMC) return 0;
    m_hIMC.reset();
    m_hWnd = nullptr;
    return 1;
}

bool exAflFep::GetCompositionString(std::wstring& out) {
    out = m_hIMC ? m_hIMC->composition : std::wstring();
    return true;
}

int exAflFep::GetCompositionCursor() const { return m_hIMC ? m_hIMC->cursor : 0; }

bool exAflFep::GetFirstClauseEnd(int* end) const {
    if (!m_hIMC || m_hIMC->length <= 0) return false;
    *end = m_hIMC->cursor + m_hIMC->length;
    return true;
}

bool exAflFep::GetOpenStatus() const { return false; }

bool exAflFep::GetConversionStatus(uint32_t* conversion, uint32_t* sentence) const {
    *conversion = 0;
    *sentence = 0;
    return false;
}

int exAflFep::GetCandidateList() {
    m_pCandidateList.reset();
    return 0;  // the platform gives no candidate list
}

int exAflFep::CandidatePageEnd(int count, int pageSize, int selection, int pageStart) {
    if (pageSize <= 0) return count;  // no paging: one page
    const int page = (pageStart + selection) / pageSize;
    // With 10 candidates in pages of 4, page 1 ends at 8, while page 2 equals 10 / 4 and so ends
    // at the count, 10.
    const int end = page == count / pageSize ? count : pageSize * (page + 1);
    return end < count ? end : count;
}

int exAflFep::GetCandidatePageEnd() const {
    if (!m_pCandidateList) return 0;
    const CANDIDATELIST& l = *m_pCandidateList;
    return CandidatePageEnd(static_cast<int>(l.dwCount), static_cast<int>(l.dwPageSize),
                            static_cast<int>(l.dwSelection), static_cast<int>(l.dwPageStart));
}

void exAflFep::SetComposition(const std::wstring& text, int cursor, int length) {
    // Release is final: later reports are dropped, as nothing makes a new context.
    if (!m_hIMC) return;
    m_hIMC->composition = text;
    m_hIMC->cursor = cursor < 0 ? 0 : cursor;
    // A length of 0 makes GetFirstClauseEnd return false.
    m_hIMC->length = length < 0 ? 0 : length;
}
