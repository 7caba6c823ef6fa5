#pragma once
// Helpers shared by the test suites.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "vok/system/AssertReport.h"

#if defined(__SANITIZE_ADDRESS__)
#define HOROMEKI_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOROMEKI_UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef HOROMEKI_UNDER_ADDRESS_SANITIZER
#define HOROMEKI_UNDER_ADDRESS_SANITIZER 0
#endif

namespace TestSupport {

// Whether the program is built with the address sanitizer (which reserves terabytes of address
// space and brings its own allocator).
constexpr bool UNDER_ADDRESS_SANITIZER = HOROMEKI_UNDER_ADDRESS_SANITIZER != 0;

// A fresh, empty directory that is the working directory while the object lives.
class ScopedWorkDir {
public:
    ScopedWorkDir() {
        char tmpl[] = "/tmp/horomeki-test-XXXXXX";
        m_dir = mkdtemp(tmpl);
        m_old = std::filesystem::current_path();
        std::filesystem::current_path(m_dir);
    }
    ~ScopedWorkDir() {
        std::error_code ec;
        std::filesystem::current_path(m_old, ec);
        std::filesystem::remove_all(m_dir, ec);
    }
    const std::filesystem::path& Path() const { return m_dir; }

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_old;
};

// A fresh working directory that sees the built data set: every entry of the data set is linked
// into it, and whatever the test writes (log.txt, screenshots) stays in the fresh directory.
class ScopedDataSetDir : public ScopedWorkDir {
public:
    ScopedDataSetDir() {
#ifdef HOROMEKI_DATASET_DIR
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(HOROMEKI_DATASET_DIR, ec))
            std::filesystem::create_symlink(e.path(), Path() / e.path().filename(), ec);
#endif
    }
};

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

}  // namespace TestSupport

// The statement must end the process through the fatal report, whose entry (also written to
// standard error) matches the regular expression. The child writes its log.txt into a fresh
// working directory, so parallel tests never share one.
#define EXPECT_FATAL(statement, entryRegex)                                              \
    do {                                                                                 \
        TestSupport::ScopedWorkDir fatalDir_;                                            \
        EXPECT_EXIT(statement, ::testing::ExitedWithCode(ASSERT_EXIT_CODE), entryRegex); \
    } while (0)
