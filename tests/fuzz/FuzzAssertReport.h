#pragma once
// In the fuzz build the fatal report throws instead of ending the process, so that one run can
// try many scripts; the target catches it as the one accepted way for a script to end badly.
#include <string>

struct FuzzFatalReport {
    std::wstring expression;
    std::string function;
};
