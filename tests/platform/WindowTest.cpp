#include <gtest/gtest.h>

#include "platform/SdlBridge.h"
#include "support/GlContext.h"

namespace {

TEST(Window, TargetIsScaledByAWholeFactorAndCentred) {
    TestSupport::GlContext gl;
    REQUIRE_GL(gl);
    Platform::Window& w = gl.Window();
    struct Case {
        int width, height;
        int x, y, scale;
    };
    const Case cases[] = {
        {640, 480, 0, 0, 1},        // as made
        {1400, 1000, 60, 20, 2},    // bars on all sides
        {2000, 500, 680, 10, 1},    // the height decides
        {300, 200, -170, -140, 1},  // never below 1: cut off, centred
    };
    for (const Case& c : cases) {
        w.SetSize(c.width, c.height);
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(Platform::SdlWindowOf(&w), &dw, &dh);
        if (dw != c.width || dh != c.height) GTEST_SKIP() << "the video driver keeps the window size";
        Platform::Window::Placement p = w.GetPlacement();
        EXPECT_EQ(p.x, c.x) << c.width << "x" << c.height;
        EXPECT_EQ(p.y, c.y) << c.width << "x" << c.height;
        EXPECT_EQ(p.scale, c.scale) << c.width << "x" << c.height;
        int lx = 0, ly = 0;
        w.WindowToLogical(c.x, c.y, &lx, &ly);
        EXPECT_EQ(lx, 0);
        EXPECT_EQ(ly, 0);
        w.WindowToLogical(c.x + 640 * c.scale - 1, c.y + 480 * c.scale - 1, &lx, &ly);
        EXPECT_EQ(lx, 639);
        EXPECT_EQ(ly, 479);
        w.WindowToLogical(c.x - 1, c.y - 1, &lx, &ly);
        EXPECT_EQ(lx, -1);
        EXPECT_EQ(ly, -1);
        w.Present();
    }
    // Presenting leaves the target as it was.
    gl.Device().Clear(0xFF123456);
    w.Present();
    EXPECT_EQ(gl.Pixel(5, 5), 0xFF123456u);
}

}  // namespace
