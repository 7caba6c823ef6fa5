#include "vok/game/Event.h"

#include <algorithm>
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

// The reading states that decide what a character means, and per state the ASCII characters
// that the reader takes without a change of state: appended to the token outside comments,
// dropped inside them. Every other ASCII character, and none above, needs the reader.
enum RunState { RUN_PLAIN, RUN_TEXT, RUN_LINE_COMMENT, RUN_BLOCK_COMMENT, RUN_STATES };

struct RunTable {
    bool plain[RUN_STATES][128] = {};
    constexpr RunTable() {
        const char* const special[RUN_STATES] = {"{}\t\n \"#/*(=)", "{}\t\"#/*(=)", "{}\n)", "{}*)"};
        for (int s = 0; s < RUN_STATES; ++s) {
            for (int c = 1; c < 128; ++c) plain[s][c] = true;  // the character 0 ends a block
            for (const char* p = special[s]; *p; ++p) plain[s][static_cast<unsigned char>(*p)] = false;
        }
    }
};
constexpr RunTable RUN_TABLE;

// A name compared with a literal in place.
template <size_t N>
bool Is(const std::wstring& text, const wchar_t (&literal)[N]) {
    if (text.size() != N - 1) return false;
    for (size_t i = 0; i + 1 < N; ++i)
        if (text[i] != literal[i]) return false;
    return true;
}

// The names of a condition's parameters.
enum ConditionName : char { CONDITION_OTHER, CONDITION_PARAM1, CONDITION_PARAM2, CONDITION_OPERATOR };

ConditionName ConditionNameOf(const std::wstring& name) {
    if (Is(name, L"param1")) return CONDITION_PARAM1;
    if (Is(name, L"param2")) return CONDITION_PARAM2;
    if (Is(name, L"operator")) return CONDITION_OPERATOR;
    return CONDITION_OTHER;
}

// A bare word that passes as written; any other is the name of a host variable.
bool IsLiteralWord(const std::wstring& token) {
    return IsNumberString(token) || Is(token, L"true") || Is(token, L"false") || Is(token, L"null") ||
           Is(token, L"void");
}

const std::wstring FRAME_VARIABLE = L"frame";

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
    bool anyLookup = false;
    bool unnamed = false;        // a statement without a name (its run ends in the fatal report)
    EventFunc func = nullptr;    // the command once found (the first registration never changes)
    CachedStep* next = nullptr;  // the step read from `end`, once known
    uint32_t skipEnd = 0;        // a block skipped from `end`: as Caches::skipAt
    std::vector<std::wstring> names;
    std::vector<std::wstring> values;
    std::vector<std::wstring> runValues;  // the values with the variables looked up, where there are any
    std::vector<char> lookup;             // per value: a bare word naming a variable, looked up when the statement runs
    std::vector<char> conditionName;      // per name: what ProcAndCheckControlStatement makes of it
    std::wstring name;
};

struct Event::Caches {
    // The text read since the last hand-over of debug lines: closed ranges, then the open one
    // from segmentStart to the read index.
    std::vector<std::pair<uint32_t, uint32_t>> segments;
    uint32_t segmentStart = 0;
    std::vector<std::pair<size_t, uint32_t>> breaks;  // FlushDebugLines: line breaks (range, index)
    std::wstring lineScratch;
    std::vector<StepState> steps;
    std::vector<int32_t> stepAt;  // per position: 0 not read yet, -1 read character by character, else entry + 1
    std::deque<CachedStep> entries;
    std::vector<uint32_t> skipAt;   // per position: 0 not read yet, 1 character by character, else end + 2
    CachedStep* last = nullptr;     // the cached step run last
    CachedStep* running = nullptr;  // the cached statement whose command runs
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
    ++m_CharCount;
    return m_Text[m_ReadIndex++];
}

void Event::Advance(uint32_t end) {
    m_CharCount += end - m_ReadIndex;
    m_ReadIndex = end;
}

// Inlined: it is tried before every character the reader takes one by one.
[[gnu::always_inline]] inline bool Event::ReadPlainRun(StepState& st) {
    const int state = st.commentState == COMMENT_LINE    ? RUN_LINE_COMMENT
                      : st.commentState == COMMENT_BLOCK ? RUN_BLOCK_COMMENT
                      : st.isText                        ? RUN_TEXT
                                                         : RUN_PLAIN;
    const bool* plain = RUN_TABLE.plain[state];
    const wchar_t* text = m_Text.c_str();
    // Every character from 127 up is plain in every state; the text's terminating 0 is not.
    uint32_t i = m_ReadIndex;
    for (;;) {
        const uint32_t c = static_cast<uint32_t>(text[i]);
        if (!plain[c < 127u ? c : 127u]) break;
        ++i;
    }
    if (i == m_ReadIndex) return false;
    if (state == RUN_PLAIN || state == RUN_TEXT) st.token.append(text + m_ReadIndex, i - m_ReadIndex);
    Advance(i);
    return true;
}

