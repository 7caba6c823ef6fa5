#pragma once
// Text conversions at the program's boundaries: the Windows ANSI code page (CP932) that its
// text files are written in, and UTF-8, which Linux file names and the terminal use.
#include <string>

namespace Platform {

// Wide text to CP932. A character that CP932 cannot hold becomes '?'; never fails on ordinary text.
// `lossy`, when given, tells whether any character became '?' that way.
std::string WideToCp932(const std::wstring& text, bool* lossy = nullptr);
// The same for n characters, appended to `out`.
void AppendWideToCp932(const wchar_t* text, size_t n, std::string& out, bool* lossy = nullptr);
// CP932 bytes to wide text. A byte sequence that is not CP932 becomes U+30FB, as Windows does.
std::wstring Cp932ToWide(const std::string& bytes);
std::wstring Cp932ToWide(const char* bytes, size_t size);

std::string WideToUtf8(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& text);

}  // namespace Platform
