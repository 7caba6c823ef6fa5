#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/ImageRead.h"
#include "vok/graphics/FontTable.h"

namespace {

bool IsBlank(wchar_t ch) { return ch == L' ' || ch == 0x3000; }

// Every page of every font type as the data set has it: each cell of a character that is no space
// has ink, and nothing is lit outside the cells.
TEST(FontPages, EveryCellHasInkAndNothingLiesOutsideTheCells) {
    for (int type = 0; type < Vok::FONT_TYPE_MAX; ++type) {
        const Vok::FontTypeTable& table = Vok::GetFontTable(type);
        for (size_t page = 0; page < table.pages.size(); ++page) {
            SCOPED_TRACE("type " + std::to_string(type) + " page " + std::to_string(page));
            Platform::DecodedImage image;
            std::string file = std::string(HOROMEKI_DATASET_DIR) + "/" +
                               Platform::WideToUtf8(Vok::FontPageFileName(type, static_cast<int>(page)));
            for (char& c : file)
                if (c == '\\') c = '/';
            ASSERT_TRUE(Platform::ReadImageFile(file, image)) << file;
            ASSERT_EQ(image.width, Vok::FONT_PAGE_SIZE);
            ASSERT_EQ(image.height, Vok::FONT_PAGE_SIZE);
            auto lit = [&](int x, int y) {
                return (image.pixels[static_cast<size_t>(y) * image.width + x] >> 24) != 0;
            };
            std::vector<bool> inCell(image.pixels.size(), false);
            int empty = 0;
            for (size_t i = 0; i < table.pages[page].size(); ++i) {
                const Vok::FontGlyph& g = table.pages[page][i];
                bool ink = false;
                for (int y = g.y; y < g.y + g.h; ++y)
                    for (int x = g.x; x < g.x + g.w; ++x) {
                        inCell[static_cast<size_t>(y) * image.width + x] = true;
                        ink = ink || lit(x, y);
                    }
                const wchar_t ch = table.cellChars[page][i];
                if (!ink && !IsBlank(ch) && g.w > 0) {
                    ++empty;
                    ADD_FAILURE() << "no ink in the cell of U+" << std::hex << static_cast<unsigned>(ch);
                }
                if (empty > 10) return;
            }
            int outside = 0;
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x)
                    outside += lit(x, y) && !inCell[static_cast<size_t>(y) * image.width + x];
            EXPECT_EQ(outside, 0);
        }
    }
}

// The share of a glyph's ink that its left-right mirror image does not cover: 0 for a box.
double MirrorMismatch(int type, wchar_t ch) {
    int page = -1;
    const Vok::FontGlyph& g = Vok::GetFontGlyph(type, ch, &page);
    Platform::DecodedImage image;
    std::string file =
        std::string(HOROMEKI_DATASET_DIR) + "/" + Platform::WideToUtf8(Vok::FontPageFileName(type, page));
    for (char& c : file)
        if (c == '\\') c = '/';
    if (page < 0 || !Platform::ReadImageFile(file, image)) return -1.0;
    auto ink = [&](int x, int y) {
        return (image.pixels[static_cast<size_t>(g.y + y) * image.width + g.x + x] >> 24) >= 128;
    };
    // Mirrored about the middle of the ink, so that where the glyph sits in its cell does not count.
    int left = g.w, right = -1;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if (ink(x, y)) left = std::min(left, x), right = std::max(right, x);
    int lit = 0, unmatched = 0;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            lit += ink(x, y);
            unmatched += ink(x, y) && !ink(left + right - x, y);
        }
    return lit ? static_cast<double>(unmatched) / lit : -1.0;
}

// A character IPA Gothic lacks ("∑") is drawn from another face, not as the face's missing-glyph
// box: unlike the box ("□", drawn alike for comparison) its ink is far from mirror-symmetric.
TEST(FontPages, ACharacterTheMainFaceLacksIsBorrowedNotABox) {
    for (int type = 0; type < 3; ++type) {
        SCOPED_TRACE("type " + std::to_string(type));
        const double box = MirrorMismatch(type, 0x25A1), sigma = MirrorMismatch(type, 0x2211);
        ASSERT_GE(box, 0.0);
        EXPECT_LT(box, 0.1);
        EXPECT_GT(sigma, 0.3);
    }
}

}  // namespace
