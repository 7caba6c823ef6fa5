#pragma once
// Writing the program's own files. The one FileOutput that may exist writes "save\latest.txt"
// (wide text converted to CP932, LF written as CR LF) and is the global output file through
// which the text-tree writer writes.
//
// The new content goes to a temporary file beside the target, which replaces the target when the
// FileOutput is destroyed: a save that fails half-way leaves the earlier file as it was.
#include <memory>
#include <string>

#include "vok/file/FileInput.h"

namespace Vok {

class FileOutput {
public:
    // Opens "save\latest.txt" in text mode and becomes the global output file (only one may exist).
    FileOutput();
    // Closes the file (the new content then stands under its name) and clears the global file.
    ~FileOutput();
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    // The FileOutput that exists; none is a fatal report.
    static FileOutput* GetGlobalFh();

    bool WriteString(const std::wstring& text);

    class Impl;

private:
    std::unique_ptr<Impl> m_pImpl;
    static FileOutput* m_globalFh;
};

}  // namespace Vok
