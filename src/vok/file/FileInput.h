#pragma once
// Reading the program's own files. A FileInput reads the whole file when it is made and then
// hands it out as wide text (CP932 on disk), whole or line by line.
#include <memory>
#include <string>

namespace Vok {

// How a file is read and written.
using FileMode = int;
constexpr FileMode FILE_MODE_TEXT = 0;    // Windows text files: CR LF is LF in memory, 0x1A ends the file
constexpr FileMode FILE_MODE_BINARY = 1;  // the bytes as they are
constexpr FileMode FILE_MODE_INVERT = 2;  // every byte inverted on reading and on writing
constexpr FileMode FILE_MODE_SCRIPT = 3;  // read as text

class FileInput {
public:
    // Reads the whole file; a file that cannot be opened or read ends in the fatal report, after
    // its name has been appended to log.txt.
    FileInput(const wchar_t* fileName, FileMode mode);
    ~FileInput();
    FileInput(const FileInput&) = delete;
    FileInput& operator=(const FileInput&) = delete;

    // Bytes held: in text mode the length of the assembled text (each line ends with '\n', and
    // one more '\n' follows, so an empty file holds "\n").
    unsigned int GetFileSize() const;
    bool IsStatusOK() const;

    // The whole data (up to its first zero byte) as wide text; fills `text` and returns it.
    const std::wstring& ReadAll(std::wstring& text);
    // The next line without its '\n'. True when the line holds at least one byte: an empty line
    // sets `line` to "" and gives false; at the end of the data `line` is kept and it gives false.
    bool ReadLine(std::wstring& line);

    class Impl;

private:
    std::unique_ptr<Impl> m_pImpl;
};

}  // namespace Vok
