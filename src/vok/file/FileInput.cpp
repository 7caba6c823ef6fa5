#include "vok/file/FileInput.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Path.h"
#include "vok/system/AssertReport.h"
#include "vok/utile/StringUtil.h"

namespace Vok {

class FileInput::Impl {
public:
    void Open(const wchar_t* openName, const char* fileName, FileMode mode);
    bool Read(char* inputData);
    void ReadAll(std::wstring& text) const;

    std::string m_fileName;  // the name as given, in CP932
    FileMode m_mode = FILE_MODE_TEXT;
    unsigned int m_fileSize = 0;
    std::vector<char> m_data;
    unsigned int m_readPos = 0;
    bool m_status = false;
};

namespace {

// What the Windows runtime's text-mode reading makes of the bytes: the file ends at a byte 0x1A,
// CR LF becomes LF (a CR on its own stays). The lines are then taken one by one, each followed by
// one '\n', so the text ends with one '\n' more than the file had line ends.
// The text is assembled in place: it is never longer than the bytes it is made from, but for the
// one '\n' at its end.
std::vector<char> AssembleText(std::vector<char>&& bytes) {
    std::vector<char> text = std::move(bytes);
    const size_t n = text.size();
    char* const data = text.data();
    const void* eof = std::memchr(data, '\x1A', n);
    const size_t end = eof ? static_cast<size_t>(static_cast<const char*>(eof) - data) : n;
    // Runs without a CR move down at once.
    size_t out = 0;
    for (size_t i = 0; i < end;) {
        const void* cr = std::memchr(data + i, '\r', end - i);
        const size_t stop = cr ? static_cast<size_t>(static_cast<const char*>(cr) - data) : end;
        if (out != i) std::memmove(data + out, data + i, stop - i);
        out += stop - i;
        if (stop == end) break;
        // A CR: dropped before an LF, kept otherwise.
        if (!(stop + 1 < n && data[stop + 1] == '\n')) data[out++] = '\r';
        i = stop + 1;
    }
    text.resize(out);
    text.reserve(out + 2);  // the '\n' after the last line and the reader's zero byte
    text.push_back('\n');
    return text;
}

}  // namespace

void FileInput::Impl::Open(const wchar_t* openName, const char* fileName, FileMode mode) {
    VOK_ASSERT(fileName);
    VOK_ASSERT(strlen(fileName)>0);
    m_fileName = fileName;
    m_mode = mode == FILE_MODE_SCRIPT ? FILE_MODE_TEXT : mode;

    const std::filesystem::path path = Platform::NativePath(openName);
    std::error_code ec;
    std::ifstream in;
    if (!std::filesystem::is_directory(path, ec)) in.open(path, std::ios::binary);
    if (!in.is_open()) {
        AppendLog(m_fileName);
        VOK_ASSERT(!"ERROR! NOT OPEN FILE");
    }
    std::vector<char> bytes;
    bool bad = false;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    if (length >= 0 && in.good()) {
        bytes.reserve(static_cast<size_t>(length) + 2);  // room for what text mode adds
        bytes.resize(static_cast<size_t>(length));
        in.read(bytes.data(), length);
        bytes.resize(static_cast<size_t>(in.gcount()));
    } else {  // a file without a size (a pipe): read it to its end
        in.clear();
        // The stream buffer throws on a read error here (no stream function catches it): that is
        // the failure below, not an exception out of the reader.
        try {
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } catch (const std::exception&) {
            bytes.clear();
            bad = true;
        }
    }
    bad = bad || in.bad();
    in.close();

    if (m_mode == FILE_MODE_TEXT) {
        m_data = AssembleText(std::move(bytes));
        m_fileSize = static_cast<unsigned int>(m_data.size());
        VOK_ASSERT(this->m_fileSize>0);
        m_data.push_back('\0');
    } else {
        m_fileSize = static_cast<unsigned int>(bytes.size());
        VOK_ASSERT(this->m_fileSize>0);
        m_data = std::move(bytes);
        if (m_mode == FILE_MODE_INVERT)
            for (char& c : m_data) c = static_cast<char>(~c);
    }
    m_readPos = 0;
    if (bad) VOK_ASSERT(!"ERROR! FileInput::Impl::Open()");
    m_status = true;
}

bool FileInput::Impl::Read(char* inputData) {
    VOK_ASSERT(inputData);
    if (m_readPos >= m_fileSize) return false;
    *inputData = m_data[m_readPos++];
    return true;
}

void FileInput::Impl::ReadAll(std::wstring& text) const {
    const char* begin = m_data.data();
    const void* zero = m_fileSize ? std::memchr(begin, '\0', m_fileSize) : nullptr;
    size_t n = zero ? static_cast<const char*>(zero) - begin : m_fileSize;
    // NarrowToWide of the bytes, which hold no zero byte here.
    text = Platform::Cp932ToWide(begin, n);
}

FileInput::FileInput(const wchar_t* fileName, FileMode mode) : m_pImpl(std::make_unique<Impl>()) {
    std::string narrow;
    if (fileName) narrow = WideToNarrow(fileName);
    m_pImpl->Open(fileName, fileName ? narrow.c_str() : nullptr, mode);
}

FileInput::~FileInput() = default;

unsigned int FileInput::GetFileSize() const { return m_pImpl->m_fileSize; }

bool FileInput::IsStatusOK() const { return m_pImpl->m_status; }

const std::wstring& FileInput::ReadAll(std::wstring& text) {
    m_pImpl->ReadAll(text);
    return text;
}

bool FileInput::ReadLine(std::wstring& line) {
    std::vector<char> bytes;
    char c = 0;
    bool taken = false;
    while (m_pImpl->Read(&c)) {
        if (c == '\n') {
            line = NarrowToWide(CharVectorToString(bytes));
            break;
        }
        bytes.push_back(c);
        taken = true;
    }
    return taken;
}

}  // namespace Vok
