#pragma once
// The fatal report: the one way the program stops on a failed internal check.
#include <string>

// Exit code of a process ended by the fatal report.
constexpr int ASSERT_EXIT_CODE = 3;

// Appends the entry for a failed check to log.txt, shows the apology box and ends the process at
// once (no destructor, no teardown). file and function are narrow, expression is wide. A null
// file, expression or function makes an empty entry.
[[noreturn]] void AssertReport(const char* file, const wchar_t* expression, unsigned int line, const char* function);

// A handler the fatal report hands each failed check to before anything else (a fuzz target's
// or a test's). It may leave by throwing or end the process itself; when it returns, the report
// goes on as usual. Null (the default) is the program's own report alone. Returns the handler
// that was installed before.
using FatalReportHandler = void (*)(const char* file, const wchar_t* expression, unsigned int line,
                                    const char* function);
FatalReportHandler SetFatalReportHandler(FatalReportHandler handler);

// Appends text to log.txt (wide: converted to the code page CP932; narrow: the bytes as given).
// Each "\n" is written as CR LF. Returns false when the log could not be written.
bool AppendLog(const std::wstring& text);
bool AppendLog(const std::string& text);

namespace Vok {
// Turns the compiler's __PRETTY_FUNCTION__ into the qualified method name that reports carry,
// for example "Vok::GameMain::Impl::MakeScene" or "Vok::Array<short>::operator []".
std::string QualifiedFunctionName(const char* prettyFunction);
}  // namespace Vok

#define VOK_FUNCTION_NAME ::Vok::QualifiedFunctionName(__PRETTY_FUNCTION__).c_str()

// The check used everywhere: the condition's own text is the report's expression.
#define VOK_ASSERT(cond)                                                               \
    do {                                                                               \
        if (!(cond)) ::AssertReport(__FILE__, L"" #cond, __LINE__, VOK_FUNCTION_NAME); \
    } while (0)

// A check whose reported expression text or method name is given explicitly.
#define VOK_ASSERT_TEXT(cond, text)                                                   \
    do {                                                                              \
        if (!(cond)) ::AssertReport(__FILE__, L"" text, __LINE__, VOK_FUNCTION_NAME); \
    } while (0)
#define VOK_ASSERT_IN(cond, function)                                         \
    do {                                                                      \
        if (!(cond)) ::AssertReport(__FILE__, L"" #cond, __LINE__, function); \
    } while (0)

// A branch that must not be reached: reported with the expression "0".
#define VOK_FAIL() ::AssertReport(__FILE__, L"0", __LINE__, VOK_FUNCTION_NAME)
