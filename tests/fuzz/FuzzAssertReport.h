#pragma once
// In the fuzz build the fatal report throws instead of ending the process, so that one run can
// try many inputs; the target catches it as the one accepted way for an input to end badly.
// Each target installs it when it starts (InstallFuzzFatalReport, through the fatal report's
// handler hook).
#include <string>

struct FuzzFatalReport {
    std::wstring expression;
    std::string function;
};

void InstallFuzzFatalReport();
