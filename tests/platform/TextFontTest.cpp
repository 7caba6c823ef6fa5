/*
 * Measures a mixed Japanese and Latin string, then draws it on a black target and reads the pixels
 * back, so that the measured box can be held against what was really drawn.
 */
#include <gtest/gtest.h>

#include "platform/TextFont.h"
#include "support/GlContext.h"

namespace {

TEST(TextFont, JapaneseFaceMeasuredAndDrawnInItsColour) {
    TestSupport::GlContext gl;
    REQUIRE_GL(gl);
    auto font = Platform::TextFont::Create(&gl.Device(), L"id-懐欧体P", 16);
    ASSERT_NE(font->GetFilePath(), "") << "no system font";
    int w = 0, h = 0;
    font->Measure(L"ホロメキ/vok-lnbx", &w, &h);
    EXPECT_GT(w, 16 * 4);  // four full-width letters and more
    EXPECT_LT(w, 16 * 17);
    EXPECT_GE(h, 16);
    EXPECT_LE(h, 24);
    int w2 = 0, h2 = 0;
    font->Measure(L"ホロメキ/vok-lnbx\nx", &w2, &h2);
    // The width is that of the widest line, so the short second line adds only height.
    EXPECT_EQ(w2, w);
    EXPECT_EQ(h2, 2 * h);
    font->Measure(L"", &w2, &h2);
    EXPECT_EQ(w2, 0);
    EXPECT_EQ(h2, 0);

    Platform::Device& d = gl.Device();
    d.Clear(0xFF000000);
    d.BeginScene();
    font->Draw(L"ホロメキ/vok-lnbx", 100, 200, 0xFF665544);
    d.EndScene();
    std::vector<uint32_t> px = gl.ReadPixels();
    int full = 0, outside = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            uint32_t p = px[static_cast<size_t>(y) * 640 + x];
            if (p == 0xFF000000u) continue;
            // The box is half-open: column 100 + w is already outside.
            if (x < 100 || x >= 100 + w || y < 200 || y >= 200 + h) ++outside;
            if (p == 0xFF665544u) ++full;
        }
    EXPECT_EQ(outside, 0);
    // Smoothed edges mix with the black, so only fully covered pixels match exactly.
    EXPECT_GT(full, 50);  // solid strokes in exactly the colour
    // The font left the device's states as they were.
    EXPECT_EQ(d.GetRenderState(Platform::RenderState::ZEnable), 1u);
    EXPECT_EQ(d.GetTexture(0), nullptr);
}

}  // namespace
