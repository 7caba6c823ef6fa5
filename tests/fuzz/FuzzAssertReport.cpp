// The fatal report of the fuzz build (the program's own one is compiled under another name):
// it throws the entry instead of writing log.txt and ending the process.
#include "FuzzAssertReport.h"

#include "vok/system/AssertReport.h"

void AssertReport(const char* file, const wchar_t* expression, unsigned int line, const char* function) {
    (void)file;
    (void)line;
    throw FuzzFatalReport{expression ? expression : L"", function ? function : ""};
}

bool AppendLog(const std::wstring&) { return true; }
bool AppendLog(const std::string&) { return true; }
