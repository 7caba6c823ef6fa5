// The event-script interpreter: statements per second on a long generated script with a loop,
// conditions and a no-op command, and the load time (read, convert, label scan) of a 1 MB script.
// `bench_event interp` or `bench_event load` runs one of the two alone (for a profile).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/Framework.h"
#include "platform/CodePage.h"
#include "vok/file/FileInput.h"
#include "vok/game/Event.h"
#include "vok/system/DebugWindow.h"

namespace {

unsigned long g_Commands = 0;
unsigned int g_Frame = 0;
std::wstring g_FrameText;  // the host variable "frame", written once a frame as a stage's camera step does

std::wstring GetValue(const std::wstring& name) {
    if (name == L"frame") return g_FrameText;
    return std::wstring();
}

void NoOp(const std::vector<std::wstring>&, const std::vector<std::wstring>&) { ++g_Commands; }

// A loop without a wait: every frame runs it until the per-frame statement limit.
std::string LoopScript(int blocks) {
    std::string s = "// generated\nlabel(\nname=\"top\"\n)\n";
    for (int i = 0; i < blocks; ++i) {
        const std::string n = std::to_string(i);
        s += "cmd(\na=" + n + "\nb=\"text of block " + n + "\"\n)\n";
        s += "if(\nparam1=frame\nparam2=" + n + "\noperator=\"<\"\n)\n{\ncmd(\na=frame\n)\n}\n";
        s += "elseif(\nparam1=\"" + n + "\"\nparam2=\"7\"\noperator=\"equ\"\n)\n{\ncmd(\n)\n}\n";
        s += "else(\n)\n{\ncmd(\n=\"else\"\n)\n/* a comment */\n}\n";
    }
    return s + "goto(\nlavelname=\"top\"\n)\n";
}

// About 1 MB of statements, labels, blocks and comments, in the program's code page (CP932) as
// the data set's scripts are.
std::string MegabyteScript() {
    std::string s;
    for (int i = 0; s.size() < (1u << 20); ++i) {
        const std::string n = std::to_string(i);
        std::string block = "label(\nname=\"L" + n + "\"\n)\n# step " + n + "\n";
        block += "message(\n=\"ここは " + n + " ばんめ\"\ndw=\"つづく\"\n)\n";
        block += "if(\nparam1=select\nparam2=\"はい\"\noperator=\"equ\"\n)\n{\nwait(\nafterFrame=1\n)\n}\n";
        s += Platform::WideToCp932(Platform::Utf8ToWide(block));
    }
    return s;
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace

int main(int argc, char** argv) {
    Platform::TuneAllocator();  // the allocator setting the program runs with
    const std::string only = argc > 1 ? argv[1] : "";
    Bench::TempDir dir;
    std::filesystem::current_path(dir.Path());
    using Bench::Clock;
    using Bench::Seconds;
    Vok::DebugWindow::Create();

    Write("loop.txt", LoopScript(200));
    if (only != "load") {
        Vok::Event event(L"loop.txt");
        event.m_pGetValueFunction = GetValue;
        event.SetEvent(L"cmd", NoOp);
        const int frames = 100;
        const auto t0 = Clock::now();
        for (g_Frame = 0; g_Frame < static_cast<unsigned int>(frames); ++g_Frame) {
            g_FrameText = std::to_wstring(g_Frame);
            event.Proc();
        }
        const double s = Seconds(Clock::now() - t0);
        const double statements = static_cast<double>(frames) * Vok::Event::MAX_STATEMENTS_PER_PROC;
        std::printf(
            "interpreter: %.0f statements in %.3f s: %.2f million statements/s (goal >= 10; %.2f million "
            "commands/s)\n",
            statements, s, statements / s / 1e6, g_Commands / s / 1e6);
    }

    const std::string big = MegabyteScript();
    Write("big.txt", big);
    if (only != "interp") {
        const int runs = 5;
        double best = 1e9;
        size_t labels = 0;
        for (int i = 0; i < runs; ++i) {
            const auto t0 = Clock::now();
            Vok::Event event(L"big.txt");
            const double s = Seconds(Clock::now() - t0);
            if (s < best) best = s;
            labels = event.m_Data.label.size();
        }
        double readBest = 1e9;
        for (int i = 0; i < runs; ++i) {
            const auto t0 = Clock::now();
            Vok::FileInput file(L"big.txt", Vok::FILE_MODE_SCRIPT);
            std::wstring text;
            file.ReadAll(text);
            readBest = std::min(readBest, Seconds(Clock::now() - t0));
        }
        std::printf(
            "load: %zu bytes, %zu labels: %.1f ms, of which reading the file %.1f ms (best of %d; goal < 10 ms)\n",
            big.size(), labels, best * 1e3, readBest * 1e3, runs);
    }

    std::filesystem::current_path("/");  // the folder goes with `dir`
    return 0;
}
