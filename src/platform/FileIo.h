#pragma once
// Whole-file input and output.
//
// Reading: a file's bytes in one read, with every failure (no such file, a folder, a read error)
// reported as false, never as an exception.
//
// Replacing a file safely: the new content goes to a uniquely named temporary file, created
// exclusively in the target's own folder, is synced to the disk, and is then renamed over the
// target; the folder is synced too. A failure at any step leaves the earlier file untouched.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace Platform {

class SafeFile {
public:
    SafeFile() = default;
    ~SafeFile();  // an uncommitted file is discarded
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Creates the temporary file beside `target`; false (and no stream) when that fails.
    bool Open(const std::filesystem::path& target);
    // The stream to write the new content into; null before a successful Open.
    std::FILE* Stream() const { return m_stream; }
    // Flushes, syncs and renames the temporary file over the target, then syncs the folder. False
    // when anything failed (a write error included); the temporary file is then removed.
    bool Commit();
    // Removes the temporary file without touching the target.
    void Discard();

private:
    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    std::FILE* m_stream = nullptr;
};

// Reads the whole regular file into `bytes`. False (and a reason in `error`, when given) when it is
// missing, no regular file, or cannot be read whole.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<unsigned char>& bytes, std::string* error = nullptr);

// Writes `bytes` over `target` through a SafeFile.
bool ReplaceFile(const std::filesystem::path& target, const std::string& bytes);

}  // namespace Platform
