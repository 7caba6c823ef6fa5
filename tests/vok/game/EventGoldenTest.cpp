// Golden traces of the event interpreter: a few hundred generated scripts (statements, nested
// blocks, labels and jumps, quotes and comments, waits, stops and decisions) run on a small host;
// the trace of each (every command with its frame, names and values, the end frame, the read
// index and the debug line list, or the fatal report that ends a broken one) must hash to the
// value recorded in event_golden.txt. Each script runs in a child process of its own, since a
// fatal report ends the process.
// HOROMEKI_RECORD_GOLDEN=1 writes the file anew from the interpreter as it is.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "support/Golden.h"
#include "support/TestSupport.h"
#include "vok/game/Event.h"
#include "vok/system/DebugWindow.h"

namespace {

const char* const GOLDEN_FILE = HOROMEKI_SOURCE_DIR "/tests/vok/game/event_golden.txt";
constexpr int SCRIPT_COUNT = 300;

// The cases' generator (its stream number fixes the recorded sequence).
struct Rng : TestSupport::Rng {
    explicit Rng(uint64_t seed) : TestSupport::Rng(seed, 1) {}
};

// ---- the host ----------------------------------------------------------------------------------

std::map<std::wstring, std::wstring> g_Vars;
std::string g_Trace;
unsigned int g_Frame = 0;

std::wstring GetValue(const std::wstring& name) {
    auto it = g_Vars.find(name);
    return it == g_Vars.end() ? std::wstring() : it->second;
}

void Append(const std::wstring& text) { g_Trace += Platform::WideToUtf8(text); }

void Record(const char* command, const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    g_Trace += std::to_string(g_Frame) + " " + command + "(";
    for (const std::wstring& n : arrName) Append(n + L"\x1f");
    g_Trace += "|";
    for (const std::wstring& v : arrValue) Append(v + L"\x1f");
    g_Trace += ")\n";
}

void Cmd(const std::vector<std::wstring>& n, const std::vector<std::wstring>& v) { Record("cmd", n, v); }
void Stop(const std::vector<std::wstring>& n, const std::vector<std::wstring>& v) {
    Record("stop", n, v);
    Vok::Event::m_pCallbackTarget->SetStopFlag();
}
void Input(const std::vector<std::wstring>& n, const std::vector<std::wstring>& v) {
    Record("input", n, v);
    Vok::Event::GetEventData().waitState = 1;
}
void SetVar(const std::vector<std::wstring>& n, const std::vector<std::wstring>& v) {
    Record("set", n, v);
    for (size_t i = 0; i < n.size() && i < v.size(); ++i) g_Vars[n[i]] = v[i];
}

// ---- the generator -------------------------------------------------------------------------------

struct Gen {
    Rng rng;
    std::string out;
    int labels;  // labels L0 .. L(labels-1) exist somewhere in the script
    int nextLabel = 0;
    int depth = 0;
    bool chain = false;  // an if has run before: elseif and else may follow

    Gen(uint64_t seed) : rng(seed), labels(1 + static_cast<int>(seed % 5)) {}

