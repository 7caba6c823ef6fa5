#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/DeviceShaders.h"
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

// The target's picture as the window shows it: each pixel a square of the scale at the
// placement, black around it, exactly as a blit of the target with nearest filtering gives it.
class Present : public ::testing::Test {
protected:
    static constexpr int W = 640, H = 480;
    static uint32_t Picture(int x, int y) {  // all pixels differ
        return 0xFF000000u | static_cast<uint32_t>(y) << 10 | static_cast<uint32_t>(x);
    }

    void SetUp() override {
        ASSERT_TRUE(gl.Ok());
        Platform::Device& d = gl.Device();
        Platform::Texture tex(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) tex.Pixels()[y * W + x] = Picture(x, y);
        tex.UnlockRect();
        Platform::Set2DState(d);
        d.Clear(0xFF000000);
        d.BeginScene();
        const float l = -0.5f, t = -0.5f, r = W - 0.5f, b = H - 0.5f;
        Platform::VertexTex v[6] = {{l, t, 0, 1, 0xFFFFFFFF, 0, 0}, {r, t, 0, 1, 0xFFFFFFFF, 1, 0},
                                    {l, b, 0, 1, 0xFFFFFFFF, 0, 1}, {r, t, 0, 1, 0xFFFFFFFF, 1, 0},
                                    {r, b, 0, 1, 0xFFFFFFFF, 1, 1}, {l, b, 0, 1, 0xFFFFFFFF, 0, 1}};
        d.SetFVF(Platform::FVF_XYZRHW_DIFFUSE_TEX1);
        d.SetTexture(0, &tex);
        ASSERT_TRUE(d.DrawPrimitiveUP(Platform::PrimitiveType::TriangleList, 2, v, sizeof(Platform::VertexTex)));
        d.EndScene();
        d.SetTexture(0, nullptr);
        const std::vector<uint32_t> target = gl.ReadPixels();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) ASSERT_EQ(target[y * W + x], Picture(x, y)) << x << ", " << y;
    }

    // The bound read framebuffer's dw x dh pixels, row by row from the top.
    static std::vector<uint32_t> ReadBack(int dw, int dh) {
        std::vector<uint32_t> rows(static_cast<size_t>(dw) * dh), top(rows.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, dw, dh, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
        for (int y = 0; y < dh; ++y)
            std::copy_n(&rows[static_cast<size_t>(dh - 1 - y) * dw], dw, &top[static_cast<size_t>(y) * dw]);
        return top;
    }

    // Checks each pixel of a dw x dh picture shown with its corner at (x, y), by the scale.
    static void ExpectShown(const std::vector<uint32_t>& shown, int dw, int dh, int x, int y, int scale) {
        int wrong = 0;
        for (int wy = 0; wy < dh && wrong < 5; ++wy)
            for (int wx = 0; wx < dw && wrong < 5; ++wx) {
                const int dx = wx - x, dy = wy - y;
                const bool in = dx >= 0 && dy >= 0 && dx < W * scale && dy < H * scale;
                const uint32_t want = in ? Picture(dx / scale, dy / scale) : 0xFF000000u;
                const uint32_t got = shown[static_cast<size_t>(wy) * dw + wx] | 0xFF000000u;
                if (got == want) continue;
                ADD_FAILURE() << dw << "x" << dh << " at " << x << ", " << y << " by " << scale << ": pixel (" << wx
                              << ", " << wy << ") is " << std::hex << got << ", want " << want;
                ++wrong;
            }
    }

    TestSupport::GlContext gl;
};

TEST_F(Present, WindowShowsTheTarget) {
    // SDL's offscreen driver draws the window into a single buffer, which stays after the swap.
    gl.Window().Present();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    std::vector<uint32_t> shown = ReadBack(W, H);
    glBindFramebuffer(GL_FRAMEBUFFER, gl.Device().GetTargetFramebuffer());
    ExpectShown(shown, W, H, 0, 0, 1);
}

TEST_F(Present, EachPixelIsASquareOfTheScaleInBlackBarsAsABlitGivesIt) {
    Platform::Device& d = gl.Device();
    Platform::PresentProgram present;
    std::string error;
    ASSERT_TRUE(present.Make(&error)) << error;
    struct Case {
        int dw, dh, x, y, scale;
    };
    const Case cases[] = {{640, 480, 0, 0, 1},   {1400, 1000, 60, 20, 2}, {2000, 500, 680, 10, 1},
                          {1923, 1441, 1, 0, 3}, {3300, 2500, 10, 10, 5}, {300, 200, -170, -140, 1}};
    // The device's drawing state stays as it was.
    d.SetRenderState(Platform::RenderState::AlphaBlendEnable, 1);
    d.SetRenderState(Platform::RenderState::CullMode, Platform::CullMode::CW);
    d.SetRenderState(Platform::RenderState::ZEnable, 1);
    // The picture goes into an RGBA renderbuffer, and into a texture of the B8G8R8A8 layout a
    // window's framebuffer has (the software rasteriser takes other paths into it).
    for (bool bgra : {false, true})
        for (const Case& c : cases) {
            GLuint rb[2], fb[2], tex = 0;
            glGenRenderbuffers(2, rb);
            glGenFramebuffers(2, fb);
            for (int i = 0; i < 2; ++i) {
                glBindFramebuffer(GL_FRAMEBUFFER, fb[i]);
                if (i == 0 && bgra) {
                    glGenTextures(1, &tex);
                    glBindTexture(GL_TEXTURE_2D, tex);
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
                    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, c.dw, c.dh, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                                 nullptr);
                    glBindTexture(GL_TEXTURE_2D, 0);
                    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
                } else {
                    glBindRenderbuffer(GL_RENDERBUFFER, rb[i]);
                    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, c.dw, c.dh);
                    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[i]);
                }
                glClearColor(0.2f, 0.4f, 0.6f, 1.0f);  // what the window held before
                glClear(GL_COLOR_BUFFER_BIT);
            }
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fb[0]);
            present.Draw(d.GetTargetTexture(), W, H, c.x, c.y, c.scale, c.dw, c.dh);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fb[0]);
            const std::vector<uint32_t> drawn = ReadBack(c.dw, c.dh);
            // The blit, rows turned over (the target's row 0 is the top row).
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fb[1]);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, d.GetTargetFramebuffer());
            const int top = c.dh - c.y;
            glBlitFramebuffer(0, 0, W, H, c.x, top, c.x + W * c.scale, top - H * c.scale, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fb[1]);
            const std::vector<uint32_t> blitted = ReadBack(c.dw, c.dh);
            glBindFramebuffer(GL_FRAMEBUFFER, d.GetTargetFramebuffer());
            glDeleteFramebuffers(2, fb);
            glDeleteRenderbuffers(2, rb);
            glDeleteTextures(1, &tex);
            ExpectShown(drawn, c.dw, c.dh, c.x, c.y, c.scale);
            EXPECT_TRUE(drawn == blitted) << c.dw << "x" << c.dh;
            EXPECT_TRUE(glIsEnabled(GL_BLEND) && glIsEnabled(GL_CULL_FACE) && glIsEnabled(GL_DEPTH_TEST));
        }
    glViewport(0, 0, W, H);
}

}  // namespace
