/*
 * Checks the text rasteriser alone, then the canvas that draws text on a texture through a surface
 * of its own. A texture is bound with Begin, drawn on or cleared, and read back only after End.
 * Surface rows are padded to multiples of four bytes, so several checks compare raw memory rather
 * than pixels. Others create the surface directly with CreateDib and convert pixels into it and
 * back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/TextRaster.h"
#include "vok/graphics/TextureCanvas.h"

namespace {

// Assumes rows packed without padding, as At does. The width is widened first so that the product
// is computed as size_t.
void Fill(Platform::Texture& t, uint32_t c) {
    std::fill(t.Pixels(), t.Pixels() + static_cast<size_t>(t.GetWidth()) * t.GetHeight(), c);
}

// There is no bounds check: x and y must lie inside the texture.
uint32_t At(const Platform::Texture& t, int x, int y) { return t.Pixels()[static_cast<size_t>(y) * t.GetWidth() + x]; }

}  // namespace

TEST(TextRaster, AJapaneseFixedPitchFaceSixteenPixelsHigh) {
    auto font = Platform::TextRaster::Create(16, 600, true);
    ASSERT_TRUE(font->HasFace()) << "no system font";
    EXPECT_EQ(font->GetCellHeight(), 16);
    // Equal widths for the narrowest and widest letters show the fixed pitch; the Japanese
    // character must still be wider than a Latin one.
    EXPECT_EQ(font->Measure(L"i"), font->Measure(L"W"));
    EXPECT_GT(font->Measure(L"あ"), font->Measure(L"A"));
    EXPECT_EQ(font->Measure(L""), 0);
    // Every covered pixel of a line lies in its cell.
    int covered = 0;
    // The callback runs once per covered pixel. Letters with descenders and a ring above test both
    // edges of the cell, rows 5 to 20.
    font->Render(L"ホロメキgjÅ", 3, 5, [&](int x, int y) {
        ++covered;
        EXPECT_GE(y, 5);
        EXPECT_LT(y, 5 + 16);
        EXPECT_GE(x, 3);
    });
    // Without this count a render that covers nothing would pass the bounds checks above.
    EXPECT_GT(covered, 40);
}

TEST(TextureCanvas, TextComesOutOpaqueInItsColourAndUntouchedPixelsKeepTheirAlpha) {
    // The two colour orders differ in red and blue. Only the red case would reveal a swap, since
    // white and 0x64FF64 read the same both ways.
    struct Case {
        uint32_t background;
        uint32_t gdiColour;  // 0x00BBGGRR
        uint32_t drawn;      // 0xAARRGGBB
    } cases[] = {
        {0x00000000u, 0xFFFFFF, 0xFFFFFFFFu},
        {0x80102030u, 0xFFFFFF, 0xFFFFFFFFu},
        {0x00000000u, 0x0000FF, 0xFFFF0000u},  // red
        {0xFF000000u, 0x64FF64, 0xFF64FF64u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background);
        Platform::Texture tex(128, 32);
        Fill(tex, c.background);
        TextureCanvas canvas;
        canvas.Begin(&tex);
        EXPECT_TRUE(canvas.IsBound());
        EXPECT_EQ(canvas.GetSurfaceFormat(), D3DFMT_A8R8G8B8);
        EXPECT_TRUE(canvas.DrawText(L"英数Ab", 2, 3, c.gdiColour));
        canvas.End();
        EXPECT_FALSE(canvas.IsBound());
        int drawn = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 128; ++x) {
                // Each pixel must be exactly the text colour or exactly the background, so
                // smoothed edges would fail. Text drawn at y 3 and 16 pixels high may touch rows 3
                // to 18 only.
                const uint32_t p = At(tex, x, y);
                if (p == c.drawn && p != c.background) {
                    ++drawn;
                    EXPECT_TRUE(y >= 3 && y < 19 && x >= 2) << x << "," << y;
                } else {
                    ASSERT_EQ(p, c.background) << x << "," << y;
                }
            }
        EXPECT_GT(drawn, 30);
    }
}

TEST(TextureCanvas, ClearRowsMakesTransparentBlackInsideTheSurfaceOnly) {
    // The text entry's candidate rows on its full texture, on a texture narrower and lower than
    // the rows, and on a 16-bit surface (half of each row of the texture's memory).
    struct Case {
        int width, height, format;
    } cases[] = {{512, 256, D3DFMT_A8R8G8B8},
                 {100, 50, D3DFMT_A8R8G8B8},
                 {100, 50, D3DFMT_A4R4G4B4},
                 {101, 60, D3DFMT_A1R5G5B5},
                 {64, 30, D3DFMT_A8R8G8B8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " format " << c.format);
        Platform::Texture tex(c.width, c.height);
        Fill(tex, 0xFF123456u);
        TextureCanvas canvas;
        canvas.Begin(&tex, c.format);
        const int bytes = c.format == D3DFMT_A8R8G8B8 ? 4 : 2;
        // Rounded up to whole four-byte units: 101 pixels of two bytes make 202, so the pitch is
        // 204.
        ASSERT_EQ(canvas.GetPitch(), (c.width * bytes + 3) / 4 * 4);
        // Clears rows 40 up to but not including 216, 512 pixels wide, cut to the surface. At a
        // height of 50 only rows 40 to 49 change; at 30 none do.
        canvas.ClearRows(512, 40, 216);
        canvas.End();
        const uint8_t* mem = reinterpret_cast<const uint8_t*>(tex.Pixels());
        // The texture always keeps four bytes a pixel. At width 101 its rows are 404 bytes, of
        // which a 16-bit surface covers the first 202; the two padding bytes of the surface row
        // must not be written over the texture.
        const int pitch = c.width * 4;
        // 0xFF123456 as it lies in little-endian memory, lowest byte first.
        const uint8_t fill[4] = {0x56, 0x34, 0x12, 0xFF};
        for (int y = 0; y < c.height; ++y)
            for (int i = 0; i < pitch; ++i) {
                const bool cleared = y >= 40 && y < 216 && i < c.width * bytes;
                // A 16-bit surface's rows are shorter than the texture's: the rest stays as it was.
                const uint8_t want = cleared ? 0 : fill[i % 4];
                ASSERT_EQ(mem[static_cast<size_t>(y) * pitch + i], want) << "row " << y << " byte " << i;
            }
    }
}

TEST(TextureCanvas, SurfacePitchesAndFormatFallbacks) {
    TextureCanvas canvas;
    ASSERT_TRUE(canvas.CreateDib(100, 2, D3DFMT_R5G6B5));
    EXPECT_EQ(canvas.GetPitch(), 200);
    // The size is pitch times height: 200 * 2.
    EXPECT_EQ(canvas.GetSize(), 400);
    ASSERT_TRUE(canvas.CreateDib(101, 2, D3DFMT_R5G6B5));
    EXPECT_EQ(canvas.GetPitch(), 204);
    ASSERT_TRUE(canvas.CreateDib(3, 1, D3DFMT_X8R8G8B8));
    EXPECT_EQ(canvas.GetPitch(), 12);
    EXPECT_FALSE(canvas.CreateDib(10, 10, 50));  // not in the table
    // A refused format also drops the surface made before it, so no old pixels remain to be used
    // by mistake.
    EXPECT_EQ(canvas.GetSurfaceFormat(), -1);
    EXPECT_EQ(canvas.GetPixels(), nullptr);
    EXPECT_FALSE(canvas.CreateDibFor(0, 10, D3DFMT_R5G6B5));
    // Allowed even though no surface is left at this point.
    canvas.ReleaseDib();
    EXPECT_EQ(canvas.GetWidth(), 0);
}

// Widening puts the bits at the top of each byte and zeros below: four-bit F becomes F0, five-bit
// 1 becomes 08, six-bit 3F becomes FC. One-bit alpha becomes 00 or FF. Narrowing drops the low
// bits again, so each value returns unchanged.
TEST(TextureCanvas, SixteenBitTexturesConvertThroughThirtyTwoBitSurfaces) {
    struct Case {
        int texture, surface;
        uint16_t in;
        uint32_t surfacePixel;
        uint16_t out;
    } cases[] = {
        {D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, 0xF8C4, 0xF080C040u, 0xF8C4},
        {D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, 0x0123, 0x00102030u, 0x0123},
        {D3DFMT_A1R5G5B5, D3DFMT_A8R8G8B8, 0xFC01, 0xFFF80008u, 0xFC01},
        {D3DFMT_A1R5G5B5, D3DFMT_A8R8G8B8, 0x03E0, 0x0000F800u, 0x03E0},
        {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, 0xF81F, 0x00F800F8u, 0xF81F},
        {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, 0x07E0, 0x0000FC00u, 0x07E0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.in);
        TextureCanvas canvas;
        ASSERT_TRUE(canvas.CreateDib(3, 2, c.surface));
        // Three pixels take six bytes, so the fourth entry of each row is padding that the copy
        // back must leave at 0.
        uint16_t tex[2][4] = {{c.in, c.in, c.in, 0}, {c.in, c.in, c.in, 0}};  // pitch 8
        canvas.CopyFromPixels(c.texture, reinterpret_cast<uint8_t*>(tex), 8);
        uint32_t p;
        // Reads the last pixel of the second row, two pixels of four bytes past the pitch; a wrong
        // pitch on either side would show up here.
        std::memcpy(&p, canvas.GetPixels() + canvas.GetPitch() + 8, 4);
        EXPECT_EQ(p, c.surfacePixel);
        uint16_t back[2][4] = {};
        canvas.CopyToPixels(c.texture, reinterpret_cast<uint8_t*>(back), 8);
        EXPECT_EQ(back[1][2], c.out);
        EXPECT_EQ(back[1][3], 0);
    }
}

TEST(TextureCanvas, NothingIsDrawnWithoutATexture) {
    TextureCanvas canvas;
    EXPECT_FALSE(canvas.DrawText(L"abc", 0, 0, 0xFFFFFF));
    canvas.Begin(nullptr);
    EXPECT_FALSE(canvas.IsBound());
    EXPECT_FALSE(canvas.DrawText(L"abc", 0, 0, 0xFFFFFF));
    canvas.ClearRows(512, 0, 216);
    canvas.End();
    // An empty texture binds without a surface: text "draws" into nothing.
    Platform::Texture empty(0, 0);
    canvas.Begin(&empty);
    EXPECT_TRUE(canvas.IsBound());
    EXPECT_EQ(canvas.GetPixels(), nullptr);
    // The result reports whether a texture is bound, not whether any pixel was written.
    EXPECT_TRUE(canvas.DrawText(L"abc", 0, 0, 0xFFFFFF));
    canvas.ClearRows(512, 0, 216);
    canvas.End();
    // The surface stays after End, for the next Begin to replace.
    Platform::Texture tex(8, 8);
    canvas.Begin(&tex);
    canvas.End();
    EXPECT_EQ(canvas.GetWidth(), 8);
    EXPECT_NE(canvas.GetPixels(), nullptr);
    canvas.DeleteFonts();
    canvas.ReleaseDib();
    EXPECT_EQ(canvas.GetPixels(), nullptr);
}
