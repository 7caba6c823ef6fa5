// Fuzz target of the event-script interpreter: arbitrary bytes are a script, loaded through the
// file reader and run for a few frames against recording commands. A wrong script may end only
// in the fatal report (thrown here as FuzzFatalReport, see FuzzAssertReport.cpp); anything else
// that stops it is a fault: a crash, a sanitizer report, a hang (libFuzzer's -timeout).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FuzzAssertReport.h"
#include "vok/game/Event.h"
#include "vok/system/DebugWindow.h"

namespace {

constexpr unsigned int FRAMES = 4;

unsigned int g_Frame = 0;
size_t g_Records = 0;

std::wstring GetValue(const std::wstring& name) {
    if (name == L"frame") return std::to_wstring(g_Frame);
    if (name == L"select") return L"A";
    return std::wstring();
}

void Record(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    g_Records += arrName.size() + arrValue.size() + 1;
}
void Stop(const std::vector<std::wstring>& n, const std::vector<std::wstring>& v) {
    Record(n, v);
    Vok::Event::m_pCallbackTarget->SetStopFlag();
}
void Input(const std::vector<std::wstring>& n, const std::vector<std::wstring>& v) {
    Record(n, v);
    Vok::Event::GetEventData().waitState = 1;
}

// The debug line list is filled with this before every frame, so that each line the interpreter
// hands over in the frame is told apart (the list keeps the last lines only).
const wchar_t* const UNTOUCHED = L"\x01";

void FillDebugList() {
    for (int i = 0; i < Vok::MAX_LIST; ++i) Vok::DebugWindow::Get().AddList(UNTOUCHED);
}

// Every line the interpreter hands to the debug list is one whole line.
void CheckDebugList() {
    for (const std::wstring& line : Vok::DebugWindow::Get().GetList()) {
        if (line == UNTOUCHED) continue;
        if (line.empty() || line.back() != L'\n' || line.find(L'\n') != line.size() - 1) std::abort();
    }
}

void RunScript() {
    auto event = std::make_unique<Vok::Event>(L"data\\fuzz.txt");
    event->m_pGetValueFunction = GetValue;
    for (const wchar_t* name : {L"cmd", L"message", L"index", L"camera"}) event->SetEvent(name, Record);
    event->SetEvent(L"stop", Stop);
    event->SetEvent(L"input", Input);
    for (g_Frame = 0; g_Frame < FRAMES && !event->IsEnd(); ++g_Frame) {
        if (g_Frame % 2 == 0) event->m_Data.waitState = 2;  // a decision, every other frame
        FillDebugList();
        event->Proc();
        CheckDebugList();
        if (Vok::Event::m_pCallbackTarget != nullptr) std::abort();  // the running event leaked out
    }
}

}  // namespace

// The scripts are written into a folder of this fuzzing process's own below HOROMEKI_FUZZ_DIR, or
// into a fresh folder below /tmp.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InstallFuzzFatalReport();
    Vok::DebugWindow::Create();
    const char* dir = std::getenv("HOROMEKI_FUZZ_DIR");
    char tmpl[] = "/tmp/horomeki-fuzz-XXXXXX";
    if (!dir && !(dir = mkdtemp(tmpl))) std::abort();
    const std::filesystem::path own = std::filesystem::path(dir) / std::to_string(::getpid());
    std::filesystem::create_directories(own);
    std::filesystem::current_path(own);
    std::filesystem::create_directories("data");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::FILE* fp = std::fopen("data/fuzz.txt", "wb");
        if (!fp) std::abort();
        if (size && std::fwrite(data, 1, size, fp) != size) std::abort();
        std::fclose(fp);
    }
    Vok::Event::m_pCallbackTarget = nullptr;
    g_Records = 0;
    try {
        RunScript();
    } catch (const FuzzFatalReport& report) {
        // Every report names the check that failed and where.
        if (report.expression.empty() || report.function.empty()) std::abort();
    }
    Vok::Event::m_pCallbackTarget = nullptr;
    return 0;
}
