/*
 * Checks the generated walking sheets in the data set as decoded pixels. Each sheet is read once,
 * its size is confirmed, and then its 4 x 4 grid of 32-pixel cells is compared cell by cell
 * through CellPixels, first within a row and then between rows.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/ImageRead.h"

namespace {

// Deriving from the decoded image lets ReadImageFile fill a Sheet directly. At checks no bounds.
struct Sheet : Platform::DecodedImage {
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A cell's pixels, to compare frames.
std::vector<uint32_t> CellPixels(const Sheet& s, int col, int row, bool mirrored = false) {
    // Mirroring flips x within the cell only: output column 0 comes from source column 31, so
    // equal vectors mean exact mirror images.
    std::vector<uint32_t> px;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) px.push_back(s.At(col * 32 + (mirrored ? 31 - x : x), row * 32 + y));
    return px;
}

TEST(CharacterSheet, FourDirectionsOfStandingAndWalkingCellsOnMagenta) {
    for (const char* name : {"hal_walk.png", "mio_walk.png", "sora_walk.png"}) {
        SCOPED_TRACE(name);
        Sheet s;
        ASSERT_TRUE(Platform::ReadImageFile(std::string(HOROMEKI_DATASET_DIR) + "/image/" + name, s));
        // A wrong size has to end the test here, since the cell loops index up to pixel 127 both
        // ways.
        ASSERT_EQ(s.width, 128);
        ASSERT_EQ(s.height, 128);
        for (uint32_t p : s.pixels) ASSERT_TRUE(p == 0xFFFF00FFu || (p >> 24) == 0xFF) << std::hex << p;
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
                // More than 200 of the cell's 1024 pixels must be figure, so an empty or nearly
                // empty cell fails.
                EXPECT_GT(figure, 200) << "cell " << col << "," << row;
                // Column 0 is the reference the others must differ from, so it is not compared
                // with itself.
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
