#include "vok/file/FileOutput.h"

#include <cstring>
#include <cwchar>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Path.h"
#include "vok/file/FileOutputImpl.h"
#include "vok/system/AssertReport.h"
#include "vok/utile/StringUtil.h"

namespace Vok {

FileOutput* FileOutput::m_globalFh = nullptr;

FileOutput::Impl::Impl(const wchar_t* fileName, FileMode mode, int append) {
    std::string narrow;
    if (fileName) {
        m_openName = fileName;
        narrow = WideToNarrow(fileName);
    }
    Open(fileName ? narrow.c_str() : nullptr, mode, append);
}

FileOutput::Impl::~Impl() { Close(); }

void FileOutput::Impl::Open(const char* fileName, FileMode mode, int append) {
    VOK_ASSERT(fileName);
    VOK_ASSERT(strlen(fileName)>0);
    m_fileName = fileName;
    m_mode = mode;

    // The bytes go out unchanged; text mode turns '\n' into CR LF itself (WriteString).
    m_target = Platform::NativePath(m_openName);
    if (append == 1) {
        m_stream = std::fopen(m_target.c_str(), "ab");
    } else if (m_replacement.Open(m_target)) {
        m_stream = m_replacement.Stream();
    }
    if (!m_stream) {
        AppendLog(m_fileName);
        VOK_ASSERT(!"ERROR! NOT OPEN FILE");
    }
}

void FileOutput::Impl::Close() {
    if (!m_stream) return;
    // The lines still gathered go out first; a write of them that fails is the failed write it
    // would have been had each line gone to the stream at once.
    Flush();
    IsStatusOK();
    const bool replacing = m_stream == m_replacement.Stream();
    const bool ok = replacing ? m_replacement.Commit() : std::fclose(m_stream) == 0;
    m_stream = nullptr;
    // The earlier file is still whole when any step failed.
    if (!ok) {
        AppendLog(m_fileName);
        VOK_ASSERT(!"ERROR! FileOutput::Impl::Close()");
    }
}

bool FileOutput::Impl::WriteString(const std::wstring& text) {
    if (m_mode == FILE_MODE_TEXT && AppendAsciiText(text)) return FlushIfFull();
    // Text files are in CP932: what it cannot hold is written as '?', and log.txt says where, so
    // that a changed value (a stamp's path, say) is never lost without a word.
    bool lossy = false;
    // The text ends at its first zero character.
    const size_t length = std::wcslen(text.c_str());
    std::string& narrow = m_narrow;
    narrow.clear();
    Platform::AppendWideToCp932(text.data(), length, narrow, &lossy);
    if (lossy) {
        std::string line = narrow;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        AppendLog(m_fileName + ": characters that CP932 cannot hold were written as '?' in: " + line + "\n");
    }
    if (m_mode != FILE_MODE_TEXT) return Write(narrow.data(), static_cast<int>(narrow.size()));

    std::string& out = m_pending;
    for (size_t start = 0; start < narrow.size();) {
        size_t lf = narrow.find('\n', start);
        if (lf == std::string::npos) {
            out.append(narrow, start, std::string::npos);
            break;
        }
        out.append(narrow, start, lf - start).append("\r\n");
        start = lf + 1;
    }
    m_byteTotal += static_cast<int>(narrow.size());
    return FlushIfFull();
}

bool FileOutput::Impl::AppendAsciiText(const std::wstring& text) {
    // ASCII is CP932 as it is; each '\n' goes out as CR LF. The text ends at its first zero.
    std::string& out = m_pending;
    const size_t start = out.size();
    out.resize(start + text.size() * 2);
    char* dst = out.data() + start;
    size_t length = 0;
    for (; length < text.size(); ++length) {
        const unsigned long c = static_cast<unsigned long>(text[length]);
        if (c == 0) break;
        if (c >= 0x80) {
            out.resize(start);
            return false;
        }
        if (c == '\n') *dst++ = '\r';
        *dst++ = static_cast<char>(c);
    }
    out.resize(static_cast<size_t>(dst - out.data()));
    m_byteTotal += static_cast<int>(length);
    return true;
}

bool FileOutput::Impl::FlushIfFull() {
    if (m_pending.size() >= PENDING_LIMIT) Flush();
    return IsStatusOK();
}

void FileOutput::Impl::Flush() {
    if (!m_pending.empty()) std::fwrite(m_pending.data(), 1, m_pending.size(), m_stream);
    m_pending.clear();
}

bool FileOutput::Impl::Write(const char* bytes, int size) {
    VOK_ASSERT(size>0);
    Flush();
    if (m_mode == FILE_MODE_INVERT) {
        std::vector<char> copy(bytes, bytes + size);
        for (char& c : copy) c = static_cast<char>(~c);
        std::fwrite(copy.data(), 1, copy.size(), m_stream);
    } else {
        std::fwrite(bytes, 1, static_cast<size_t>(size), m_stream);
    }
    m_byteTotal += size;
    return IsStatusOK();
}

bool FileOutput::Impl::IsStatusOK() {
    if (std::ferror(m_stream)) {
        VOK_ASSERT(!"ERROR! FileOutput::Impl::IsStatusOK()");
        return false;
    }
    return true;
}

FileOutput::FileOutput() {
    VOK_ASSERT(m_globalFh==NULL);
    m_pImpl = std::make_unique<Impl>(L"save\\latest.txt", FILE_MODE_TEXT, 0);
    m_globalFh = this;
}

FileOutput::~FileOutput() {
    m_globalFh = nullptr;
    m_pImpl.reset();
}

FileOutput* FileOutput::GetGlobalFh() {
    VOK_ASSERT(m_globalFh);
    return m_globalFh;
}

bool FileOutput::WriteString(const std::wstring& text) { return m_pImpl->WriteString(text); }

}  // namespace Vok
