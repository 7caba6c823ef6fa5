/*
 * Checks the mapping of Windows-style paths onto real files and the seeded random sequence.
 */
#include <gtest/gtest.h>

#include "platform/Path.h"
#include "platform/Random.h"
#include "support/TestSupport.h"

// An existing folder takes its on-disk case even when the file in it is missing.
TEST(NativePath, MapsWindowsNamesAndFindsThemWithoutRegardToCase) {
    TestSupport::ScopedWorkDir dir;
    TestSupport::WriteFile("Image/Font.DDS", "x");
    TestSupport::WriteFile("data/表示.txt", "y");
    EXPECT_EQ(Platform::NativePath(L".\\data\\表示.txt"), "data/表示.txt");
    EXPECT_EQ(Platform::NativePath(L"image\\font.dds"), "Image/Font.DDS");
    EXPECT_EQ(Platform::NativePath(L"image\\missing.png"), "Image/missing.png");
    EXPECT_EQ(Platform::NativePath(L"save\\latest.txt"), "save/latest.txt");
}

// The last Srand restarts the sequence for whatever runs next.
TEST(Random, FollowsTheMicrosoftSequence) {
    Platform::Srand(1);
    EXPECT_EQ(Platform::Rand(), 41);
    EXPECT_EQ(Platform::Rand(), 18467);
    EXPECT_EQ(Platform::Rand(), 6334);
    Platform::Srand(1);
}