    std::string Word() {
        static const char* const words[] = {"a", "b", "name", "x", "y", "text", "v1", "long_key"};
        return words[rng.Below(8)];
    }
    std::string QuotedText() {
        // Braces, parentheses, "=" and "#" keep their meaning inside quotes: a text never holds them.
        static const char* const parts[] = {"plain", " two  words ", "//", "/*", "*/", "\n",
                                            "\t",    "日本語",       "-5", "",   "*",  "/x"};
        std::string s;
        const int n = rng.Below(4);
        for (int i = 0; i < n; ++i) s += parts[rng.Below(12)];
        return s;
    }
    std::string BareValue() {
        switch (rng.Below(7)) {
            case 0: return std::to_string(rng.Below(200) - 50);
            case 1: return "true";
            case 2: return "frame";
            case 3: return "select";
            case 4: return "x";
            case 5: return "void";
            default: return std::to_string(rng.Below(10));
        }
    }
    std::string Sep() {
        switch (rng.Below(6)) {
            case 0: return "\n  ";
            case 1: return "\n\t";
            case 2: return "\n// note\n";
            case 3: return "\n/* c */\n";
            default: return "\n";
        }
    }
    // A parameter: its value quoted or bare (a bare value ends at the line break).
    std::string Param(const std::string& name) {
        std::string s = name + (rng.OneIn(4) ? " = " : "=");
        if (rng.OneIn(2)) s += "\"" + QuotedText() + "\"";
        else s += BareValue();
        return s + Sep();
    }
    std::string Command() {
        static const char* const names[] = {"cmd", "cmd", "cmd", "set", "stop", "input"};
        const std::string name = names[rng.Below(6)];
        std::string s = name + "(" + Sep();
        const int n = name == "set" ? 1 : rng.Below(4);
        for (int i = 0; i < n; ++i) s += Param(name == "set" ? "x" : Word());
        if (rng.OneIn(8)) s += "a=7)";  // a bare value cut off by ")"
        else s += ")";
        return s + Sep();
    }
    std::string Condition() {
        // An "=" ends a parameter name even inside quotes: "==", ">=" and "<=" cannot be written.
        static const char* const ops[] = {"equ", ">", "<"};
        std::string s;
        const int n = 1 + (rng.OneIn(4) ? 1 : 0);
        for (int i = 0; i < n; ++i) {
            s += "param1=" + (rng.OneIn(2) ? BareValue() : "\"" + std::to_string(rng.Below(20)) + "\"") + "\n";
            s += "param2=\"" + std::to_string(rng.Below(20)) + "\"\n";
            s += std::string("operator=\"") + ops[rng.Below(3)] + "\"\n";
        }
        return s;
    }
    std::string Block(int size) {
        ++depth;
        std::string s = "{" + Sep() + Body(size) + "}" + Sep();
        --depth;
        return s;
    }
    std::string Statement(int size) {
        const int pick = rng.Below(20);
        if (pick < 6) return Command();
        if (pick < 8)
            return "wait(\n" + std::string(rng.OneIn(3) ? "nowFrame=" : "afterFrame=") + std::to_string(rng.Below(4)) +
                   "\n)" + Sep();
        if (pick < 11 && depth < 4) {
            std::string s = "if(\n" + Condition() + ")" + Sep() + Block(size / 2);
            chain = true;
            if (rng.OneIn(2)) s += "elseif(\n" + Condition() + ")" + Sep() + Block(size / 2);
            if (rng.OneIn(2)) s += "else(\n)" + Sep() + Block(size / 2);
            return s;
        }
        if (pick < 12 && chain && depth < 4) return "else(\n)" + Sep() + Block(size / 3);
        if (pick < 14 && nextLabel < labels) return "label(\nname=\"L" + std::to_string(nextLabel++) + "\"\n)" + Sep();
        if (pick < 15 && nextLabel > 0) {
            // A jump back waits first, so that every loop moves on a frame.
            return "wait(\nafterFrame=1\n)\ngoto(\nlavelname=\"L" + std::to_string(rng.Below(nextLabel)) + "\"\n)" +
                   Sep();
        }
        if (pick < 16) return "# a comment line\n";
        if (pick < 17) return "/* a block\ncomment ( ) ** */\n";
        if (pick < 18 && depth < 4) return Block(size / 3);
        return Command();
    }
    std::string Body(int size) {
        std::string s;
        for (int i = 0; i < size; ++i) s += Statement(size);
        return s;
    }
    std::string Script() {
        std::string s = Body(4 + rng.Below(12));
        if (rng.OneIn(15)) {
            // A broken script: the fatal report it ends in is part of its trace.
            static const char* const broken[] = {
                "bad=1\n", "cmd(\n(\n)\n", "/x\n", "unknown(\n)\n", "cmd(\na=\"(\"\n)\n", "cmd(\n/* *x */\n)\n", "}\n"};
            s += broken[rng.Below(7)] + Body(3);
        }
        while (nextLabel < labels) s += "label(\nname=\"L" + std::to_string(nextLabel++) + "\"\n)\n" + Command();
        if (rng.OneIn(10)) s += "goto(\nevent=\"next\"\n)\n";
        return s;
    }
};

// Runs one generated script as a stage does and gives its trace.
std::string Trace(int index) {
    Gen gen(static_cast<uint64_t>(index));
    const std::string script = gen.Script();
    TestSupport::WriteFile("data/golden.txt", Platform::WideToCp932(Platform::Utf8ToWide(script)));
    Vok::DebugWindow::Create();
    g_Vars.clear();
    g_Vars[L"select"] = index % 3 ? L"3" : L"";
    g_Vars[L"x"] = L"5";
    g_Trace.clear();
    Vok::Event event(L"data\\golden.txt");
    event.m_pGetValueFunction = GetValue;
    event.SetEvent(L"cmd", Cmd);
    event.SetEvent(L"set", SetVar);
    event.SetEvent(L"stop", Stop);
    event.SetEvent(L"input", Input);
    for (const Vok::LabelData& l : event.m_Data.label)
        g_Trace += "label " + Platform::WideToUtf8(l.name) + " " + std::to_string(l.position) + "\n";
    const unsigned int maxFrames = 40;
    for (g_Frame = 0; g_Frame < maxFrames && !event.IsEnd(); ++g_Frame) {
        g_Vars[L"frame"] = std::to_wstring(g_Frame);
        if (g_Frame % 5 == 4) event.m_Data.waitState = 2;  // a pending decision is made
        event.Proc();
        if (!event.GetNextEventName().empty()) {
            g_Trace += "next " + Platform::WideToUtf8(event.GetNextEventName()) + "\n";
            break;
        }
    }
    g_Trace += "end " + std::to_string(g_Frame) + " at " + std::to_string(event.GetReadIndex()) + "\n";
    for (const std::wstring& line : Vok::DebugWindow::Get().GetList()) Append(line + L"\x1e");
    return g_Trace;
}

int g_ResultFd = -1;

void SendHash(const std::string& trace) {
    const uint64_t h = TestSupport::Fnv1a(trace);
    [[maybe_unused]] ssize_t n = write(g_ResultFd, &h, sizeof h);
}

void OnFatal(const char*, const wchar_t* expression, unsigned int, const char* function) {
    SendHash(g_Trace + "fatal " + Platform::WideToUtf8(expression) + " in " + function + "\n");
}

// The hash of the script's trace, from a child process.
uint64_t TraceHash(int index) {
    int fds[2];
    if (pipe(fds) != 0) return 0;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        g_ResultFd = fds[1];
        SetFatalReportHandler(OnFatal);
        SendHash(Trace(index));
        _exit(0);
    }
    close(fds[1]);
    uint64_t h = 0;
    if (read(fds[0], &h, sizeof h) != sizeof h) h = 0;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return h;
}

TEST(EventGolden, GeneratedScriptsGiveTheRecordedTraces) {
    TestSupport::ScopedWorkDir dir;
    std::vector<uint64_t> hashes;
    for (int i = 0; i < SCRIPT_COUNT; ++i) hashes.push_back(TraceHash(i));
    if (TestSupport::RecordGolden(GOLDEN_FILE, hashes)) GTEST_SKIP() << "recorded " << GOLDEN_FILE;
    ASSERT_TRUE(std::ifstream(GOLDEN_FILE)) << GOLDEN_FILE;
    const std::vector<uint64_t> recorded = TestSupport::ReadGolden(GOLDEN_FILE);
    ASSERT_EQ(recorded.size(), hashes.size());
    for (int i = 0; i < SCRIPT_COUNT; ++i) {
        EXPECT_EQ(hashes[i], recorded[i]) << "script " << i << ":\n" << Gen(i).Script();
    }
}

}  // namespace
