// Fuzz target of the file reader and the text-tree reader: arbitrary bytes are a file, read in
// text mode into a tree, written back through the output file and read once more (which must give
// the same tree), and read in the binary modes. Bad bytes may end only in the fatal report (thrown
// here as FuzzFatalReport, see FuzzAssertReport.cpp); a crash, a sanitizer report or a hang
// (libFuzzer's -timeout) is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "FuzzAssertReport.h"
#include "vok/file/FileInput.h"
#include "vok/file/FileOutput.h"
#include "vok/utile/HashStructure.h"

namespace {

void WriteBytes(const char* name, const uint8_t* data, size_t size) {
    std::FILE* fp = std::fopen(name, "wb");
    if (!fp) std::abort();
    if (size) std::fwrite(data, 1, size, fp);
    std::fclose(fp);
}

Vok::HashStructure Parse(const std::wstring& text) {
    HashStructureText reader;
    reader.m_Text = text;
    reader.Parse(reader.m_Root, 0);
    return reader.m_Root;
}

bool SameTree(const Vok::HashStructure& a, const Vok::HashStructure& b) {
    if (a.m_Name != b.m_Name || a.m_Values != b.m_Values || a.m_Children.size() != b.m_Children.size()) return false;
    for (auto ia = a.m_Children.begin(), ib = b.m_Children.begin(); ia != a.m_Children.end(); ++ia, ++ib)
        if (ia->first != ib->first || !SameTree(ia->second, ib->second)) return false;
    return true;
}

void ReadEveryLine(Vok::FileInput& in) {
    std::wstring line;
    // Each call takes at least one byte until the end: this many calls reach it.
    for (unsigned int i = 0; i <= in.GetFileSize() + 1; ++i) in.ReadLine(line);
}

void Run(const uint8_t* data, size_t size) {
    WriteBytes("in.txt", data, size);

    Vok::FileInput text(L"in.txt", Vok::FILE_MODE_TEXT);
    std::wstring whole;
    text.ReadAll(whole);
    ReadEveryLine(text);
    Vok::HashStructure root = Parse(whole);

    {
        Vok::FileOutput out;
        HashStructureText writer;
        writer.m_Root = root;
        writer.Write(writer.m_Root, 0);
    }
    // What the reader gives, the writer puts out so that it reads back the same.
    Vok::FileInput back(L"save\\latest.txt", Vok::FILE_MODE_TEXT);
    back.ReadAll(whole);
    if (!SameTree(Parse(whole), root)) std::abort();

    // An empty file ends in the report in the binary modes.
    Vok::FileInput binary(L"in.txt", size && (data[0] & 1) ? Vok::FILE_MODE_INVERT : Vok::FILE_MODE_BINARY);
    binary.ReadAll(whole);
    ReadEveryLine(binary);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InstallFuzzFatalReport();
    // run.sh starts the target in a fresh folder; each fuzzing process works in its own below it.
    const std::filesystem::path own = std::filesystem::current_path() / std::to_string(::getpid());
    std::filesystem::create_directories(own / "save");
    std::filesystem::current_path(own);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        Run(data, size);
    } catch (const FuzzFatalReport&) {
        // The program would have ended here with its report: an accepted outcome.
    }
    return 0;
}
