#pragma once
// The event-script interpreter: a script read whole from a text file and run statement by
// statement, a little more each frame, until it waits, stops or ends.
//
// A statement is a name directly followed by "(", parameters "name=value" and ")". Bare values
// end at a line break and are integers, true, false, null, void or the name of a host variable;
// quoted values pass as written. "//", "#" and "/* */" are comments; "{" and "}" delimit the
// blocks of if, elseif and else. Every statement is handed, by its name, to a registered
// command handler. Six statements are built in: wait, if, elseif, else, label and goto.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vok {

// A command handler: the parameter names and the parameter values of one statement, in the
// order they were read. The lists are passed as read; handlers check that their lengths agree.
typedef void (*EventFunc)(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue);

struct EventFuncData {
    std::wstring eventName;
    EventFunc func;
};

// One comparison of a condition: paramStr1 <operator> paramStr2.
struct ControlStatement {
    std::wstring paramStr1;
    std::wstring paramStr2;
    std::wstring op;
};

// The comparisons of one if, elseif or else statement; it holds when any of them holds.
typedef std::vector<ControlStatement> ControlStatementGroup;

struct LabelData {
    std::wstring name;
    int32_t position;  // the read index a jump to the label goes to
};

// No wait is running.
constexpr uint32_t NOUSE_UNSIGNEDVALUE = 0;

// The state that the built-in statements and the host's handlers share.
struct EventData {
    uint32_t frame = NOUSE_UNSIGNEDVALUE;    // the frame a running wait waits for
    int32_t waitState = 2;                   // 1: waits for a decision and runs no statement
    std::vector<ControlStatementGroup> exp;  // the groups of the current if chain
    std::vector<LabelData> label;            // every label, in recording order, names unique
};

class Event {
public:
    typedef bool (*CheckFunction)();
    typedef std::pair<int32_t, int32_t> (*GetPairFunction)();
    typedef void (*SetValueFunction)(const std::wstring& name, const std::wstring& value);
    typedef std::wstring (*GetValueFunction)(const std::wstring& name);

    // A run ends its frame after this many statements, or after this many characters read,
    // so that a jump loop without a wait cannot hold the program inside one frame.
    static constexpr uint32_t MAX_STATEMENTS_PER_PROC = 20000;
    static constexpr uint64_t MAX_CHARS_PER_PROC = 1u << 22;
    // Blocks open at once in a run: one more "{" ends in the fatal report. Only a broken script
    // gets near it (braces that never close, or a jump back over unclosed ones).
    static constexpr size_t MAX_OPEN_BLOCKS = 100000;

    // Reads the whole script (text mode, code page CP932), registers the built-in statements
    // and records every label. A lexical error anywhere in the script ends in the fatal report.
    explicit Event(const std::wstring& fileName);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Registers a command; the first registration of a name is the one that runs.
    void SetEvent(const std::wstring& eventName, EventFunc func);

    // Runs statements until a wait that has not run out, a decision wait, a stop, the end of the
    // script or the per-frame limit. Called by the host once per frame.
    void Proc();

    // Runs the first command registered under the name; an unknown name is a fatal error.
    void CallEventFunc(const std::wstring& eventName, const std::vector<std::wstring>& arrName,
                       const std::vector<std::wstring>& arrValue);

    // The shared state of the event that is running (fatal when none is).
    static EventData& GetEventData();

    // Skips the block that follows the read index: up to and including the "}" that closes the
    // next "{". Braces inside quotes and comments do not count.
    void SkipBlock();

    // Whether a running wait is over (true also when none is running); clears it when it is.
    bool ProcAndCheckFrame();

    // Adds a condition group built from the statement's pairs to the chain and returns the index
    // of the first group of the chain that holds, or -1.
    int32_t ProcAndCheckControlStatement(const std::vector<std::wstring>& arrName,
                                         const std::vector<std::wstring>& arrValue);

    // The script has been read to its end.
    bool IsEnd() const { return m_ReadIndex >= m_Text.size(); }
    uint32_t GetReadIndex() const { return m_ReadIndex; }
    size_t GetTextLength() const { return m_Text.size(); }
    // The event that a goto with "event" named; empty when none.
    const std::wstring& GetNextEventName() const { return m_NextEventName; }
    // Makes the current run end before its next statement (a command's "stop").
    void SetStopFlag() { m_IsStop = true; }

    // The event whose statements are running; null when none is.
    static Event* m_pCallbackTarget;

