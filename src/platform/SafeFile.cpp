#include "platform/SafeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace Platform {

namespace {

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

SafeFile::~SafeFile() { Discard(); }

bool SafeFile::Open(const std::filesystem::path& target) {
    Discard();
    m_target = target;
    // The name is new and the file is created exclusively (O_EXCL): an existing file or link is
    // never written through, and two saves at once never share a file. The mode is the ordinary
    // one for new files (0666 less the umask).
    static std::atomic<unsigned> counter{0};
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld.%u.tmp", static_cast<long>(::getpid()), counter++);
        m_temp = target.parent_path() / ("." + target.filename().string() + suffix);
        fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        m_temp.clear();
        return false;
    }
    m_stream = ::fdopen(fd, "wb");
    if (!m_stream) {
        ::close(fd);
        Discard();
        return false;
    }
    return true;
}

bool SafeFile::Commit() {
    if (!m_stream) return false;
    bool ok = std::fflush(m_stream) == 0 && !std::ferror(m_stream);
    ok = ok && ::fsync(::fileno(m_stream)) == 0;
    ok = (std::fclose(m_stream) == 0) && ok;
    m_stream = nullptr;
    if (ok) ok = std::rename(m_temp.c_str(), m_target.c_str()) == 0;
    if (!ok) {
        Discard();
        return false;
    }
    m_temp.clear();
    SyncFolder(m_target.parent_path());
    return true;
}

void SafeFile::Discard() {
    if (m_stream) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    if (!m_temp.empty()) {
        std::error_code ec;
        std::filesystem::remove(m_temp, ec);
        m_temp.clear();
    }
}

bool ReplaceFile(const std::filesystem::path& target, const std::string& bytes) {
    SafeFile file;
    if (!file.Open(target)) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) return false;
    return file.Commit();
}

}  // namespace Platform
