#include "vok/system/AssertReport.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Dialog.h"

namespace {

const wchar_t* const CAPTION = L"エラー発生。申し訳ありません＞＜";
const wchar_t* const TEXT_HEAD =
    L"作品を遊んでいただきまして\nありがとうございます。\n\nまことに申し訳ありませんが\n不具合発生により、\n"
    L"アプリケーションを終了いたします。\n\nこの後にもう一度ウィンドウが出るかもしれませんが\n"
    L"適当に消していただいて大丈夫です。";
const wchar_t* const TEXT_LOG =
    L"\n\n尚、log."
    L"txtファイルが生成されておりますので\n添付してメールいただけると幸いです。\n修正に使わせていただきます。";

// Writes bytes to log.txt in append mode, turning "\n" into CR LF as a text-mode stream does.
bool AppendBytes(const std::string& bytes) {
    std::FILE* fp = std::fopen("log.txt", "ab");
    if (!fp) return false;
    std::string out;
    out.reserve(bytes.size() + 16);
    for (char c : bytes) {
        if (c == '\n') out += '\r';
        out += c;
    }
    bool ok = std::fwrite(out.data(), 1, out.size(), fp) == out.size();
    ok = (std::fclose(fp) == 0) && ok;
    return ok;
}

std::wstring Widen(const char* s) {
    std::wstring w;
    for (; *s; ++s) w += static_cast<wchar_t>(static_cast<unsigned char>(*s));
    return w;
}

FatalReportHandler g_pFatalReportHandler = nullptr;

}  // namespace

FatalReportHandler SetFatalReportHandler(FatalReportHandler handler) {
    FatalReportHandler previous = g_pFatalReportHandler;
    g_pFatalReportHandler = handler;
    return previous;
}

bool AppendLog(const std::wstring& text) { return AppendBytes(Platform::WideToCp932(text)); }

bool AppendLog(const std::string& text) { return AppendBytes(text); }

void AssertReport(const char* file, const wchar_t* expression, unsigned int line, const char* function) {
    if (g_pFatalReportHandler) g_pFatalReportHandler(file, expression, line, function);
    std::wostringstream entry;
    if (file && expression && function) {
        entry << L"File=" << Widen(file) << L"\nLine=" << line << L"\nFunc=" << Widen(function) << L"\n";
        if (*expression) entry << L"mes=" << expression << L"\n";
    }
    bool logged = AppendLog(entry.str());
    // The entry also goes to standard error, for whoever runs the program from a terminal.
    std::string forTerminal = Platform::WideToUtf8(entry.str());
    std::fprintf(stderr, "fatal report:\n%s", forTerminal.c_str());
    std::wstring text = TEXT_HEAD;
    if (logged) text += TEXT_LOG;
    Platform::ShowMessageBox(CAPTION, text, Platform::BoxKind::Error);
    std::fflush(nullptr);
    std::_Exit(ASSERT_EXIT_CODE);
}

namespace Vok {
namespace {

bool IsIdentChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// GCC spells "short int" and "long unsigned int" where the reports say "short" and "unsigned long".
std::string MsvcTypeName(const std::string& type) {
    static const std::pair<const char*, const char*> names[] = {
        {"short int", "short"},       {"short unsigned int", "unsigned short"},
        {"long int", "long"},         {"long unsigned int", "unsigned long"},
        {"long long int", "__int64"}, {"long long unsigned int", "unsigned __int64"},
    };
    for (const auto& [gcc, msvc] : names)
        if (type == gcc) return msvc;
    return type;
}

// Splits "T = short; U = int" at top-level "; ".
std::vector<std::pair<std::string, std::string>> ParseWith(const std::string& with) {
    std::vector<std::pair<std::string, std::string>> out;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i <= with.size(); ++i) {
        char c = i < with.size() ? with[i] : ';';
        if (c == '<' || c == '(' || c == '[') ++depth;
        if (c == '>' || c == ')' || c == ']') --depth;
        if (c == ';' && depth == 0) {
            std::string item = with.substr(start, i - start);
            size_t eq = item.find(" = ");
            if (eq != std::string::npos) {
                size_t b = item.find_first_not_of(' ');
                out.emplace_back(item.substr(b, eq - b), MsvcTypeName(item.substr(eq + 3)));
            }
            start = i + 1;
        }
    }
    return out;
}

}  // namespace

std::string QualifiedFunctionName(const char* prettyFunction) {
    if (!prettyFunction) return std::string();
    std::string s = prettyFunction;

    // " [with T = short]" at the end holds the template arguments.
    std::vector<std::pair<std::string, std::string>> args;
    size_t with = s.rfind(" [with ");
    if (with != std::string::npos && s.back() == ']') {
        args = ParseWith(s.substr(with + 7, s.size() - with - 8));
        s.erase(with);
    }

    // A check inside a lambda is reported under the function that holds the lambda.
    const size_t lambda = s.find("::<lambda");
    if (lambda != std::string::npos) s.erase(lambda);

    // The parameter list is the last balanced (...) group.
    size_t close = s.rfind(')');
    size_t nameEnd = s.size();
    if (close != std::string::npos) {
        int depth = 0;
        for (size_t i = close + 1; i-- > 0;) {
            if (s[i] == ')') ++depth;
            if (s[i] == '(' && --depth == 0) {
                nameEnd = i;
                break;
            }
        }
    }
    std::string head = s.substr(0, nameEnd);

    // The name starts after the return type: scan back to a space outside template brackets,
    // treating "operator" and what follows it as part of the name.
    size_t scanFrom = head.size();
    size_t op = head.rfind("operator");
    if (op != std::string::npos && (op == 0 || !IsIdentChar(head[op - 1]))) scanFrom = op;
    size_t nameStart = 0;
    int depth = 0;
    for (size_t i = scanFrom; i-- > 0;) {
        char c = head[i];
        if (c == '>') ++depth;
        if (c == '<') --depth;
        if (c == ' ' && depth == 0) {
            nameStart = i + 1;
            break;
        }
    }
    std::string name = head.substr(nameStart);

    // Template parameter names inside angle brackets become their arguments.
    if (!args.empty()) {
        std::string out;
        int angle = 0;
        for (size_t i = 0; i < name.size();) {
            char c = name[i];
            if (angle > 0 && IsIdentChar(c) && (i == 0 || !IsIdentChar(name[i - 1]))) {
                size_t j = i;
                while (j < name.size() && IsIdentChar(name[j])) ++j;
                std::string ident = name.substr(i, j - i);
                bool replaced = false;
                for (auto& [param, value] : args) {
                    if (param == ident) {
                        out += value;
                        replaced = true;
                        break;
                    }
                }
                if (!replaced) out += ident;
                i = j;
                continue;
            }
            if (c == '<') ++angle;
            if (c == '>') --angle;
            out += c;
            ++i;
        }
        name = out;
    }

    // "operator[]" is written "operator []".
    size_t o = name.rfind("operator");
    if (o != std::string::npos && o + 8 < name.size() && !IsIdentChar(name[o + 8]) && name[o + 8] != ' ')
        name.insert(o + 8, " ");
    return name;
}

}  // namespace Vok
