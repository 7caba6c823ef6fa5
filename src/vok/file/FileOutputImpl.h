#pragma once
// The file behind a FileOutput, also usable on its own for the binary modes.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/FileIo.h"
#include "vok/file/FileOutput.h"

namespace Vok {

class FileOutput::Impl {
public:
    // Opens the file (the name as the program writes it, ".\x\y.txt") for writing: appended to when
    // `append` is 1, otherwise its new content is written beside it and replaces it on destruction.
    // A file that cannot be opened ends in the fatal report after its name is appended to log.txt.
    Impl(const wchar_t* fileName, FileMode mode, int append);
    // Closes the file; the new content then replaces the old file.
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    bool WriteString(const std::wstring& text);
    bool Write(const char* bytes, int size);
    // True while the stream has not failed; a failed stream is a fatal report.
    bool IsStatusOK();

    int GetByteTotal() const { return m_byteTotal; }

private:
    // WriteString of a text mode file for text all in ASCII (up to its first zero character);
    // false, with nothing written, for any other text.
    bool AppendAsciiText(const std::wstring& text);
    // Text lines gather in m_pending and go to the stream in blocks of about PENDING_LIMIT bytes,
    // before any other write and on closing.
    bool FlushIfFull();
    void Flush();
    static constexpr size_t PENDING_LIMIT = 1 << 16;
    void Open(const char* fileName, FileMode mode, int append);
    void Close();

    std::string m_fileName;  // the name as given, in CP932
    FileMode m_mode = FILE_MODE_TEXT;
    int m_byteTotal = 0;
    std::FILE* m_stream = nullptr;
    std::wstring m_openName;
    std::filesystem::path m_target;
    Platform::SafeFile m_replacement;  // the new content, when not appending
    // What WriteString makes of a text, kept so that their room is made once: the CP932 bytes,
    // and those with CR LF line ends not yet handed to the stream.
    std::string m_narrow;
    std::string m_pending;
};

}  // namespace Vok
