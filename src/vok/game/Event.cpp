#include "vok/game/Event.h"

#include <cwchar>
#include <string_view>

#include "vok/file/FileInput.h"
#include "vok/system/AssertReport.h"
#include "vok/utile/StringUtil.h"

// The reading steps are parts of ProcEvent: their checks are reported under its name.
#define PROC_EVENT_ASSERT(cond) VOK_ASSERT_IN(cond, "Vok::Event::ProcEvent")

namespace Vok {

using namespace std::literals;

Event* Event::m_pCallbackTarget = nullptr;

namespace {

const wchar_t* const FRAME_LIMIT_LINE = L"event: the run of this frame reached its statement limit\n";

// What one character of the script means to the reader.
enum Lexeme {
    LEX_NONE,         // dropped
    LEX_APPEND,       // a character of the token
    LEX_LINE_BREAK,   // a line break outside quotes: ends a bare value
    LEX_QUOTE_CLOSE,  // the closing quote
    LEX_OPEN,         // "(": opens a statement
    LEX_EQUALS,       // "=": ends a parameter name
    LEX_CLOSE,        // ")": ends the statement
    LEX_BLOCK_OPEN,   // "{"
    LEX_BLOCK_END,    // "}" or the character 0
};

enum CommentState { COMMENT_NONE = 0, COMMENT_LINE = 1, COMMENT_BLOCK = 2 };
enum FindState { FIND_NONE = 0, FIND_NAME = 1, FIND_VALUE = 2 };

}  // namespace

// The state of one reading step.
struct Event::StepState {
    std::wstring token;
    std::vector<std::wstring> names;
    std::vector<std::wstring> values;
    bool isText = false;
    int commentState = COMMENT_NONE;
    int findState = FIND_NONE;

