#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <vector>

#include "support/TestSupport.h"

namespace {

struct Sheet {
    int w = 0, h = 0;
    std::vector<uint32_t> argb;
    uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * w + x]; }
};

bool ReadPng(const std::string& bytes, Sheet& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
    out.w = static_cast<int>(image.width);
    out.h = static_cast<int>(image.height);
    out.argb.assign(static_cast<size_t>(out.w) * out.h, 0);
    return png_image_finish_read(&image, nullptr, out.argb.data(), 0, nullptr) != 0;
}

// A cell's pixels, to compare frames.
std::vector<uint32_t> CellPixels(const Sheet& s, int col, int row, bool mirrored = false) {
    std::vector<uint32_t> px;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) px.push_back(s.At(col * 32 + (mirrored ? 31 - x : x), row * 32 + y));
    return px;
}

TEST(CharacterSheet, FourDirectionsOfStandingAndWalkingCellsOnMagenta) {
    for (const char* name : {"hal_walk.png", "mio_walk.png", "sora_walk.png"}) {
        SCOPED_TRACE(name);
        Sheet s;
        ASSERT_TRUE(ReadPng(TestSupport::ReadFile(std::string(HOROMEKI_DATASET_DIR) + "/image/" + name), s));
        ASSERT_EQ(s.w, 128);
        ASSERT_EQ(s.h, 128);
        for (uint32_t p : s.argb) ASSERT_TRUE(p == 0xFFFF00FFu || (p >> 24) == 0xFF) << std::hex << p;
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 4; ++col) {
                // The figure stays inside its cell: the cell's border is background.
                for (int i = 0; i < 32; ++i) {
                    EXPECT_EQ(s.At(col * 32 + i, row * 32), 0xFFFF00FFu);
                    EXPECT_EQ(s.At(col * 32, row * 32 + i), 0xFFFF00FFu);
                    EXPECT_EQ(s.At(col * 32 + 31, row * 32 + i), 0xFFFF00FFu);
                }
                int figure = 0;
                for (uint32_t p : CellPixels(s, col, row)) figure += p != 0xFFFF00FFu;
                EXPECT_GT(figure, 200) << "cell " << col << "," << row;
                if (col > 0) {
                    EXPECT_NE(CellPixels(s, col, row), CellPixels(s, 0, row)) << "cell " << col << "," << row;
                }
            }
            // The walking frames differ from each other too.
            EXPECT_NE(CellPixels(s, 1, row), CellPixels(s, 3, row));
            EXPECT_NE(CellPixels(s, 1, row), CellPixels(s, 2, row));
        }
        // West is east mirrored; south (the face) and north (the back) differ.
        for (int col = 0; col < 4; ++col) {
            EXPECT_EQ(CellPixels(s, col, 1), CellPixels(s, col, 0, true));
            EXPECT_NE(CellPixels(s, col, 2), CellPixels(s, col, 3));
        }
    }
}

}  // namespace
