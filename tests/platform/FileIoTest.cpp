#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <vector>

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

}  // namespace
