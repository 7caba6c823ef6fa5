#pragma once
// The data-set generator: every file of the sample data set is written by a step registered here
// (font pages, images, sounds), after the hand-written sources of game/ have been copied.
#include <filesystem>
#include <string>
#include <vector>

namespace DataGen {

using StepFunc = void (*)(const std::filesystem::path& outDir);

struct Step {
    const char* name;
    StepFunc run;
};

std::vector<Step>& Steps();
int Register(const char* name, StepFunc run);

// Writes bytes to outDir/relative (with Windows-style backslashes allowed), creating folders.
void WriteOut(const std::filesystem::path& outDir, const std::string& relative, const std::string& bytes);

}  // namespace DataGen

// Defines and registers a generator step: DATAGEN_STEP(FontPages) { ... use outDir ... }
#define DATAGEN_STEP(name)                                                             \
    static void DataGenStep_##name(const std::filesystem::path& outDir);               \
    static const int DataGenReg_##name = DataGen::Register(#name, DataGenStep_##name); \
    static void DataGenStep_##name(const std::filesystem::path& outDir)
