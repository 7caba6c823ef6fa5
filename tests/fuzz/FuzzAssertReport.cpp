// The fatal report of the fuzz build: the program's report with a handler that throws the entry
// instead of writing log.txt and ending the process.
#include "FuzzAssertReport.h"

#include "vok/system/AssertReport.h"

namespace {

void ThrowReport(const char*, const wchar_t* expression, unsigned int, const char* function) {
    throw FuzzFatalReport{expression ? expression : L"", function ? function : ""};
}

}  // namespace

void InstallFuzzFatalReport() { SetFatalReportHandler(ThrowReport); }