void Event::JumpTo(uint32_t index) {
    Caches& caches = *m_pCaches;
    const uint32_t readEnd = std::min(m_ReadIndex, static_cast<uint32_t>(m_Text.size()));
    if (caches.segmentStart < readEnd) caches.segments.emplace_back(caches.segmentStart, readEnd);
    m_ReadIndex = index;
    caches.segmentStart = index;
}

void Event::FlushDebugLines() {
    Caches& caches = *m_pCaches;
    JumpTo(m_ReadIndex);  // closes the open range
    std::vector<std::pair<uint32_t, uint32_t>>& segs = caches.segments;
    if (segs.empty()) return;
    const wchar_t* text = m_Text.data();
    const size_t ring = DebugListSize();
    // The last line breaks read, latest first: one more than the list keeps tells that the
    // first line handed over starts after a break, not with m_CurrentLine.
    std::vector<std::pair<size_t, uint32_t>>& breaks = caches.breaks;
    breaks.clear();
    for (size_t s = segs.size(); s-- > 0 && breaks.size() <= ring;) {
        for (uint32_t i = segs[s].second; i-- > segs[s].first;) {
            if (text[i] != L'\n') continue;
            breaks.emplace_back(s, i);
            if (breaks.size() > ring) break;
        }
    }
    // Appends the text read from index `from` of range `fromSeg` up to range `toSeg` before index `to`.
    auto append = [&](std::wstring& out, size_t fromSeg, uint32_t from, size_t toSeg, uint32_t to) {
        for (size_t s = fromSeg; s <= toSeg; ++s) {
            const uint32_t a = s == fromSeg ? from : segs[s].first;
            const uint32_t b = s == toSeg ? to : segs[s].second;
            if (a < b) out.append(text + a, b - a);
        }
    };
    const size_t count = breaks.size();
    const size_t last = segs.size() - 1;
    for (size_t j = count; j-- > 0;) {
        if (j == ring) continue;  // only marks where the oldest line handed over starts
        const auto [seg, at] = breaks[j];
        std::wstring& line = caches.lineScratch;
        if (j + 1 == count) {
            line.assign(m_CurrentLine);
            append(line, 0, segs[0].first, seg, at + 1);
        } else {
            line.clear();
            append(line, breaks[j + 1].first, breaks[j + 1].second + 1, seg, at + 1);
        }
        AddToDebugList(line);
    }
    if (count == 0) {
        append(m_CurrentLine, 0, segs[0].first, last, segs[last].second);
    } else {
        m_CurrentLine.clear();
        append(m_CurrentLine, breaks[0].first, breaks[0].second + 1, last, segs[last].second);
    }
    segs.clear();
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
    if (IsLiteralWord(token)) return token;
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
    // Whether the step keeps the names and values it reads.
    bool keep = mode == Mode::Run || (!m_arrTagName.empty() && Is(m_arrTagName.back(), L"label"));
    while (m_ReadIndex < m_Text.size()) {
        StepState& st = steps.back();
        if (mode == Mode::Run && m_arrTagName.empty() && st.IsFresh()) {
            CachedStep* const last = m_pCaches->last;
            const bool follows = last && last->end == m_ReadIndex;
            CachedStep* cached = follows && last->next ? last->next : CachedStepAt(m_ReadIndex);
            if (follows) last->next = cached;
            m_pCaches->last = cached;
            if (cached) {
                Advance(cached->end);
                const std::vector<std::wstring>* values = &cached->values;
                if (cached->anyLookup) {
                    for (size_t i = 0; i < cached->values.size(); ++i) {
                        if (!cached->lookup[i]) continue;
                        PROC_EVENT_ASSERT(m_pGetValueFunction);
                        cached->runValues[i] = m_pGetValueFunction(cached->values[i]);
                    }
                    values = &cached->runValues;
                }
                switch (cached->kind) {
                    case CachedStep::STATEMENT: {
                        const std::wstring& commandName = cached->name;
                        if (cached->unnamed) PROC_EVENT_ASSERT(commandName.length()>0);
                        ++m_StatementCount;
                        if (!cached->func) {
                            for (const EventFuncData& entry : m_arrEventFunc) {
                                if (entry.eventName == commandName) {
                                    cached->func = entry.func;
                                    break;
                                }
                            }
                        }
                        CachedStep* const outer = m_pCaches->running;
                        m_pCaches->running = cached;
                        if (cached->func) cached->func(cached->names, *values);
                        else CallEventFunc(commandName, cached->names, *values);
                        m_pCaches->running = outer;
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
        if (ReadPlainRun(st)) continue;
        const wchar_t c = GetChar();
        wchar_t append = 0;
        int lexeme = ReadLexeme(c, st, append, true);
        switch (lexeme) {
            case LEX_NONE: break;
            case LEX_APPEND: st.token += append; break;
            case LEX_LINE_BREAK:
                if (st.findState == FIND_VALUE && !st.token.empty()) {
                    if (keep) st.values.push_back(BareValue(st.token, mode));
                    st.findState = FIND_NAME;
                }
                st.token.clear();
                break;
            case LEX_QUOTE_CLOSE:
                if (st.findState == FIND_VALUE) {
                    if (keep) st.values.push_back(st.token);
                    st.findState = FIND_NAME;
                    st.token.clear();
                }
                break;
            case LEX_OPEN:
                VOK_ASSERT(m_arrTagName.size()==0);
                m_TagSpare.assign(st.token);
                m_arrTagName.push_back(std::move(m_TagSpare));
                if (!Is(st.token, L"Event")) st.findState = FIND_NAME;
                // Names and values follow an open statement only: the scan keeps a label's alone.
                keep = mode == Mode::Run || Is(st.token, L"label");
                st.token.clear();
                break;
            case LEX_EQUALS: {
                const int commentState = st.commentState;
                const int findState = st.findState;
                VOK_ASSERT(commentState!=0 || findState==1);
                if (keep) st.names.push_back(st.token);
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
    if (!m_arrTagName.empty()) {
        m_TagSpare = std::move(m_arrTagName.back());
        m_arrTagName.pop_back();
    }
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
        if (ReadPlainRun(st)) continue;
        const wchar_t c = GetChar();
        wchar_t append = 0;
        switch (ReadLexeme(c, st, append, true)) {
            case LEX_NONE: break;
            case LEX_APPEND: st.token += append; break;
            case LEX_LINE_BREAK:
                if (st.findState == FIND_VALUE && !st.token.empty()) {
                    st.values.push_back(st.token);
                    entry.lookup.push_back(IsLiteralWord(st.token) ? 0 : 1);
                    st.findState = FIND_NAME;
                }
                st.token.clear();
                break;
            case LEX_QUOTE_CLOSE:
                if (st.findState == FIND_VALUE) {
                    st.values.push_back(st.token);
                    entry.lookup.push_back(0);
                    st.findState = FIND_NAME;
                    st.token.clear();
                }
                break;
            case LEX_OPEN:
                if (named) ok = false;  // a second "(": the character reader reports it
                named = true;
                entry.name = st.token;
                if (!Is(st.token, L"Event")) st.findState = FIND_NAME;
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
    for (const std::wstring& name : entry.names) entry.conditionName.push_back(ConditionNameOf(name));
    for (char b : entry.lookup) entry.anyLookup |= b != 0;
    entry.unnamed = entry.name.empty();
    if (entry.anyLookup) entry.runValues = entry.values;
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
    m_LabelSlots.clear();
    const uint32_t readIndex = m_ReadIndex;
    JumpTo(0);
    ++m_RunDepth;
    // The scan reads the whole text in order: its lines are handed over once it is done.
    ProcEvent(Mode::Scan);
    --m_RunDepth;
    FlushDebugLines();
    // A statement left open at the end of the text is not carried into the run.
    m_arrTagName.clear();
    JumpTo(readIndex);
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
    // A block skipped by the statement that runs starts where the statement ends.
    CachedStep* step = caches.running && caches.running->end == position ? caches.running : nullptr;
    if (step && step->skipEnd) return step->skipEnd == 1u ? UINT32_MAX : step->skipEnd - 2u;
    if (caches.skipAt.empty()) caches.skipAt.assign(m_Text.size() + 1, 0u);
    uint32_t& slot = caches.skipAt[position];
    if (slot == 0) {
        const uint64_t charCount = m_CharCount;
        m_Recording = true;
        m_RecordBroken = false;
        if (ReadToBlockEnd() < 0) m_RecordBroken = true;
        slot = m_RecordBroken ? 1u : m_ReadIndex + 2u;
        m_Recording = false;
        m_ReadIndex = position;
        m_CharCount = charCount;
    }
    if (step) step->skipEnd = slot;
    return slot == 1u ? UINT32_MAX : slot - 2u;
}

void Event::SkipBlock() {
    const uint32_t end = CachedSkipEnd(m_ReadIndex);
    if (end != UINT32_MAX) {
        Advance(end);
        if (m_RunDepth == 0) FlushDebugLines();
        return;
    }
    const int findBlock = ReadToBlockEnd();
    VOK_ASSERT(findBlock>=0);
    if (m_RunDepth == 0) FlushDebugLines();
}

int Event::ReadToBlockEnd() {
    StepState st;
    int depth = 0;
    while (m_ReadIndex < m_Text.size()) {
        if (ReadPlainRun(st)) continue;
        const bool plain = !st.isText && st.commentState == COMMENT_NONE;
        const wchar_t c = GetChar();
        if (c == L'{') {
            if (plain) ++depth;
            continue;
        }
        if (c == L'}') {
            if (!plain) continue;
            if (--depth <= 0) break;
            continue;
        }
        wchar_t append = 0;
        ReadLexeme(c, st, append, false);
    }
    return depth;
}

bool Event::ProcAndCheckFrame() {
    VOK_ASSERT(m_pGetValueFunction || (m_Data.frame!=NOUSE_UNSIGNEDVALUE)==false);
    if (m_Data.frame == NOUSE_UNSIGNEDVALUE) return true;
    const uint32_t now = StringToUInt(m_pGetValueFunction(FRAME_VARIABLE));
    if (now < m_Data.frame) return false;
    m_Data.frame = NOUSE_UNSIGNEDVALUE;
    return true;
}

int32_t Event::ProcAndCheckControlStatement(const std::vector<std::wstring>& arrName,
                                            const std::vector<std::wstring>& arrValue) {
    VOK_ASSERT(m_pGetValueFunction);
    // The groups before this one were looked at when they were added (the chain is only ever
    // added to, or cleared by an if): their answer stands, the values they hold being fixed.
    const bool known = m_ChainChecked == m_Data.exp.size();
    ControlStatementGroup group;
    if (!m_SpareGroups.empty()) {
        group = std::move(m_SpareGroups.back());
        m_SpareGroups.pop_back();
    }
    size_t used = 0;
    const std::wstring* param1 = nullptr;
    const std::wstring* param2 = nullptr;
    // The names of the statement that runs were looked at when it was read.
    const CachedStep* step = m_pCaches->running;
    const char* codes = step && &arrName == &step->names ? step->conditionName.data() : nullptr;
    const size_t count = arrName.size() < arrValue.size() ? arrName.size() : arrValue.size();
    for (size_t i = 0; i < count; ++i) {
        const std::wstring& value = arrValue[i];
        const ConditionName name = codes ? static_cast<ConditionName>(codes[i]) : ConditionNameOf(arrName[i]);
        if (name == CONDITION_PARAM1) {
            param1 = &value;
        } else if (name == CONDITION_PARAM2) {
            param2 = &value;
        } else if (name == CONDITION_OPERATOR) {
            if (value.empty()) VOK_FAIL();
            if (group.size() == used) group.emplace_back();
            ControlStatement& current = group[used++];
            if (param1) current.paramStr1.assign(*param1);
            else current.paramStr1.clear();
            if (param2) current.paramStr2.assign(*param2);
            else current.paramStr2.clear();
            current.op.assign(value);
            param1 = param2 = nullptr;
        } else {
            VOK_FAIL();
        }
    }
    group.resize(used);
    m_Data.exp.push_back(std::move(group));

    int32_t result = -1;
    if (known && m_ChainHolds >= 0) {
        result = m_ChainHolds;
    } else {
        for (size_t g = known ? m_Data.exp.size() - 1 : 0; g < m_Data.exp.size() && result < 0; ++g) {
            for (const ControlStatement& cs : m_Data.exp[g]) {
                const ControlStatement* itCs = &cs;
                VOK_ASSERT((itCs->paramStr1.empty() && itCs->paramStr2.empty())==false);
                bool holds = false;
                if (Is(cs.op, L"equ")) {
                    holds = cs.paramStr1 == cs.paramStr2;
                } else {
                    const int a = StringToInt(cs.paramStr1);
                    const int b = StringToInt(cs.paramStr2);
                    if (Is(cs.op, L"==")) holds = a == b;
                    else if (Is(cs.op, L">=")) holds = a >= b;
                    else if (Is(cs.op, L"<=")) holds = a <= b;
                    else if (Is(cs.op, L">")) holds = a > b;
                    else if (Is(cs.op, L"<")) holds = a < b;
                    else VOK_FAIL();
                }
                if (holds) {
                    result = static_cast<int32_t>(g);
                    break;
                }
            }
        }
    }
    m_ChainChecked = m_Data.exp.size();
    m_ChainHolds = result;
    return result;
}

size_t Event::LabelSlot(const std::wstring& name) const {
    const size_t hash = std::hash<std::wstring_view>()(name);
    const uint32_t check = static_cast<uint32_t>(hash >> 32);
    const size_t mask = m_LabelSlots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const uint32_t entry = m_LabelSlots[i].entry;
        if (entry == 0) return i;
        if (m_LabelSlots[i].check == check && entry <= m_Data.label.size() && m_Data.label[entry - 1].name == name)
            return i;
    }
}

void Event::AddLabel(const std::wstring& name, int32_t position) {
    if ((m_Data.label.size() + 1) * 2 > m_LabelSlots.size()) {
        // The names in the table are unique: each moves to the first free slot of its chain.
        std::vector<LabelSlotEntry> old(m_LabelSlots.empty() ? 64 : m_LabelSlots.size() * 2);
        old.swap(m_LabelSlots);
        const size_t mask = m_LabelSlots.size() - 1;
        for (const LabelSlotEntry& e : old) {
            if (e.entry == 0 || e.entry > m_Data.label.size()) continue;
            const size_t hash = std::hash<std::wstring_view>()(m_Data.label[e.entry - 1].name);
            size_t i = hash & mask;
            while (m_LabelSlots[i].entry != 0) i = (i + 1) & mask;
            m_LabelSlots[i] = e;
        }
    }
    // A label is recorded once: running over a label statement again adds nothing.
    LabelSlotEntry& slot = m_LabelSlots[LabelSlot(name)];
    if (slot.entry != 0) return;
    slot.entry = static_cast<uint32_t>(m_Data.label.size() + 1);
    slot.check = static_cast<uint32_t>(std::hash<std::wstring_view>()(name) >> 32);
    m_Data.label.push_back(LabelData{name, position});
}

const LabelData* Event::FindLabel(const std::wstring& name) const {
    if (m_LabelSlots.empty()) return nullptr;
    const uint32_t entry = m_LabelSlots[LabelSlot(name)].entry;
    if (entry == 0 || entry > m_Data.label.size()) return nullptr;
    return &m_Data.label[entry - 1];
}

// ---- the built-in statements ---------------------------------------------------------------

void Event::ProcEventWait(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    EventData* pData = &GetEventData();
    Event* pEvent = m_pCallbackTarget;
    VOK_ASSERT(arrName.size()==arrValue.size());
    for (size_t i = 0; i < arrName.size(); ++i) {
        if (Is(arrName[i], L"afterFrame")) {
            VOK_ASSERT_TEXT(pEvent->m_pGetValueFunction, "m_pGetValueFunction");
            pData->frame = StringToUInt(arrValue[i]) + StringToUInt(pEvent->m_pGetValueFunction(FRAME_VARIABLE));
        } else if (Is(arrName[i], L"nowFrame")) {
            pData->frame = StringToUInt(arrValue[i]);
        } else {
            VOK_FAIL();
        }
    }
}

void Event::ProcEventIf(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    EventData* pData = &GetEventData();
    VOK_ASSERT(arrName.size()==arrValue.size());
    Event* pEvent = m_pCallbackTarget;
    for (ControlStatementGroup& group : pData->exp) pEvent->m_SpareGroups.push_back(std::move(group));
    pData->exp.clear();
    pEvent->m_ChainChecked = 0;
    pEvent->m_ChainHolds = -1;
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
    const std::wstring* name = nullptr;
    int32_t position = 0;
    for (size_t i = 0; i < arrName.size(); ++i) {
        if (Is(arrName[i], L"name")) {
            name = &arrValue[i];
            position = static_cast<int32_t>(pEvent->m_ReadIndex + 1);
        } else {
            VOK_FAIL();
        }
    }
    if (name && !name->empty()) pEvent->AddLabel(*name, position);
}

void Event::ProcEventGoto(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    VOK_ASSERT(m_pCallbackTarget);
    VOK_ASSERT(arrName.size()==arrValue.size());
    std::wstring labelName;
    std::wstring eventName;
    for (size_t i = 0; i < arrName.size(); ++i) {
        if (Is(arrName[i], L"lavelname")) labelName = arrValue[i];
        else if (Is(arrName[i], L"event")) eventName = arrValue[i];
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
    m_pCallbackTarget->JumpTo(static_cast<uint32_t>(label->position));
}

}  // namespace Vok
