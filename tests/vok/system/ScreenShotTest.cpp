/*
 * Draws a known pattern of coloured blocks through the real device, has SystemOffer save
 * rectangles of it to image files, then decodes each file and compares it pixel by pixel with the
 * same formula that drew it. The drawing callback takes no arguments, so it reaches the device
 * through a file-level pointer that the fixture sets before each test body.
 */
#include <gtest/gtest.h>

#include "platform/Device.h"
#include "platform/ImageRead.h"
#include "platform/Path.h"
#include "support/GlContext.h"
#include "support/TestSupport.h"
#include "vok/system/SystemOffer.h"

namespace {

Platform::Device* g_device = nullptr;

// Four coloured 16x16 blocks per 64 pixels, repeated over the whole screen, blue varying by row.
uint32_t Pattern(int x, int y) {
    // The last colour has blue 0x40 rather than 0 or 0xFF, so a channel that is stored as alpha is
    // also checked at a middle value.
    static const uint32_t colors[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF40};
    return colors[((x / 16) + (y / 16)) % 4];
}

void DrawPattern() {
    std::vector<Platform::VertexColor> v;
    for (int by = 0; by < 480; by += 16)
        for (int bx = 0; bx < 640; bx += 16) {
            uint32_t c = Pattern(bx, by);
            // Pre-transformed vertices follow the Direct3D 9 rule that pixel centres lie on whole
            // coordinates. The half-pixel shift makes the block at 16 run from 15.5 to 31.5 and so
            // cover exactly pixels 16 to 31.
            float l = bx - 0.5f, t = by - 0.5f, r = bx + 15.5f, b = by + 15.5f;
            Platform::VertexColor q[6] = {{l, t, 0, 1, c}, {r, t, 0, 1, c}, {l, b, 0, 1, c},
                                          {r, t, 0, 1, c}, {r, b, 0, 1, c}, {l, b, 0, 1, c}};
            v.insert(v.end(), q, q + 6);
        }
    // Depth, culling and texture are set here so that state left by earlier drawing can't hide or
    // tint the blocks.
    g_device->SetRenderState(Platform::RenderState::ZEnable, 0);
    g_device->SetRenderState(Platform::RenderState::CullMode, Platform::CullMode::None);
    g_device->SetTexture(0, nullptr);
    g_device->SetFVF(Platform::FVF_XYZRHW_DIFFUSE);
    g_device->DrawPrimitiveUP(Platform::PrimitiveType::TriangleList, static_cast<unsigned>(v.size() / 3), v.data(),
                              sizeof(Platform::VertexColor));
}

class ScreenShotTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL(gl);
        g_device = &gl.Device();
        Vok::SystemOffer::Create(&gl.Window(), g_device, 640, 480);
    }
    // Runs before the fixture's members are destroyed, so the window and device still exist while
    // the services are torn down.
    void TearDown() override { Vok::SystemOffer::Destroy(); }

    TestSupport::ScopedDataSetDir dir;
    TestSupport::GlContext gl;
};

int Diff(uint32_t a, uint32_t b) {
    int d = 0;
    // Compares the four 8-bit channels separately, alpha included, and keeps the largest gap:
    // 0xFF100000 against 0xFF0C0002 gives 4.
    for (int s = 0; s < 32; s += 8)
        d = std::max(d, std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)));
    return d;
}

TEST_F(ScreenShotTest, SavesExactlyTheRectangleInEachFormat) {
    ASSERT_NE(g_device, nullptr);
    struct Case {
        const wchar_t* file;
        int format;
        int x, y, w, h;
        int tolerance;
    };
    // The rectangles at 620,470, 500,300 and 600,440 run past the screen edge. The first keeps
    // only 20 by 10 of its 32 by 32 pixels on screen, yet the file must still have the full size.
    const Case cases[] = {
        {L"shots\\a.bmp", 0, 0, 0, 640, 480, 0},   {L"shots\\b.jpg", 1, 8, 24, 64, 48, 24},
        {L"shots\\c.tga", 2, 620, 470, 32, 32, 0}, {L"shots\\d.png", 3, 500, 300, 256, 256, 0},
        {L"shots\\f.tga", 2, 100, 200, 32, 32, 0}, {L"shots\\e.dds", 4, 600, 440, 100, 60, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Vok::SystemOffer::Get()->ScreenShot(c.file, DrawPattern, c.x, c.y, c.w, c.h, c.format)) << c.format;
        std::filesystem::path name = Platform::NativePath(c.file);
        Platform::DecodedImage img;
        std::string error;
        ASSERT_TRUE(Platform::ReadImageFile(name, img, &error)) << name << ": " << error;
        // The size must match before the loops below index the pixels by c.w and c.h.
        ASSERT_EQ(img.width, c.w) << name;
        ASSERT_EQ(img.height, c.h) << name;
        int worst = 0;
        for (int j = 0; j < c.h; ++j)
            for (int i = 0; i < c.w; ++i) {
                // Maps the file pixel back to the screen. Format 4 is expected to hold white with
                // the pattern's blue as alpha, so 0xFFFFFF40 becomes 0x40FFFFFF.
                int sx = c.x + i, sy = c.y + j;
                uint32_t want;
                // Off the screen: 0, which reads as opaque black where no alpha is stored.
                if (sx >= 640 || sy >= 480) want = c.format == 0 || c.format == 1 ? 0xFF000000u : 0u;
                else if (c.format == 4) want = 0x00FFFFFFu | ((Pattern(sx, sy) & 0xFF) << 24);
                else want = Pattern(sx, sy);
                uint32_t got = img.pixels[static_cast<size_t>(j) * c.w + i];
                if (c.format == 0 || c.format == 1) got |= 0xFF000000u;  // alpha not stored
                // A lossy format is judged away from the block edges.
                if (c.tolerance && (sx % 16 < 2 || sx % 16 > 13 || sy % 16 < 2 || sy % 16 > 13)) continue;
                worst = std::max(worst, Diff(got, want));
            }
        EXPECT_LE(worst, c.tolerance) << name;
    }
    // The window title is back.
    EXPECT_EQ(gl.Window().GetTitle(), L"ホロメキ");
}

TEST_F(ScreenShotTest, AFailedSaveIsNotReportedAsSuccess) {
    ASSERT_NE(g_device, nullptr);
    // A plain file takes the folder's name, so the path below it can't be created.
    TestSupport::WriteFile("blocked", "a file where the folder should be");
    EXPECT_FALSE(Vok::SystemOffer::Get()->ScreenShot(L"blocked\\x.bmp", DrawPattern, 0, 0, 32, 32, 0));
    // Only formats 0 to 4 are used above; 9 must be refused without leaving a file behind.
    EXPECT_FALSE(Vok::SystemOffer::Get()->ScreenShot(L"x.bmp", DrawPattern, 0, 0, 32, 32, 9));
    EXPECT_FALSE(std::filesystem::exists("x.bmp"));
}

}  // namespace
