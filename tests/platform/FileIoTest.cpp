#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/FileIo.h"
#include "platform/ImageWrite.h"
#include "support/TestSupport.h"

namespace {

// An image written over an earlier one replaces it whole; a write that fails part way (the disk
// fills up: a file size limit here) reports the failure and leaves the earlier file as it was,
// with no temporary file left beside it.
TEST(SafeFile, AnImageWriteReplacesWholeOrLeavesTheEarlierFile) {
    TestSupport::ScopedWorkDir dir;
    std::vector<uint32_t> small(4 * 4, 0xFF112233u), large(512 * 512, 0xFF445566u);
    ASSERT_TRUE(Platform::WriteImageFile("shot.bmp", Platform::ImageFileFormat::Bmp, 4, 4, small.data()));
    const std::string earlier = TestSupport::ReadFile("shot.bmp");
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit;
            limit.rlim_cur = limit.rlim_max = 4096;
            setrlimit(RLIMIT_FSIZE, &limit);
            const bool ok =
                Platform::WriteImageFile("shot.bmp", Platform::ImageFileFormat::Bmp, 512, 512, large.data());
            std::_Exit(ok ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(TestSupport::ReadFile("shot.bmp"), earlier);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(".")) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);

    ASSERT_TRUE(Platform::WriteImageFile("shot.bmp", Platform::ImageFileFormat::Bmp, 512, 512, large.data()));
    EXPECT_GT(TestSupport::ReadFile("shot.bmp").size(), 512u * 512u * 3u);
}

// Whole-file reading: a regular file gives its bytes; anything else is false at once, never an
// exception or a wait (a named pipe without a writer would hold a blocking open for ever).
TEST(ReadWholeFile, RegularFilesOnlyAndEveryFailureFalse) {
    TestSupport::ScopedWorkDir dir;
    TestSupport::WriteFile("data.bin", std::string("a\0b", 3));
    TestSupport::WriteFile("empty.bin", "");
    std::filesystem::create_directory("folder");
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(Platform::ReadWholeFile("data.bin", bytes));
    EXPECT_EQ(bytes, (std::vector<unsigned char>{'a', 0, 'b'}));
    ASSERT_TRUE(Platform::ReadWholeFile("empty.bin", bytes));
    EXPECT_TRUE(bytes.empty());
    for (const char* name : {"missing.bin", "folder", "pipe"}) {
        const std::filesystem::path path = dir.Path() / name;
        EXPECT_EXIT(
            {
                alarm(5);  // a read that waits ends the child with SIGALRM
                std::vector<unsigned char> got{1};
                std::string why;
                const bool ok = Platform::ReadWholeFile(path, got, &why);
                std::_Exit(!ok && got.empty() && !why.empty() ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << name;
    }
}

// A file larger than memory (4 TiB, sparse) is refused, not thrown out of the reader. The address
// sanitizer's own allocator ends the process on such a request instead of failing it.
TEST(ReadWholeFile, AFileLargerThanMemoryIsFalse) {
    if (TestSupport::UNDER_ADDRESS_SANITIZER) GTEST_SKIP() << "the address sanitizer ends on a 4 TiB allocation";
    // With overcommit always on, the allocation would succeed and its filling would exhaust memory.
    if (TestSupport::ReadFile("/proc/sys/vm/overcommit_memory").rfind("1", 0) == 0)
        GTEST_SKIP() << "memory overcommit is always on";
    TestSupport::ScopedWorkDir dir;
    TestSupport::WriteFile("huge.bin", "");
    std::error_code ec;
    std::filesystem::resize_file("huge.bin", uintmax_t{1} << 42, ec);
    if (ec) GTEST_SKIP() << "no sparse file of 4 TiB here: " << ec.message();
    std::vector<unsigned char> bytes;
    std::string why;
    EXPECT_FALSE(Platform::ReadWholeFile("huge.bin", bytes, &why));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(why, "the file is too large to hold");
}

}  // namespace
