#include "platform/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <exception>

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

bool ReadWholeFile(const std::filesystem::path& path, std::vector<unsigned char>& bytes, std::string* error) {
    bytes.clear();
    auto fail = [&](const char* why) {
        if (error) *error = why;
        bytes.clear();
        return false;
    };
    // O_NONBLOCK: a named pipe without a writer is refused below instead of holding the program
    // in open(); for a regular file it changes nothing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail("cannot open the file");
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    // A file larger than the memory there is (a sparse file, say) is refused like one that cannot
    // be read, not thrown out of the reader.
    try {
        bytes.resize(static_cast<size_t>(info.st_size));
    } catch (const std::exception&) {
        ::close(fd);
        return fail("the file is too large to hold");
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    // A file that grew while it was read is read to its end; one that shrank or failed is refused.
    unsigned char more[4096];
    ssize_t got = done == bytes.size() ? 1 : -1;
    while (got > 0) {
        got = ::read(fd, more, sizeof more);
        if (got < 0 && errno == EINTR) got = 1;
        else if (got > 0) {
            try {
                bytes.insert(bytes.end(), more, more + got);
            } catch (const std::exception&) {
                got = -1;
            }
        }
    }
    ::close(fd);
    if (done < static_cast<size_t>(info.st_size) || got < 0) return fail("cannot read the file");
    return true;
}

bool ReplaceFile(const std::filesystem::path& target, const std::string& bytes) {
    SafeFile file;
    if (!file.Open(target)) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) return false;
    return file.Commit();
}

}  // namespace Platform