    bool IsFresh() const {
        return token.empty() && names.empty() && values.empty() && !isText && commentState == COMMENT_NONE &&
               findState == FIND_NONE;
    }
    void Reset() {
        token.clear();
        names.clear();
        values.clear();
        isText = false;
        commentState = COMMENT_NONE;
        findState = FIND_NONE;
    }
};

// What a fresh reading step makes of the text from one position: a statement (its name, names
// and values, bare values still to be looked up), a brace, or the end of the text.
struct Event::CachedStep {
    enum Kind { STATEMENT, BLOCK_OPEN, BLOCK_END, TEXT_END };
    Kind kind = TEXT_END;
    uint32_t end = 0;  // the read index after it
    std::wstring name;
    std::vector<std::wstring> names;
    std::vector<std::wstring> values;
    std::vector<char> bare;  // per value: a bare word, looked up when the statement runs
    bool anyBare = false;
    EventFunc func = nullptr;  // the command once found (the first registration never changes)
};

struct Event::Caches {
    struct Line {
        std::wstring head;
        uint32_t from = 0, to = 0;
    };
    std::vector<Line> lines;  // a ring of the last completed lines, not yet in the debug list
    size_t pendingLines = 0;  // lines completed since the last hand-over
    size_t nextLine = 0;      // the ring's entry for the next line
    std::wstring lineScratch;
    std::vector<StepState> steps;
    std::vector<int32_t> stepAt;  // per position: 0 not read yet, -1 read character by character, else entry + 1
    std::deque<CachedStep> entries;
    std::vector<uint32_t> skipAt;  // per position: 0 not read yet, 1 character by character, else end + 2
};

Event::~Event() = default;

Event::Event(const std::wstring& fileName) : m_pCaches(std::make_unique<Caches>()) {
    FileInput file(fileName.c_str(), FILE_MODE_SCRIPT);
    if (file.GetFileSize() > 0) file.ReadAll(m_Text);
    SetEvent(L"wait", ProcEventWait);
    SetEvent(L"if", ProcEventIf);
    SetEvent(L"elseif", ProcEventElseif);
    SetEvent(L"else", ProcEventElse);
    SetEvent(L"label", ProcEventLabel);
    SetEvent(L"goto", ProcEventGoto);
    ScanLabels();
}

void Event::SetEvent(const std::wstring& eventName, EventFunc func) {
    VOK_ASSERT(eventName.length()>0);
    VOK_ASSERT(func);
    m_arrEventFunc.push_back(EventFuncData{eventName, func});
}

wchar_t Event::GetChar() {
    if (m_ReadIndex >= m_Text.size()) return 0;
    const wchar_t c = m_Text[m_ReadIndex];
    if (!m_Recording && !m_QuietLines) {
        m_CurrentLine += c;
        if (c == L'\n') CompleteLine(0, 0);
    }
    ++m_ReadIndex;
    ++m_CharCount;
    return c;
}

void Event::Advance(uint32_t end) {
    const wchar_t* text = m_Text.data();
    uint32_t i = m_ReadIndex;
    while (i < end) {
        const wchar_t* lineEnd = std::wmemchr(text + i, L'\n', end - i);
        if (!lineEnd) {
            m_CurrentLine.append(text + i, end - i);
            break;
        }
        const uint32_t next = static_cast<uint32_t>(lineEnd - text) + 1;
        CompleteLine(i, next);
        i = next;
    }
    m_CharCount += end - m_ReadIndex;
    m_ReadIndex = end;
}

void Event::CompleteLine(uint32_t from, uint32_t to) {
    Caches& caches = *m_pCaches;
    if (caches.lines.empty()) caches.lines.resize(DebugListSize());
    Caches::Line& line = caches.lines[caches.nextLine];
    if (++caches.nextLine == caches.lines.size()) caches.nextLine = 0;
    if (m_CurrentLine.empty()) {
        line.head.clear();
    } else {
        line.head.swap(m_CurrentLine);
        m_CurrentLine.clear();
    }
    line.from = from;
    line.to = to;
    ++caches.pendingLines;
    if (m_RunDepth == 0) FlushDebugLines();
}

void Event::FlushDebugLines() {
    Caches& caches = *m_pCaches;
    const size_t ring = caches.lines.size();
    const size_t count = caches.pendingLines < ring ? caches.pendingLines : ring;
    for (size_t k = 0; k < count; ++k) {
        const Caches::Line& line = caches.lines[(caches.nextLine + ring - count + k) % ring];
        caches.lineScratch.assign(line.head);
        caches.lineScratch.append(m_Text.data() + line.from, line.to - line.from);
        AddToDebugList(caches.lineScratch);
    }
    caches.pendingLines = 0;
}

// A lexical check of the reading steps; while a step is read ahead it only marks the step.
void Event::CheckLexeme(bool cond, const wchar_t* text, int line) {
    if (cond) return;
    if (m_Recording) {
        m_RecordBroken = true;
        return;
    }
    ::AssertReport(__FILE__, text, line, "Vok::Event::ProcEvent");
}

// The character table of the reader: quotes and comments change the step's state here, "/" and
// "*" read the character after them. Strict reading (the reading steps) reports the lexical
// errors; the block skipper reads leniently and only follows quotes and comments.
int Event::ReadLexeme(wchar_t c, StepState& st, wchar_t& append, bool strict) {
    if (c == L'{') return LEX_BLOCK_OPEN;
    if (c == L'}' || c == 0) return LEX_BLOCK_END;
    if (c == L'\t') return LEX_NONE;
    const bool isText = st.isText;
    if (st.commentState == COMMENT_LINE) {
        if (c == L'\n') {
            st.commentState = COMMENT_NONE;
            if (isText) {
                append = c;
                return LEX_APPEND;
            }
            return LEX_LINE_BREAK;
        }
        if (c == L')' && strict) CheckLexeme(isText == false, L"isText==false", __LINE__);
        return LEX_NONE;
    }
    if (st.commentState == COMMENT_BLOCK) {
        if (c == L'*' && !IsEnd()) {
            const wchar_t next = GetChar();
            if (next == L'/') st.commentState = COMMENT_NONE;
            else if (strict) CheckLexeme(next == L'*', L"nextChar==L'/' || nextChar==L'*'", __LINE__);
        } else if (c == L')' && strict) {
            CheckLexeme(isText == false, L"isText==false", __LINE__);
        }
        return LEX_NONE;
    }
    switch (c) {
        case L'\n':
            if (isText) {
                append = c;
                return LEX_APPEND;
            }
            return LEX_LINE_BREAK;
        case L' ':
            if (isText) {
                append = c;
                return LEX_APPEND;
            }
            return LEX_NONE;
        case L'"': st.isText = !isText; return isText ? LEX_QUOTE_CLOSE : LEX_NONE;
        case L'#': st.commentState = COMMENT_LINE; return LEX_NONE;
        case L'/':
            if (!isText && !IsEnd()) {
                const wchar_t next = GetChar();
                if (next == L'/') st.commentState = COMMENT_LINE;
                else if (next == L'*') st.commentState = COMMENT_BLOCK;
                else if (strict) CheckLexeme(false, L"nextChar==L'/' || nextChar==L'*'", __LINE__);
            }
            return LEX_NONE;
        case L'*': return LEX_NONE;
        case L'(':
            if (strict) CheckLexeme(isText == false, L"isText==false", __LINE__);
            return LEX_OPEN;
        case L'=': return LEX_EQUALS;
        case L')': return LEX_CLOSE;
        default: append = c; return LEX_APPEND;
    }
}

std::wstring Event::BareValue(const std::wstring& token, Mode mode) {
    if (mode == Mode::Scan) return token;
    if (IsNumberString(token) || token == L"true"sv || token == L"false"sv || token == L"null"sv || token == L"void"sv)
        return token;
    PROC_EVENT_ASSERT(m_pGetValueFunction);
    return m_pGetValueFunction(token);
}

// One reading step. A "{" runs a nested step in place; the steps are kept on a list of their
// own rather than on the call stack, and their number is bounded (MAX_OPEN_BLOCKS).
// In scan mode only the end of the text ends a step, so a nested step reads to the end and the
// step that opened it has nothing left to read: the nested step simply replaces it.
// In run mode a fresh step takes what it reads from the cache of steps by position: the same
// names, values, braces and read index, the same debug lines and the same count of characters.
void Event::ProcEvent(Mode mode) {
    std::vector<StepState>& steps = m_pCaches->steps;
    steps.resize(1);
    steps[0].Reset();
    while (m_ReadIndex < m_Text.size()) {
        StepState& st = steps.back();
        if (mode == Mode::Run && m_arrTagName.empty() && st.IsFresh()) {
            if (CachedStep* cached = CachedStepAt(m_ReadIndex)) {
                Advance(cached->end);
                const std::vector<std::wstring>* values = &cached->values;
                if (cached->anyBare) {
                    m_ValueScratch.resize(cached->values.size());
                    for (size_t i = 0; i < cached->values.size(); ++i) {
                        if (cached->bare[i]) m_ValueScratch[i] = BareValue(cached->values[i], mode);
                        else m_ValueScratch[i] = cached->values[i];
                    }
                    values = &m_ValueScratch;
                }
                switch (cached->kind) {
                    case CachedStep::STATEMENT: {
                        const std::wstring& commandName = cached->name;
                        PROC_EVENT_ASSERT(commandName.length()>0);
                        ++m_StatementCount;
                        if (!cached->func) {
                            for (const EventFuncData& entry : m_arrEventFunc) {
                                if (entry.eventName == commandName) {
                                    cached->func = entry.func;
                                    break;
                                }
                            }
                        }
                        if (cached->func) cached->func(cached->names, *values);
                        else CallEventFunc(commandName, cached->names, *values);
                        // The last step stays in place for the next run (it is reset then).
                        if (steps.size() == 1) return;
                        steps.pop_back();
                        if (MustEndRun()) return;
                        break;
                    }
                    case CachedStep::BLOCK_END:
                        if (steps.size() == 1) return;
                        steps.pop_back();
                        if (MustEndRun()) return;
                        break;
                    case CachedStep::BLOCK_OPEN: {
                        const size_t openBlocks = steps.size() - 1;
                        VOK_ASSERT(openBlocks<MAX_OPEN_BLOCKS);
                        steps.emplace_back();
                        break;
                    }
                    case CachedStep::TEXT_END: break;
                }
                continue;
            }
        }
        const wchar_t c = GetChar();
        wchar_t append = 0;
        int lexeme = ReadLexeme(c, st, append, true);
        switch (lexeme) {
            case LEX_NONE: break;
            case LEX_APPEND: st.token += append; break;
            case LEX_LINE_BREAK:
                if (st.findState == FIND_VALUE && !st.token.empty()) {
                    st.values.push_back(BareValue(st.token, mode));
                    st.findState = FIND_NAME;
                }
                st.token.clear();
                break;
            case LEX_QUOTE_CLOSE:
                if (st.findState == FIND_VALUE) {
                    st.values.push_back(st.token);
                    st.findState = FIND_NAME;
                    st.token.clear();
                }
                break;
            case LEX_OPEN:
                VOK_ASSERT(m_arrTagName.size()==0);
                m_arrTagName.push_back(st.token);
                if (st.token != L"Event") st.findState = FIND_NAME;
                st.token.clear();
                break;
            case LEX_EQUALS: {
                const int commentState = st.commentState;
                const int findState = st.findState;
                VOK_ASSERT(commentState!=0 || findState==1);
                st.names.push_back(st.token);
                st.findState = FIND_VALUE;
                st.token.clear();
                break;
            }
            case LEX_CLOSE:
                RunStatement(mode, st);
                st.findState = FIND_NONE;
                // Then the ")" acts as "}".
                [[fallthrough]];
            case LEX_BLOCK_END:
                if (mode == Mode::Scan) {
                    st.names.clear();
                    st.values.clear();
                    break;
                }
                steps.pop_back();
                // A wait, decision or stop asked for inside the block takes effect at once.
                if (steps.empty() || MustEndRun()) return;
                break;
            case LEX_BLOCK_OPEN:
                if (mode == Mode::Scan) {
                    st = StepState();
                } else {
                    const size_t openBlocks = steps.size() - 1;
                    VOK_ASSERT(openBlocks<MAX_OPEN_BLOCKS);
                    steps.emplace_back();
                }
                break;
        }
    }
}

// The statement that ")" ends: in run mode the command runs; the scan records labels only.
void Event::RunStatement(Mode mode, const StepState& st) {
    // Nothing a command does touches the open statement's name: it is read in place.
    static const std::wstring noName;
    const std::wstring& commandName = m_arrTagName.empty() ? noName : m_arrTagName.back();
    if (mode == Mode::Run) {
        PROC_EVENT_ASSERT(commandName.length()>0);
        ++m_StatementCount;
        CallEventFunc(commandName, st.names, st.values);
    } else if (commandName == L"label"sv) {
        ProcEventLabel(st.names, st.values);
    }
    if (!m_arrTagName.empty()) m_arrTagName.pop_back();
}

Event::CachedStep* Event::CachedStepAt(uint32_t position) {
    Caches& caches = *m_pCaches;
    if (caches.stepAt.empty()) caches.stepAt.assign(m_Text.size() + 1, 0);
    int32_t& slot = caches.stepAt[position];
    if (slot > 0) return &caches.entries[static_cast<size_t>(slot - 1)];
    if (slot < 0) return nullptr;

    // Read ahead as a fresh step would, then put the read index and the count back.
    const uint64_t charCount = m_CharCount;
    m_Recording = true;
    m_RecordBroken = false;
    CachedStep entry;
    StepState st;
    bool named = false;
    bool ok = true;
    bool done = false;
    while (!done && m_ReadIndex < m_Text.size()) {
        const wchar_t c = GetChar();
        wchar_t append = 0;
        switch (ReadLexeme(c, st, append, true)) {
            case LEX_NONE: break;
            case LEX_APPEND: st.token += append; break;
            case LEX_LINE_BREAK:
                if (st.findState == FIND_VALUE && !st.token.empty()) {
                    st.values.push_back(st.token);
                    entry.bare.push_back(1);
                    st.findState = FIND_NAME;
                }
                st.token.clear();
                break;
            case LEX_QUOTE_CLOSE:
                if (st.findState == FIND_VALUE) {
                    st.values.push_back(st.token);
                    entry.bare.push_back(0);
                    st.findState = FIND_NAME;
                    st.token.clear();
                }
                break;
            case LEX_OPEN:
                if (named) ok = false;  // a second "(": the character reader reports it
                named = true;
                entry.name = st.token;
                if (st.token != L"Event") st.findState = FIND_NAME;
                st.token.clear();
                break;
            case LEX_EQUALS:
                if (!(st.commentState != COMMENT_NONE || st.findState == FIND_NAME)) ok = false;
                st.names.push_back(st.token);
                st.findState = FIND_VALUE;
                st.token.clear();
                break;
            case LEX_CLOSE:
                entry.kind = CachedStep::STATEMENT;
                done = true;
                break;
            case LEX_BLOCK_END:
            case LEX_BLOCK_OPEN:
                // The step goes on after the brace (or its statement stays open): only a step
                // that is still fresh is kept.
                entry.kind = c == L'{' ? CachedStep::BLOCK_OPEN : CachedStep::BLOCK_END;
                if (named || !st.IsFresh()) ok = false;
                done = true;
                break;
        }
    }
    if (!done && named) ok = false;  // a statement left open at the end of the text
    entry.end = m_ReadIndex;
    if (m_RecordBroken) ok = false;
    m_Recording = false;
    m_ReadIndex = position;
    m_CharCount = charCount;
    if (!ok) {
        slot = -1;
        return nullptr;
    }
    entry.names = std::move(st.names);
    entry.values = std::move(st.values);
    for (char b : entry.bare) entry.anyBare |= b != 0;
    caches.entries.push_back(std::move(entry));
    slot = static_cast<int32_t>(caches.entries.size());
    return &caches.entries.back();
}

bool Event::MustEndRun() { return !ProcAndCheckFrame() || m_Data.waitState == 1 || m_IsStop || IsOverFrameLimit(); }

bool Event::IsOverFrameLimit() const {
    return m_StatementCount >= MAX_STATEMENTS_PER_PROC || m_CharCount >= MAX_CHARS_PER_PROC;
}

void Event::Proc() {
    if (IsEnd()) return;
    m_pPrevCallbackTarget = m_pCallbackTarget;
    m_pCallbackTarget = this;
    m_StatementCount = 0;
    m_CharCount = 0;
    ++m_RunDepth;
    for (;;) {
        if (!ProcAndCheckFrame()) break;
        if (m_Data.waitState == 1) break;
        if (m_IsStop) {
            m_IsStop = false;
            break;
        }
        if (IsOverFrameLimit()) {
            FlushDebugLines();
            AddToDebugList(FRAME_LIMIT_LINE);
            break;
        }
        ProcEvent(Mode::Run);
        if (IsEnd()) break;
    }
    --m_RunDepth;
    FlushDebugLines();
    m_pCallbackTarget = m_pPrevCallbackTarget;
}

void Event::ScanLabels() {
    Event* prev = m_pCallbackTarget;
    m_pCallbackTarget = this;
    m_Data.label.clear();
    m_LabelIndex.clear();
    const uint32_t readIndex = m_ReadIndex;
    m_ReadIndex = 0;
    ++m_RunDepth;
    // The scan reads the whole text in order: its lines are handed over once it is done.
    m_QuietLines = true;
    ProcEvent(Mode::Scan);
    m_QuietLines = false;
    const uint32_t scanned = m_ReadIndex;
    m_ReadIndex = 0;
    Advance(scanned);
    --m_RunDepth;
    FlushDebugLines();
    // A statement left open at the end of the text is not carried into the run.
    m_arrTagName.clear();
    m_ReadIndex = readIndex;
    m_pCallbackTarget = prev;
}

void Event::CallEventFunc(const std::wstring& eventName, const std::vector<std::wstring>& arrName,
                          const std::vector<std::wstring>& arrValue) {
    VOK_ASSERT(eventName.length()>0);
    for (const EventFuncData& entry : m_arrEventFunc) {
        if (entry.eventName == eventName) {
            entry.func(arrName, arrValue);
            return;
        }
    }
    // The command's name leads the report's entry in log.txt.
    AppendLog(eventName);
    VOK_ASSERT_TEXT(false, "!\"ERROR! NOT FOUND COMMAND\"");
}

EventData& Event::GetEventData() {
    VOK_ASSERT(m_pCallbackTarget);
    return m_pCallbackTarget->m_Data;
}

uint32_t Event::CachedSkipEnd(uint32_t position) {
    Caches& caches = *m_pCaches;
    if (caches.skipAt.empty()) caches.skipAt.assign(m_Text.size() + 1, 0u);
    uint32_t& slot = caches.skipAt[position];
    if (slot == 0) {
        const uint64_t charCount = m_CharCount;
        m_Recording = true;
        m_RecordBroken = false;
        StepState st;
        int findBlock = 0;
        bool closed = false;
        while (m_ReadIndex < m_Text.size() && !closed) {
            const bool plain = !st.isText && st.commentState == COMMENT_NONE;
            const wchar_t c = GetChar();
            if (c == L'{') {
                if (plain) ++findBlock;
                continue;
            }
            if (c == L'}') {
                if (!plain) continue;
                --findBlock;
                if (findBlock < 0) m_RecordBroken = true;
                if (findBlock <= 0) closed = true;
                continue;
            }
            wchar_t append = 0;
            ReadLexeme(c, st, append, false);
        }
        slot = m_RecordBroken ? 1u : m_ReadIndex + 2u;
        m_Recording = false;
        m_ReadIndex = position;
        m_CharCount = charCount;
    }
    return slot == 1u ? UINT32_MAX : slot - 2u;
}

void Event::SkipBlock() {
    const uint32_t end = CachedSkipEnd(m_ReadIndex);
    if (end != UINT32_MAX) {
        Advance(end);
        return;
    }
    StepState st;
    int findBlock = 0;
    while (m_ReadIndex < m_Text.size()) {
        const bool plain = !st.isText && st.commentState == COMMENT_NONE;
        const wchar_t c = GetChar();
        if (c == L'{') {
            if (plain) ++findBlock;
            continue;
        }
        if (c == L'}') {
            if (!plain) continue;
            --findBlock;
            VOK_ASSERT(findBlock>=0);
            if (findBlock == 0) return;
            continue;
        }
        wchar_t append = 0;
        ReadLexeme(c, st, append, false);
    }
}

bool Event::ProcAndCheckFrame() {
    VOK_ASSERT(m_pGetValueFunction || (m_Data.frame!=NOUSE_UNSIGNEDVALUE)==false);
    if (m_Data.frame == NOUSE_UNSIGNEDVALUE) return true;
    const uint32_t now = StringToUInt(m_pGetValueFunction(L"frame"));
    if (now < m_Data.frame) return false;
    m_Data.frame = NOUSE_UNSIGNEDVALUE;
    return true;
}

int32_t Event::ProcAndCheckControlStatement(const std::vector<std::wstring>& arrName,
                                            const std::vector<std::wstring>& arrValue) {
    VOK_ASSERT(m_pGetValueFunction);
    ControlStatementGroup group;
    ControlStatement current;
    const size_t count = arrName.size() < arrValue.size() ? arrName.size() : arrValue.size();
    for (size_t i = 0; i < count; ++i) {
        const std::wstring& name = arrName[i];
        const std::wstring& value = arrValue[i];
        if (name == L"param1"sv) {
            current.paramStr1 = value;
        } else if (name == L"param2"sv) {
            current.paramStr2 = value;
        } else if (name == L"operator"sv) {
            current.op = value;
            if (current.op.empty()) VOK_FAIL();
            group.push_back(current);
            current = ControlStatement();
        } else {
            VOK_FAIL();
        }
    }
    m_Data.exp.push_back(std::move(group));

    for (size_t g = 0; g < m_Data.exp.size(); ++g) {
        for (const ControlStatement& cs : m_Data.exp[g]) {
            const ControlStatement* itCs = &cs;
            VOK_ASSERT((itCs->paramStr1.empty() && itCs->paramStr2.empty())==false);
            bool holds = false;
            if (cs.op == L"equ"sv) {
                holds = cs.paramStr1 == cs.paramStr2;
            } else {
                const int a = StringToInt(cs.paramStr1);
                const int b = StringToInt(cs.paramStr2);
                if (cs.op == L"=="sv) holds = a == b;
                else if (cs.op == L">="sv) holds = a >= b;
                else if (cs.op == L"<="sv) holds = a <= b;
                else if (cs.op == L">"sv) holds = a > b;
                else if (cs.op == L"<"sv) holds = a < b;
                else VOK_FAIL();
            }
            if (holds) return static_cast<int32_t>(g);
        }
    }
    return -1;
}

void Event::AddLabel(const std::wstring& name, int32_t position) {
    // A label is recorded once: running over a label statement again adds nothing.
    if (m_LabelIndex.count(name)) return;
    m_LabelIndex.emplace(name, m_Data.label.size());
    m_Data.label.push_back(LabelData{name, position});
}

const LabelData* Event::FindLabel(const std::wstring& name) const {
    auto it = m_LabelIndex.find(name);
    if (it == m_LabelIndex.end()) return nullptr;
    return &m_Data.label[it->second];
}

// ---- the built-in statements ---------------------------------------------------------------

void Event::ProcEventWait(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    EventData* pData = &GetEventData();
    Event* pEvent = m_pCallbackTarget;
    VOK_ASSERT(arrName.size()==arrValue.size());
    for (size_t i = 0; i < arrName.size(); ++i) {
        if (arrName[i] == L"afterFrame") {
            VOK_ASSERT_TEXT(pEvent->m_pGetValueFunction, "m_pGetValueFunction");
            pData->frame = StringToUInt(arrValue[i]) + StringToUInt(pEvent->m_pGetValueFunction(L"frame"));
        } else if (arrName[i] == L"nowFrame") {
            pData->frame = StringToUInt(arrValue[i]);
        } else {
            VOK_FAIL();
        }
    }
}

void Event::ProcEventIf(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    EventData* pData = &GetEventData();
    VOK_ASSERT(arrName.size()==arrValue.size());
    pData->exp.clear();
    if (m_pCallbackTarget->ProcAndCheckControlStatement(arrName, arrValue) != 0) m_pCallbackTarget->SkipBlock();
}

void Event::ProcEventElseif(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    EventData* pData = &GetEventData();
    VOK_ASSERT(arrName.size()==arrValue.size());
    VOK_ASSERT(pData->exp.empty()==false);
    const int32_t result = m_pCallbackTarget->ProcAndCheckControlStatement(arrName, arrValue);
    if (result != static_cast<int32_t>(pData->exp.size()) - 1) m_pCallbackTarget->SkipBlock();
}

void Event::ProcEventElse(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    EventData* pData = &GetEventData();
    VOK_ASSERT(arrName.size()==arrValue.size());
    VOK_ASSERT(pData->exp.empty()==false);
    if (m_pCallbackTarget->ProcAndCheckControlStatement(arrName, arrValue) != -1) m_pCallbackTarget->SkipBlock();
}

void Event::ProcEventLabel(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    GetEventData();
    Event* pEvent = m_pCallbackTarget;
    VOK_ASSERT(arrName.size()==arrValue.size());
    std::wstring name;
    int32_t position = 0;
    for (size_t i = 0; i < arrName.size(); ++i) {
        if (arrName[i] == L"name") {
            name = arrValue[i];
            position = static_cast<int32_t>(pEvent->m_ReadIndex + 1);
        } else {
            VOK_FAIL();
        }
    }
    if (!name.empty()) pEvent->AddLabel(name, position);
}

void Event::ProcEventGoto(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    VOK_ASSERT(m_pCallbackTarget);
    VOK_ASSERT(arrName.size()==arrValue.size());
    std::wstring labelName;
    std::wstring eventName;
    for (size_t i = 0; i < arrName.size(); ++i) {
        if (arrName[i] == L"lavelname") labelName = arrValue[i];
        else if (arrName[i] == L"event") eventName = arrValue[i];
        else VOK_FAIL();
    }
    VOK_ASSERT(eventName.length()==0 || labelName.length()==0);
    VOK_ASSERT(eventName.length()!=0 || labelName.length()!=0);
    if (!eventName.empty()) {
        m_pCallbackTarget->m_NextEventName = eventName;
        return;
    }
    const LabelData* label = m_pCallbackTarget->FindLabel(labelName);
    if (!label) VOK_FAIL();
    m_pCallbackTarget->m_ReadIndex = static_cast<uint32_t>(label->position);
}

}  // namespace Vok