    EventData m_Data;
    // Hooks of the host, assigned directly. Only the value reader is used here: bare words read
    // host variables through it, and the frame clock is its variable "frame".
    CheckFunction m_pCheckFunction = nullptr;
    GetPairFunction m_pGetPairFunction = nullptr;
    SetValueFunction m_pSetValueFunction = nullptr;
    GetValueFunction m_pGetValueFunction = nullptr;

private:
    enum class Mode { Run, Scan };
    struct StepState;
    struct CachedStep;
    struct Caches;

    // Hands a line read from the script to the debug line list (nothing while the list does not exist).
    static void AddToDebugList(const std::wstring& line);
    // The number of lines the debug line list keeps.
    static size_t DebugListSize();
    // The debug list gets every line read, in reading order, each when its "\n" has been read.
    // The text read is kept as the ranges read one after the other (a jump starts a new range),
    // and the lines are handed over when the run (or the load) ends: only as many as the list
    // keeps, the list being the same afterwards. m_CurrentLine holds the start of a line that
    // was still open at the last hand-over.
    void FlushDebugLines();
    // Moves the read index elsewhere (a jump): the text read so far ends a range.
    void JumpTo(uint32_t index);
    wchar_t GetChar();
    // What GetChar does for every character from the read index up to `end`, at once.
    void Advance(uint32_t end);
    // Reads the characters from the read index that the step takes one by one without a change
    // of its state (token characters, or characters inside a comment), at once. False when the
    // next character is not one of them.
    bool ReadPlainRun(StepState& st);
    // The reading of one statement (or of the text up to a brace) from a fresh step at the read
    // index, read once and kept by its position; null where it must be read character by
    // character (a lexical error, or a state that a fresh step does not give).
    CachedStep* CachedStepAt(uint32_t position);
    uint32_t CachedSkipEnd(uint32_t position);
    // Reads on from the read index to where the plain braces first close the block that opens
    // there (the count reaches 0, or -1 for a '}' before any '{'), or to the end of the text;
    // gives that count.
    int ReadToBlockEnd();
    void CheckLexeme(bool cond, const wchar_t* text, int line);
    void ScanLabels();
    void ProcEvent(Mode mode);
    void RunStatement(Mode mode, const StepState& st);
    bool MustEndRun();
    bool IsOverFrameLimit() const;
    int ReadLexeme(wchar_t c, StepState& st, wchar_t& append, bool strict);
    std::wstring BareValue(const std::wstring& token, Mode mode);
    void AddLabel(const std::wstring& name, int32_t position);
    const LabelData* FindLabel(const std::wstring& name) const;
    // The slot of m_LabelSlots that holds the label of this name, or the empty one where it goes.
    size_t LabelSlot(const std::wstring& name) const;

    static void ProcEventWait(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue);
    static void ProcEventIf(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue);
    static void ProcEventElseif(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue);
    static void ProcEventElse(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue);
    static void ProcEventLabel(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue);
    static void ProcEventGoto(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue);

    Event* m_pPrevCallbackTarget = nullptr;
    uint32_t m_ReadIndex = 0;
    bool m_IsStop = false;
    std::vector<std::wstring> m_arrTagName;
    std::wstring m_Text;
    std::wstring m_NextEventName;
    std::wstring m_CurrentLine;
    std::vector<EventFuncData> m_arrEventFunc;
    // The labels by name: an open-addressed table of entries of m_Data.label (entry + 1, 0: empty)
    // with the high half of their names' hash, at most half full.
    struct LabelSlotEntry {
        uint32_t entry = 0;
        uint32_t check = 0;
    };
    std::vector<LabelSlotEntry> m_LabelSlots;
    std::wstring m_TagSpare;  // the storage of the last statement name, for the next
    // Work done by the current run, against the per-frame limit.
    uint32_t m_StatementCount = 0;
    uint64_t m_CharCount = 0;
    // While a step is read ahead for the cache: no debug lines, and lexical errors only mark it.
    bool m_Recording = false;
    bool m_RecordBroken = false;
    std::unique_ptr<Caches> m_pCaches;
    // The groups of the if chain already looked at by ProcAndCheckControlStatement, and the
    // first of them that holds (-1: none): a later group of the chain looks only at itself.
    size_t m_ChainChecked = 0;
    int32_t m_ChainHolds = -1;
    std::vector<ControlStatementGroup> m_SpareGroups;  // the storage of a chain that has ended
    int m_RunDepth = 0;                                // inside Proc or the load: debug lines wait for its end

public:
    ~Event();
};

}  // namespace Vok
