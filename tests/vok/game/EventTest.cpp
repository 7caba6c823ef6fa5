/*
 * Runs short scripts through Vok::Event and compares what the host sees with exact text. MakeEvent
 * writes a script into the working folder, loads it and registers the handlers; RunScript then
 * calls Proc once per frame, and the handlers push one line per command into g_Records, stamped
 * with g_Frame. One table holds scripts that run through and their records, another holds scripts
 * that must end in the fatal report, and the other tests look at the event's state, the debug line
 * list, the run limits and nested events. The globals are shared by every test here, so a script
 * has to go through MakeEvent before its records mean anything.
 */
#include "vok/game/Event.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "support/TestSupport.h"
#include "vok/system/DebugWindow.h"

namespace {

// ---- a small host: variables, recording commands and a frame loop ----------------------------

std::map<std::wstring, std::wstring> g_Vars;
// MakeEvent empties this list, so it holds the commands of the last event made there and of events
// run from its handlers.
std::vector<std::string> g_Records;
// Doubles as the loop counter of the frame loops and the stamp of each record. Tests that call
// Proc directly leave it at 0, so their records begin with "0" even after a second Proc.
unsigned int g_Frame = 0;

// A name the host does not know gives an empty string, not an error; this is why the bare value
// "unknown" in the cases reaches the command as an empty value.
std::wstring GetValue(const std::wstring& name) {
    auto it = g_Vars.find(name);
    return it == g_Vars.end() ? std::wstring() : it->second;
}

// Keeps a record on one line: a line break in a value becomes a backslash and an n, so "x", break,
// "y" shows as x\ny. Going byte by byte is fine in UTF-8, where no byte of a longer character
// equals a line break.
std::string Shown(const std::wstring& text) {
    std::string out;
    for (char c : Platform::WideToUtf8(text)) {
        if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

// "frame command(name,name|value,value)"
void Record(const char* command, const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    // Names and values are joined separately, so lists of unequal length stay visible: "cmd(a|)"
    // is one name with no value. A lone empty string looks the same as an empty list, and later
    // empty entries show only by their comma, as in "(a,b,c,|1,two  words,-3,)" with its empty
    // fourth name and value.
    std::string r = std::to_string(g_Frame) + " " + command + "(";
    for (size_t i = 0; i < arrName.size(); ++i) r += (i ? "," : "") + Shown(arrName[i]);
    r += "|";
    for (size_t i = 0; i < arrValue.size(); ++i) r += (i ? "," : "") + Shown(arrValue[i]);
    g_Records.push_back(r + ")");
}

void CmdHandler(const std::vector<std::wstring>& n, const std::vector<std::wstring>& v) { Record("cmd", n, v); }
// Asks the event to stop, as a message that waits until it is typed.
void StopHandler(const std::vector<std::wstring>& n, const std::vector<std::wstring>& v) {
    // Handlers are not given the event, so they reach the running one through the static target,
    // which is set while Proc runs. The flag ends this frame's run: in the cases a stop in frame 0
    // puts the next command in frame 1.
    Record("stop", n, v);
    Vok::Event::m_pCallbackTarget->SetStopFlag();
}
// Makes the event wait for a decision.
void InputHandler(const std::vector<std::wstring>& n, const std::vector<std::wstring>& v) {
    // State 1 holds the event until the host changes it to 2, which RunScript does at decideAt.
    // With DecideAt(4), an input reached in frame 1 lets the next command run in frame 4.
    Record("input", n, v);
    Vok::Event::GetEventData().waitState = 1;
}

// What a script's host looks like; the defaults suit most cases, so a case names only what
// differs.
struct HostOptions {
    // False leaves the value function unset, for scripts that must end in the report about its
    // absence.
    bool hooks = true;
    // Value of the variable "select", which a script reads by writing the bare word.
    std::wstring select;
    int decideAt = -1;  // frame at which a pending decision is made
    // Bounds a script that never ends. Reaching it is not a failure in itself: RunScript just
    // returns the records so far.
    unsigned int maxFrames = 2000;
};

// Writes a script (given in UTF-8) in the program's code page. Events need the debug line list.
void WriteScript(const std::string& name, const std::string& utf8) {
    TestSupport::WriteFile(name, Platform::WideToCp932(Platform::Utf8ToWide(utf8)));
    Vok::DebugWindow::Create();
}

// The script must be on disk and the debug window created before the event is constructed, because
// the constructor already reads the whole text to find its labels. Clearing the variables, records
// and frame here makes each event start from the same host state; making a second event therefore
// drops the records of the first.
std::unique_ptr<Vok::Event> MakeEvent(const std::string& script, const HostOptions& opt) {
    WriteScript("data/test.txt", script);
    g_Vars.clear();
    g_Vars[L"frame"] = L"0";
    g_Vars[L"select"] = opt.select;
    g_Records.clear();
    g_Frame = 0;
    auto event = std::make_unique<Vok::Event>(L"data\\test.txt");
    // The value function and handlers are set after the label scan is over, so the scan can
    // neither read a variable nor call a host command.
    if (opt.hooks) event->m_pGetValueFunction = GetValue;
    event->SetEvent(L"cmd", CmdHandler);
    event->SetEvent(L"stop", StopHandler);
    event->SetEvent(L"input", InputHandler);
    return event;
}

// Runs the event once per frame, as a stage does: the variable "frame" holds the frame number
// while the event runs. Ends when the script has ended or a goto named the next event.
std::vector<std::string> RunScript(const std::string& script, const HostOptions& opt = HostOptions()) {
    auto event = MakeEvent(script, opt);
    // The counter is the global itself, so that a handler called from Proc stamps its record with
    // the current frame.
    for (g_Frame = 0; g_Frame < opt.maxFrames && !event->IsEnd(); ++g_Frame) {
        g_Vars[L"frame"] = std::to_wstring(g_Frame);
        // The decision is made before Proc, so the event goes on in this same frame. The default
        // of -1 matches no frame.
        if (static_cast<int>(g_Frame) == opt.decideAt) event->m_Data.waitState = 2;
        event->Proc();
        // The target must not stay set between frames, or it would point to an event that is not
        // running and may be gone.
        EXPECT_EQ(Vok::Event::m_pCallbackTarget, nullptr);
        // Looked at after Proc has returned, so commands that follow a goto in the same frame are
        // recorded before the "next" line.
        if (!event->GetNextEventName().empty()) {
            g_Records.push_back(std::to_string(g_Frame) + " next " + Shown(event->GetNextEventName()));
            break;
        }
    }
    return g_Records;
}

// The wait holds the script until the given frame, so the branch depends on that number alone. At
// 300 both 300<600 and 300<1200 hold, and only "first" may run; at 900 the elseif is the first to
// hold; at 5000 neither does and the else runs. The closing "after" shows that reading goes on
// correctly behind whichever blocks were skipped.
std::string Chain(int frame) {
    return "wait(\nnowFrame=" + std::to_string(frame) +
           "\n)\n"
           "if(\nparam1=frame\nparam2=600\noperator=\"<\"\n)\n{\ncmd(\na=\"first\"\n)\n}\n"
           "elseif(\nparam1=frame\nparam2=1200\noperator=\"<\"\n)\n{\ncmd(\na=\"second\"\n)\n}\n"
           "else(\n)\n{\ncmd(\na=\"third\"\n)\n}\n"
           "cmd(\na=\"after\"\n)\n";
}

// One script and the complete list of records it must give, in order; an extra or absent record
// fails the case.
struct ScriptCase {
    const char* name;
    std::string script;
    std::vector<std::string> expected;
    HostOptions options = HostOptions();
};

HostOptions WithSelect(const wchar_t* select) {
    HostOptions o;
    o.select = select;
    return o;
}

HostOptions DecideAt(int frame) {
    HostOptions o;
    o.decideAt = frame;
    return o;
}

// The frame in front of each expected record is worked out from the waits. In the waits case,
// afterFrame=1 met in frame 0 gives 1, afterFrame=0 stays at 1, and nowFrame=5 gives 5. Of
// afterFrame=100 and nowFrame=7 the later pair counts, giving 7, and nowFrame=2 lies in the past
// by then, so the last command also runs in 7.
const std::vector<ScriptCase>& Cases() {
    // In the loop case the ticks come in frames 0, 10 and 20: after each wait the test is 10<25,
    // then 20<25, which jump back, then 30<25, which fails, so "done" comes in 30. In the group
    // case the trailing param1="dropped" has no operator behind it and adds no condition.
    static const std::vector<ScriptCase> cases = {
        {"one parameter per line, bare and quoted values",
         "cmd(\na=1\nb=\"two  words\"\n  c =  -3  \n=\"\"\n)\n",
         {"0 cmd(a,b,c,|1,two  words,-3,)"}},
        {"a bare value before ) on the same line is lost; a quoted one is complete",
         "cmd(a=60)\ncmd(a=\"60\")\n",
         {"0 cmd(a|)", "0 cmd(a|60)"}},
        {"a name at the end of its line takes the quoted text of the next",
         "cmd(\na=\n\n\"text\"\n)\n",
         {"0 cmd(a|text)"}},
        {"quoted values keep spaces and line breaks, lose / and *, and # cuts the line",
         "cmd(\na=\"x y\nz/w*v\"\nb=\"p#dropped \"\nq\"\n)\n",
         {"0 cmd(a,b|x y\\nzwv,p\\nq)"}},
        {"characters before an opening quote stay, those after the closing quote go",
         "cmd(\na=pre\"quoted\"post\n)\n",
         {"0 cmd(a|prequoted)"}},
        {"a ) inside a quoted value runs the statement and loses the value", "cmd(\na=\"x)\"\n\"\n", {"0 cmd(a|)"}},
        {"tabs vanish everywhere, also in quotes", "\tcmd(\na=\"t\tab\"\n\tb=1\t2\n)\n", {"0 cmd(a,b|tab,12)"}},
        {"comments of the three kinds",
         "// cmd(\n# cmd(\n/* cmd(\n **/ still in the comment ** ( = )\n*/\n"
         "cmd(\na=1 // trailing\nb=\"q\" # trailing\n/* c=2 */ d=3\n)\n",
         {"0 cmd(a,b,d|1,q,3)"}},
        {"text outside statements has no effect; CP932 text passes",
         "just some words\ncmd(\n=\"はじめから\"\n)\n",
         {"0 cmd(|はじめから)"}},
        {"bare words read variables; numbers, true, false, null and void pass",
         "wait(\nafterFrame=3\n)\n"
         "cmd(\na=frame\nb=\"frame\"\nc=-3\nd=0\ne=00\nf=select\ng=true\nh=void\ni=unknown\nj=12abc\n)\n",
         {"3 cmd(a,b,c,d,e,f,g,h,i,j|3,frame,-3,0,,はい,true,void,,12abc)"},
         WithSelect(L"はい")},
        {"waits: afterFrame 1 lets one frame pass, 0 none; nowFrame; the last pair counts",
         "cmd(\na=1\n)\nwait(\nafterFrame=1\n)\ncmd(\na=2\n)\nwait(\nafterFrame=0\n)\ncmd(\na=3\n)\n"
         "wait(\nnowFrame=5\n)\ncmd(\na=4\n)\nwait(\nafterFrame=100\nnowFrame=7\n)\ncmd(\na=5\n)\n"
         "wait(\nnowFrame=2\n)\ncmd(\na=6\n)\n",
         {"0 cmd(a|1)", "1 cmd(a|2)", "1 cmd(a|3)", "5 cmd(a|4)", "7 cmd(a|5)", "7 cmd(a|6)"}},
        {"two statements on one line run in two reading steps",
         "stop(a=\"1\")cmd(a=\"2\")\n",
         {"0 stop(a|1)", "1 cmd(a|2)"}},
        {"a wait as the first statement of a block takes effect at once",
         "if(\nparam1=\"1\"\nparam2=\"1\"\noperator=\"equ\"\n)\n{\nwait(\nafterFrame=2\n)\ncmd(\na=1\n)\n"
         "cmd(\na=2\n)\n}\ncmd(\na=3\n)\n",
         {"2 cmd(a|1)", "2 cmd(a|2)", "2 cmd(a|3)"}},
        {"a stop and a decision wait as the first statement of a block take effect at once",
         "if(\n)\n{\n}\nelse(\n)\n{\nstop(\n)\ncmd(\na=1\n)\n}\n{\ninput(\n)\ncmd(\na=2\n)\n}\n",
         {"0 stop(|)", "1 cmd(a|1)", "1 input(|)", "4 cmd(a|2)"},
         DecideAt(4)},
        {"if, elseif, else with frame 300", Chain(300), {"300 cmd(a|first)", "300 cmd(a|after)"}},
        {"if, elseif, else with frame 900", Chain(900), {"900 cmd(a|second)", "900 cmd(a|after)"}},
        {"if, elseif, else with frame 5000",
         Chain(5000),
         {"5000 cmd(a|third)", "5000 cmd(a|after)"},
         [] {
             // The script waits until frame 5000, beyond the default bound of 2000 frames, where
             // the run would end with no record at all.
             HostOptions o;
             o.maxFrames = 6000;
             return o;
         }()},
        {"empty if never holds, else after it does; equ compares text, < and > numbers; any of a group",
         "if(\n)\n{\ncmd(\na=\"no\"\n)\n}\nelse(\n)\n{\ncmd(\na=\"else\"\n)\n}\n"
         "if(\nparam1=\"01\"\nparam2=\"1\"\noperator=\"equ\"\nparam1=\"01\"\nparam2=\"1\"\noperator=\"<\"\n"
         "param1=\"01\"\nparam2=\"1\"\noperator=\">\"\n)\n{\ncmd(\na=\"no2\"\n)\n}\n"
         "if(\nparam1=select\nparam2=\"A\"\noperator=\"equ\"\nparam1=select\nparam2=\"B\"\noperator=\"equ\"\n"
         "param1=\"dropped\"\n)\n{\ncmd(\na=\"AorB\"\n)\n}\n"
         "if(\nparam1=\"1\"\nparam2=\"2\"\noperator=\"equ\"\n)\n{\n}\n"
         "else(\nparam1=\"3\"\nparam2=\"3\"\noperator=\"equ\"\n)\n{\ncmd(\na=\"no3\"\n)\n}\n",
         {"0 cmd(a|else)", "0 cmd(a|AorB)"},
         WithSelect(L"B")},
        {"an if inside a block starts the chain that a later else continues",
         "if(\nparam1=\"1\"\nparam2=\"1\"\noperator=\"equ\"\n)\n{\nif(\nparam1=\"1\"\nparam2=\"2\"\noperator=\"equ\"\n)"
         "\n"
         "{\ncmd(\na=\"inner\"\n)\n}\n}\nelse(\n)\n{\ncmd(\na=\"outer else\"\n)\n}\n",
         {"0 cmd(a|outer else)"}},
        {"a skipped block ignores braces in quotes and comments",
         "if(\n)\n{\ncmd(\na=\"}\"\n)\n# {\n// }\ncmd(\na=\"in block\"\n)\n}\ncmd(\na=\"after\"\n)\n",
         {"0 cmd(a|after)"}},
        {"a stray } ends one reading step only", "}\ncmd(\na=1\n)\n}\n}\ncmd(\na=2\n)\n", {"0 cmd(a|1)", "0 cmd(a|2)"}},
        {"labels: forward jump, bare label recorded by the scan, loop with a wait",
         "goto(\nlavelname=\"fwd\"\n)\ncmd(\na=\"skipped\"\n)\nlabel(\nname=fwd\n)\ncmd(\na=1\n)\n"
         "label(\nname=\"loop\"\n)\ncmd(\na=\"tick\"\n)\nwait(\nafterFrame=10\n)\n"
         "if(\nparam1=frame\nparam2=25\noperator=\"<\"\n)\n{\ngoto(\nlavelname=\"loop\"\n)\n}\ncmd(\na=\"done\"\n)\n",
         {"0 cmd(a|1)", "0 cmd(a|tick)", "10 cmd(a|tick)", "20 cmd(a|tick)", "30 cmd(a|done)"}},
        {"a jump lands on the second character after the label's )",
         "goto(\nlavelname=\"x\"\n)\nlabel(\nname=\"x\"\n)Xcmd(\n)\n",
         {"0 cmd(|)"}},
        {"goto with event names the next event and the event goes on until it waits",
         "goto(\nevent=\"next\"\n)\ncmd(\na=\"still\"\n)\nwait(\nafterFrame=1\n)\ncmd(\na=\"later\"\n)\n",
         {"0 cmd(a|still)", "0 next next"}},
    };
    return cases;
}

// Each test runs in a working folder of its own, where its scripts are written.
class EventTest : public ::testing::Test {
protected:
    TestSupport::ScopedWorkDir m_Dir;
};

TEST_F(EventTest, FixtureScripts) {
    for (const ScriptCase& c : Cases()) {
        // All cases share one assertion, so the name is what tells a failing one apart; it also
        // appears with the check inside RunScript.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunScript(c.script, c.options), c.expected);
    }
}

TEST_F(EventTest, CrLfLineEndsReadLikeLf) {
    // Covers the line ends between parameters and the one inside the quoted value, where CR LF
    // must arrive as a single line break.
    EXPECT_EQ(RunScript("cmd(\r\na=frame\r\nb=\"x\r\ny\"\r\n)\r\n"), (std::vector<std::string>{"0 cmd(a,b|0,x\\ny)"}));
}

TEST_F(EventTest, LabelsAreRecordedOnce) {
    HostOptions opt;
    auto event = MakeEvent(
        "label(\nname=\"a\"\n)\nlabel(\nname=\"b\"\n)\nlabel(\nname=\"a\"\n)\n"
        "wait(\nafterFrame=1\n)\nif(\nparam1=frame\nparam2=5\noperator=\"<\"\n)\n{\ngoto(\nlavelname=\"a\"\n)\n}\n",
        opt);
    // Three label statements but two names: the second "a" adds no entry.
    ASSERT_EQ(event->m_Data.label.size(), 2u);
    const int32_t first = event->m_Data.label[0].position;
    // Each pass runs the later label statements again, which must not change the list. The wait
    // moves one frame per pass: frames 1 to 4 satisfy the condition and jump back, and at 5 the
    // test 5<5 fails and the script ends, well within the 20 frames.
    for (g_Frame = 0; g_Frame < 20 && !event->IsEnd(); ++g_Frame) {
        g_Vars[L"frame"] = std::to_wstring(g_Frame);
        event->Proc();
    }
    EXPECT_TRUE(event->IsEnd());
    ASSERT_EQ(event->m_Data.label.size(), 2u);
    EXPECT_EQ(event->m_Data.label[0].name, L"a");
    // The first "a" keeps its place, so a jump goes there and not to the later label of the same
    // name.
    EXPECT_EQ(event->m_Data.label[0].position, first);
    EXPECT_EQ(event->m_Data.label[1].name, L"b");
}

TEST_F(EventTest, NewEventState) {
    auto event = MakeEvent("label(\nname=\"x\"\n)\n", HostOptions());
    // The label scan has been through the whole text by now, yet reading has to start again from
    // the beginning.
    EXPECT_EQ(event->GetReadIndex(), 0u);
    // This value stands for "no frame to wait for"; a pending wait stores its target frame here
    // instead.
    EXPECT_EQ(event->m_Data.frame, Vok::NOUSE_UNSIGNEDVALUE);
    // 2 is the state of a decision already made, so a new event is not held back.
    EXPECT_EQ(event->m_Data.waitState, 2);
    EXPECT_TRUE(event->m_Data.exp.empty());
    ASSERT_EQ(event->m_Data.label.size(), 1u);
    // The position is the character after the one that follows ")".
    EXPECT_EQ(event->m_Data.label[0].position, 18);
    EXPECT_EQ(Vok::Event::m_pCallbackTarget, nullptr);
}

TEST_F(EventTest, AnEmptyFileEndsAtOnce) {
    auto event = MakeEvent("", HostOptions());
    // The one character is the line end that text reading adds, so even an empty file has
    // something to read before it ends.
    EXPECT_EQ(event->GetTextLength(), 1u);
    event->Proc();
    EXPECT_TRUE(event->IsEnd());
}

TEST_F(EventTest, HostCommandsCannotReplaceBuiltIns) {
    auto event = MakeEvent("wait(\nafterFrame=5\n)\n", HostOptions());
    // Registering a built-in name raises no report; it just has no effect. The empty records show
    // that the host's handler was not called, and the target frame 0 + 5 = 5 shows that the
    // built-in wait ran.
    event->SetEvent(L"wait", CmdHandler);
    event->Proc();
    EXPECT_TRUE(g_Records.empty());
    EXPECT_EQ(event->m_Data.frame, 5u);
}

// Gives a copy that can be indexed and compared, and that stays as it was when a later Proc adds
// lines.
std::vector<std::wstring> DebugLines() {
    const auto& list = Vok::DebugWindow::Get().GetList();
    return std::vector<std::wstring>(list.begin(), list.end());
}

TEST_F(EventTest, EveryLineReadGoesToTheDebugList) {
    std::string script = "cmd(\n)\nwait(\nafterFrame=1\n)\n";
    for (int i = 0; i < 9; ++i) script += "# line " + std::to_string(i) + "\n";
    script += "cmd(\n=\"最後\"\n)\n";
    auto event = MakeEvent(script, HostOptions());
    // The label scan read the whole script: the list holds its last ten lines (the text ends with
    // the empty line that text reading adds).
    std::vector<std::wstring> lastTen = {L"# line 3\n", L"# line 4\n", L"# line 5\n",  L"# line 6\n", L"# line 7\n",
                                         L"# line 8\n", L"cmd(\n",     L"=\"最後\"\n", L")\n",        L"\n"};
    EXPECT_EQ(DebugLines(), lastTen);
    // Running reads the lines again, up to the wait; a line goes to the list when its end is read.
    event->Proc();
    const std::vector<std::wstring> lines = DebugLines();
    // The run stops at the ")" of the wait, before the end of that line is read. Four lines are
    // new, so six of the scan's ten still stand in front of them.
    EXPECT_EQ(std::vector<std::wstring>(lines.begin() + 6, lines.end()),
              (std::vector<std::wstring>{L"cmd(\n", L")\n", L"wait(\n", L"afterFrame=1\n"}));
}

// A jump goes on reading in the middle of a line: what was read of the line before the jump and
// what is read after it make one line of the list.
TEST_F(EventTest, ALineReadOnBothSidesOfAJumpIsOneLine) {
    auto event = MakeEvent(
        "cmd(\n)\ngoto(\nlavelname=\"b\"\n)# tail one\nlabel(\nname=\"b\"\n)# tail two\nwait(\nafterFrame=1\n)\n",
        HostOptions());
    event->Proc();
    const std::vector<std::wstring> lines = DebugLines();
    // The goto's line gives only its ")", because the jump leaves before "# tail one" is read. The
    // landing place is the second character after the label's ")", past the "#", so " tail two" is
    // joined on as plain text. These seven lines leave three older ones in front.
    EXPECT_EQ(std::vector<std::wstring>(lines.begin() + 3, lines.end()),
              (std::vector<std::wstring>{L"cmd(\n", L")\n", L"goto(\n", L"lavelname=\"b\"\n", L") tail two\n",
                                         L"wait(\n", L"afterFrame=1\n"}));
    // The line the run stopped in goes on in the next run (then comes the empty line that text
    // reading adds).
    g_Vars[L"frame"] = L"1";
    event->Proc();
    EXPECT_TRUE(event->IsEnd());
    EXPECT_EQ(DebugLines()[8], L")\n");
    EXPECT_EQ(DebugLines()[9], L"\n");
}

TEST_F(EventTest, AJumpLoopWithoutWaitEndsTheFrameAtTheLimit) {
    auto event = MakeEvent("label(\nname=\"a\"\n)\ncmd(\n)\ngoto(\nlavelname=\"a\"\n)\n", HostOptions());
    event->Proc();
    EXPECT_EQ(Vok::Event::m_pCallbackTarget, nullptr);
    // cmd and goto alternate; the run stops at the statement limit and goes on in the next frame.
    EXPECT_EQ(g_Records.size(), Vok::Event::MAX_STATEMENTS_PER_PROC / 2);
    // Reaching the limit only suspends the event; the place it had reached is kept for the next
    // Proc.
    EXPECT_FALSE(event->IsEnd());
    EXPECT_EQ(DebugLines().back(), L"event: the run of this frame reached its statement limit\n");
    event->Proc();
    // The second Proc starts with a full allowance and adds another half of the limit, so the
    // total equals the limit itself.
    EXPECT_EQ(g_Records.size(), Vok::Event::MAX_STATEMENTS_PER_PROC);

    // A loop over a long stretch of text ends its frame at the limit of characters read.
    const std::string comment = "# " + std::string(100000, 'x') + "\n";
    // Making the new event also empties the records, so the count below starts at zero.
    event = MakeEvent("label(\nname=\"a\"\n)\ncmd(\n)\n" + comment + "goto(\nlavelname=\"a\"\n)\n", HostOptions());
    event->Proc();
    // The cmd stands before the comment, so it has also run in the pass that the limit cuts short:
    // whole passes plus one. The comment line is 100003 characters long, and the few characters of
    // the other lines are left out of the division.
    EXPECT_EQ(g_Records.size(), Vok::Event::MAX_CHARS_PER_PROC / comment.size() + 1);
    EXPECT_FALSE(event->IsEnd());
}

// Opens all blocks at once, runs one command in the innermost and one after the last closing
// brace; the second shows that every block was closed again.
std::string Nested(size_t depth) {
    return std::string(depth, '{') + "\ncmd(\na=1\n)\n" + std::string(depth, '}') + "\ncmd(\na=2\n)\n";
}

TEST_F(EventTest, DeeplyNestedBlocksNeitherRecurseNorOverflow) {
    // Exactly the limit is still allowed; the death test below goes one block further.
    EXPECT_EQ(RunScript(Nested(Vok::Event::MAX_OPEN_BLOCKS)), (std::vector<std::string>{"0 cmd(a|1)", "0 cmd(a|2)"}));
}

TEST(EventDeathTest, BlocksOpenBeyondTheLimitEndInTheFatalReport) {
    // Used as a pattern without EscapeRegex, since it holds no character with a special meaning
    // there.
    const char* entry = "Func=Vok::Event::ProcEvent\nmes=openBlocks<MAX_OPEN_BLOCKS\n";
    // The label scan reads such a script; running it reports the block too many.
    EXPECT_FATAL(RunScript(Nested(Vok::Event::MAX_OPEN_BLOCKS + 1)), entry);
    // A jump back over braces that never close leaves blocks open on every pass.
    EXPECT_FATAL(RunScript("label(\nname=\"a\"\n)\n" + std::string(1000, '{') + "\ngoto(\nlavelname=\"a\"\n)\n"),
                 entry);
}

TEST_F(EventTest, AnEventRunFromAHandlerGivesTheRunningEventBack) {
    // The handler below captures nothing, so it reaches the test through these statics.
    static Vok::Event* s_outer = nullptr;
    static Vok::Event* s_seenAfter = nullptr;
    // Goes to a file of its own, because MakeEvent writes the outer script to data/test.txt. Its
    // value is quoted, as the inner event gets no value function and a bare word would end in the
    // fatal report.
    WriteScript("data/inner.txt", "cmd(\na=\"inner\"\n)\n");
    auto event = MakeEvent("nest(\n)\ncmd(\na=\"outer\"\n)\n", HostOptions());
    s_outer = event.get();
    event->SetEvent(L"nest", [](const std::vector<std::wstring>&, const std::vector<std::wstring>&) {
        Vok::Event inner(L"data\\inner.txt");
        inner.SetEvent(L"cmd", CmdHandler);
        inner.Proc();
        s_seenAfter = Vok::Event::m_pCallbackTarget;
    });
    event->Proc();
    // The inner Proc has to put back the target it found rather than clear it; otherwise a handler
    // the outer event calls later in the same run, such as StopHandler, would work on a null
    // pointer.
    EXPECT_EQ(s_seenAfter, s_outer);
    // The outer event also goes on with its next statement in the same frame.
    EXPECT_EQ(g_Records, (std::vector<std::string>{"0 cmd(a|inner)", "0 cmd(a|outer)"}));
}

// ---- scripts that are wrong end in the fatal report ---------------------------------------------

std::string EscapeRegex(const std::string& text) {
    // The expected reports are source expressions full of pattern characters, and a death test
    // matches its text as a pattern. "arrName.size()" becomes "arrName\.size\(\)", and the bars in
    // an "or" would otherwise split the pattern into alternatives.
    std::string out;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

// A script and the function and expression its fatal report must name. Several cases share the
// expression "0", so the function is needed to tell them apart.
struct BrokenCase {
    const char* name;
    std::string script;
    const char* func;
    const char* mes;
    bool hooks = true;
};

const std::vector<BrokenCase>& BrokenCases() {
    // Many counts follow from a lost value: in "wait(afterFrame=60)" the bare value is cut off by
    // the ")", leaving one name and no value, so the sizes 1 and 0 differ. In "if( ) }" the empty
    // condition makes the event skip a block, and the "}" comes before any "{", taking the block
    // count below zero. Some reports come from the label scan and others from running, so each
    // script is both loaded and run.
    static const std::vector<BrokenCase> cases = {
        {"a lone slash", "cmd(\n)\n/x\n", "Vok::Event::ProcEvent", "nextChar==L'/' || nextChar==L'*'"},
        {"a lone star in a block comment", "/* a * b */\n", "Vok::Event::ProcEvent",
         "nextChar==L'/' || nextChar==L'*'"},
        {"( inside quotes", "cmd(\na=\"f(x\"\n)\n", "Vok::Event::ProcEvent", "isText==false"},
        {") in a comment inside quotes", "cmd(\na=\"x # )\n\"\n)\n", "Vok::Event::ProcEvent", "isText==false"},
        {"a statement inside a statement", "cmd(\ncmd(\n)\n", "Vok::Event::ProcEvent", "m_arrTagName.size()==0"},
        {"= outside a statement", "a=1\n", "Vok::Event::ProcEvent", "commentState!=0 || findState==1"},
        {"= inside a quoted value", "cmd(\na=\"x=y\"\n)\n", "Vok::Event::ProcEvent", "commentState!=0 || findState==1"},
        {"= after the name Event", "Event(\na=1\n)\n", "Vok::Event::ProcEvent", "commentState!=0 || findState==1"},
        {") with no statement", "cmd(\n)\n)\n", "Vok::Event::ProcEvent", "commandName.length()>0"},
        {"( with no name", "(\n)\n", "Vok::Event::ProcEvent", "commandName.length()>0"},
        {"a bare word with no value hook", "cmd(\na=word\n)\n", "Vok::Event::ProcEvent", "m_pGetValueFunction", false},
        {"an unknown command", "cmd(\n)\nnope(\n)\n", "Vok::Event::CallEventFunc", "!\"ERROR! NOT FOUND COMMAND\""},
        {"a command name differing in case", "Cmd(\n)\n", "Vok::Event::CallEventFunc", "!\"ERROR! NOT FOUND COMMAND\""},
        {"wait with an unknown name", "wait(\nx=1\n)\n", "Vok::Event::ProcEventWait", "0"},
        {"wait with a value missing", "wait(afterFrame=60)\n", "Vok::Event::ProcEventWait",
         "arrName.size()==arrValue.size()"},
        {"wait afterFrame with no value hook", "wait(\nafterFrame=\"1\"\n)\n", "Vok::Event::ProcEventWait",
         "m_pGetValueFunction", false},
        {"wait nowFrame with no value hook", "wait(\nnowFrame=\"1\"\n)\ncmd(\n)\n", "Vok::Event::ProcAndCheckFrame",
         "m_pGetValueFunction || (m_Data.frame!=NOUSE_UNSIGNEDVALUE)==false", false},
        {"if with no value hook", "if(\n)\n{\n}\n", "Vok::Event::ProcAndCheckControlStatement", "m_pGetValueFunction",
         false},
        {"if with a value missing", "if(\nparam1=\"1\"\nparam2=\n)\n", "Vok::Event::ProcEventIf",
         "arrName.size()==arrValue.size()"},
        {"an empty operator", "if(\nparam1=\"1\"\nparam2=\"1\"\noperator=\"\"\n)\n{\n}\n",
         "Vok::Event::ProcAndCheckControlStatement", "0"},
        {"an unknown operator", "if(\nparam1=\"1\"\nparam2=\"1\"\noperator=\"ne\"\n)\n{\n}\n",
         "Vok::Event::ProcAndCheckControlStatement", "0"},
        {"an unknown condition name", "if(\nparam3=\"1\"\n)\n{\n}\n", "Vok::Event::ProcAndCheckControlStatement", "0"},
        {"both comparison strings empty", "if(\noperator=\"equ\"\n)\n{\n}\n",
         "Vok::Event::ProcAndCheckControlStatement", "(itCs->paramStr1.empty() && itCs->paramStr2.empty())==false"},
        {"elseif with no if", "elseif(\n)\n{\n}\n", "Vok::Event::ProcEventElseif", "pData->exp.empty()==false"},
        {"else with no if", "else(\n)\n{\n}\n", "Vok::Event::ProcEventElse", "pData->exp.empty()==false"},
        {"a skipped block closed before it opens", "if(\n)\n}\n", "Vok::Event::SkipBlock", "findBlock>=0"},
        {"label with a value missing, found at load", "cmd(\n)\nlabel(name=top)\n", "Vok::Event::ProcEventLabel",
         "arrName.size()==arrValue.size()"},
        {"label with an unknown name", "label(\nplace=\"x\"\n)\n", "Vok::Event::ProcEventLabel", "0"},
        {"goto with a value missing", "goto(lavelname=top)\n", "Vok::Event::ProcEventGoto",
         "arrName.size()==arrValue.size()"},
        {"goto with both targets", "goto(\nlavelname=\"a\"\nevent=\"b\"\n)\n", "Vok::Event::ProcEventGoto",
         "eventName.length()==0 || labelName.length()==0"},
        {"goto with no target", "goto(\n)\n", "Vok::Event::ProcEventGoto",
         "eventName.length()!=0 || labelName.length()!=0"},
        {"goto to an unknown label", "goto(\nlavelname=\"nowhere\"\n)\n", "Vok::Event::ProcEventGoto", "0"},
        {"goto with an unknown name", "goto(\nplace=\"x\"\n)\n", "Vok::Event::ProcEventGoto", "0"},
    };
    return cases;
}

// Folds the options and the run into a single statement for the death test; the records are not
// needed, as the report is what counts.
void RunBroken(const BrokenCase& c) {
    HostOptions opt;
    opt.hooks = c.hooks;
    RunScript(c.script, opt);
}

TEST(EventDeathTest, BrokenScripts) {
    for (const BrokenCase& c : BrokenCases()) {
        SCOPED_TRACE(c.name);
        // The line break at the end makes the expression match as a whole, so "mes=0" does not
        // also accept a longer expression that begins with 0.
        const std::string entry = "Func=" + EscapeRegex(c.func) + "\nmes=" + EscapeRegex(c.mes) + "\n";
        EXPECT_FATAL(RunBroken(c), entry);
    }
}

TEST(EventDeathTest, LexicalErrorsStopTheLoadBeforeAnyStatementRuns) {
    TestSupport::ScopedWorkDir dir;
    // Proc is not called here, so the report can only come from the constructor's scan. The word
    // "loaded" would reach stderr only if the constructor returned.
    EXPECT_FATAL(
        {
            g_Records.clear();
            WriteScript("data/test.txt", "cmd(\n)\n/x\n");
            Vok::Event event(L"data\\test.txt");
            std::fprintf(stderr, "loaded\n");
        },
        "Func=Vok::Event::ProcEvent");
    // An unknown command is found only when it is run.
    WriteScript("data/test.txt", "nope(\n)\n");
    // Constructed in the test process itself, not in a death test, so a fatal report here would
    // end the whole test program.
    Vok::Event event(L"data\\test.txt");
    EXPECT_FALSE(event.IsEnd());
}

TEST(EventDeathTest, UnknownCommandNameLeadsTheLogEntry) {
    // The child writes log.txt into this folder and the test reads it after the child has exited,
    // so the folder must outlive the death test.
    TestSupport::ScopedWorkDir dir;
    WriteScript("data/test.txt", "nope(\n)\n");
    EXPECT_EXIT(
        {
            Vok::Event event(L"data\\test.txt");
            event.Proc();
        },
        ::testing::ExitedWithCode(ASSERT_EXIT_CODE), "");
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the log begins with the command name, directly followed by "File=".
    EXPECT_EQ(TestSupport::ReadFile("log.txt").rfind("nopeFile=", 0), 0u);
}

TEST(EventDeathTest, MissingScriptIsReportedByTheFileReader) {
    // Constructing the event is enough, since the script is read there; the expected text names no
    // interpreter function.
    EXPECT_FATAL(Vok::Event event(L"data\\missing.txt"), "NOT OPEN FILE");
}

}  // namespace
