/*
 * Searches the stamp folder through the real file list, then reads each listed file twice: its raw
 * bytes tell the format and a full decode gives the pixels. The loop only collects tallies of
 * formats, distinct sizes and images with transparency, and the checks after it judge the set as a
 * whole. A stamp that fails to decode ends the test at once, so the tallies are never judged half
 * filled.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "platform/ImageRead.h"
#include "support/TestSupport.h"
#include "vok/graphics/ImageFileList.h"

// The stamp set as the editor lists it: about two dozen images of 32 to 128 pixels a side in the
// five formats, some with transparent parts, the first one a placeholder.
TEST(StampImages, TheListedStampsDecodeInEveryFormatWithTransparentParts) {
    TestSupport::ScopedDataSetDir dir;
    ImageFileList list;
    list.Search();
    ASSERT_GE(list.m_FileNum, 24);
    EXPECT_LE(list.m_FileNum, 100);
    EXPECT_EQ(list.GetFile(0), L"stamp/000_none.png");
    std::map<Platform::ImageFormat, int> formats;
    std::set<std::pair<int, int>> sizes;
    int withHoles = 0;
    for (int i = 0; i < list.m_FileNum; ++i) {
        const std::filesystem::path p = std::filesystem::path("stamp") / list.m_arrFile[i].name;
        SCOPED_TRACE(p.string());
        const std::string bytes = TestSupport::ReadFile(p);
        ++formats[Platform::DetectImageFormat(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())];
        Platform::DecodedImage img;
        ASSERT_TRUE(Platform::ReadImageFile(p, img));
        EXPECT_GE(img.width, 32);
        EXPECT_LE(img.width, 128);
        EXPECT_GE(img.height, 32);
        EXPECT_LE(img.height, 128);
        sizes.insert({img.width, img.height});
        bool hole = false;
        // A pixel counts as transparent when its alpha byte is 0 or when it is exactly opaque
        // magenta, the colour key; one such pixel marks the image.
        for (uint32_t px : img.pixels) hole = hole || (px >> 24) == 0 || px == 0xFFFF00FFu;
        withHoles += hole;
    }
    // Indexing the map gives 0 for a format that never turned up, so a missing format fails here
    // as a count.
    for (auto f : {Platform::ImageFormat::Png, Platform::ImageFormat::Bmp, Platform::ImageFormat::Tga,
                   Platform::ImageFormat::Dds})
        EXPECT_GE(formats[f], 2) << static_cast<int>(f);
    EXPECT_EQ(formats[Platform::ImageFormat::Gif], 1);
    EXPECT_GE(sizes.size(), 5u);
    EXPECT_TRUE(sizes.count({32, 32}) && sizes.count({128, 128}));
    EXPECT_GE(withHoles, 8);
}
