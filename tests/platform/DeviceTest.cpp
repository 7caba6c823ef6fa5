#include <gtest/gtest.h>

#include "platform/Device.h"
#include "support/GlContext.h"

using namespace Platform;

namespace {

// The state 2-D drawing runs in: blending, alpha test >= 8, CCW culling, no depth test,
// modulate, point sampling, transparent border.
void Set2DState(Device& d) {
    d.SetRenderState(RenderState::AlphaBlendEnable, 1);
    d.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    d.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    d.SetRenderState(RenderState::AlphaTestEnable, 1);
    d.SetRenderState(RenderState::AlphaRef, 8);
    d.SetRenderState(RenderState::AlphaFunc, CmpFunc::GreaterEqual);
    d.SetRenderState(RenderState::CullMode, CullMode::CCW);
    d.SetRenderState(RenderState::ZEnable, 0);
    d.SetTextureStageState(0, TextureStageState::ColorOp, TextureOp::Modulate);
    d.SetTextureStageState(0, TextureStageState::ColorArg1, TextureArg::Texture);
    d.SetTextureStageState(0, TextureStageState::ColorArg2, TextureArg::Diffuse);
    d.SetTextureStageState(0, TextureStageState::AlphaOp, TextureOp::Modulate);
    d.SetTextureStageState(0, TextureStageState::AlphaArg1, TextureArg::Texture);
    d.SetTextureStageState(0, TextureStageState::AlphaArg2, TextureArg::Diffuse);
    d.SetSamplerState(0, SamplerState::AddressU, TextureAddress::Border);
    d.SetSamplerState(0, SamplerState::AddressV, TextureAddress::Border);
    d.SetSamplerState(0, SamplerState::MinFilter, TextureFilter::Point);
    d.SetSamplerState(0, SamplerState::MagFilter, TextureFilter::Point);
}

// A quad as 2-D drawing queues it: corners moved by -0.5, two clockwise triangles (or
// counter-clockwise ones when `ccw`).
void Quad(Device& d, float x, float y, float w, float h, uint32_t color, float z = 0.0f, bool ccw = false) {
    float l = x - 0.5f, t = y - 0.5f, r = x + w - 0.5f, b = y + h - 0.5f;
    VertexColor v[6] = {{l, t, z, 1, color}, {r, t, z, 1, color}, {l, b, z, 1, color},
                        {r, t, z, 1, color}, {r, b, z, 1, color}, {l, b, z, 1, color}};
    if (ccw) {
        std::swap(v[1], v[2]);
        std::swap(v[4], v[5]);
    }
    d.SetFVF(FVF_XYZRHW_DIFFUSE);
    d.SetTexture(0, nullptr);
    ASSERT_TRUE(d.DrawPrimitiveUP(PrimitiveType::TriangleList, 2, v, sizeof(VertexColor)));
}

void TexQuad(Device& d, Texture* tex, float x, float y, float w, float h, float u0, float v0, float u1, float v1,
             uint32_t color = 0xFFFFFFFF) {
    float l = x - 0.5f, t = y - 0.5f, r = x + w - 0.5f, b = y + h - 0.5f;
    VertexTex v[6] = {{l, t, 0, 1, color, u0, v0}, {r, t, 0, 1, color, u1, v0}, {l, b, 0, 1, color, u0, v1},
                      {r, t, 0, 1, color, u1, v0}, {r, b, 0, 1, color, u1, v1}, {l, b, 0, 1, color, u0, v1}};
    d.SetFVF(FVF_XYZRHW_DIFFUSE_TEX1);
    d.SetTexture(0, tex);
    ASSERT_TRUE(d.DrawPrimitiveUP(PrimitiveType::TriangleList, 2, v, sizeof(VertexTex)));
}

// Bounding box of the pixels that differ from `background`.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int count = 0;
};
Box Covered(const std::vector<uint32_t>& px, int w, uint32_t background) {
    Box b;
    for (size_t i = 0; i < px.size(); ++i) {
        if (px[i] == background) continue;
        int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
        ++b.count;
    }
    return b;
}

TEST(Device, QuadCoversExactlyItsPixels) {
    TestSupport::GlContext gl;
    REQUIRE_GL(gl);
    Device& d = gl.Device();
    Set2DState(d);
    d.Clear(0xFF000000);
    ASSERT_TRUE(d.BeginScene());
    Quad(d, 10, 20, 20, 10, 0xFFFF0000);
    d.EndScene();
    Box b = Covered(gl.ReadPixels(), 640, 0xFF000000);
    EXPECT_EQ(b.x0, 10);
    EXPECT_EQ(b.y0, 20);
    EXPECT_EQ(b.x1, 29);
    EXPECT_EQ(b.y1, 29);
    EXPECT_EQ(b.count, 200);
    EXPECT_EQ(gl.Pixel(10, 20), 0xFFFF0000u);
    EXPECT_EQ(gl.Pixel(29, 29), 0xFFFF0000u);
}

TEST(Device, CullsCounterClockwiseTrianglesOnly) {
    TestSupport::GlContext gl;
    REQUIRE_GL(gl);
    Device& d = gl.Device();
    Set2DState(d);
    d.Clear(0xFF000000);
    d.BeginScene();
    Quad(d, 10, 10, 8, 8, 0xFF00FF00, 0, /*ccw=*/true);
    Quad(d, 30, 10, 8, 8, 0xFF00FF00, 0, /*ccw=*/false);
    d.EndScene();
    EXPECT_EQ(gl.Pixel(14, 14), 0xFF000000u);
    EXPECT_EQ(gl.Pixel(34, 14), 0xFF00FF00u);

    d.SetRenderState(RenderState::CullMode, CullMode::None);
    d.BeginScene();
    Quad(d, 10, 10, 8, 8, 0xFF00FF00, 0, true);
    d.EndScene();
    EXPECT_EQ(gl.Pixel(14, 14), 0xFF00FF00u);
}

TEST(Device, AlphaBelowEightIsDiscardedEightBlends) {
    TestSupport::GlContext gl;
    REQUIRE_GL(gl);
    Device& d = gl.Device();
    Set2DState(d);
    d.Clear(0xFF000000);
    d.BeginScene();
    Quad(d, 0, 0, 4, 4, 0x07FFFFFF);
    Quad(d, 10, 0, 4, 4, 0x08FFFFFF);
    Quad(d, 20, 0, 4, 4, 0x80FFFFFF);
    d.EndScene();
    EXPECT_EQ(gl.Pixel(1, 1), 0xFF000000u);
    uint32_t eight = gl.Pixel(11, 1) & 0xFF;  // 255 * 8/255 over black
    EXPECT_GE(eight, 7u);
    EXPECT_LE(eight, 9u);
    uint32_t half = gl.Pixel(21, 1) & 0xFF;
    EXPECT_GE(half, 127u);
    EXPECT_LE(half, 129u);
}

TEST(Device, DepthTestOnAndOff) {
    TestSupport::GlContext gl;
    REQUIRE_GL(gl);
    Device& d = gl.Device();
    Set2DState(d);
    d.Clear(0xFF000000);
    d.BeginScene();
    // Off: the later quad covers the earlier one whatever their depths.
    Quad(d, 0, 0, 4, 4, 0xFFFF0000, 0.2f);
    Quad(d, 0, 0, 4, 4, 0xFF0000FF, 0.8f);
    // On (LessEqual): the farther later quad stays behind; an equal depth passes.
    d.SetRenderState(RenderState::ZEnable, 1);
    d.SetRenderState(RenderState::ZFunc, CmpFunc::LessEqual);
    Quad(d, 10, 0, 4, 4, 0xFFFF0000, 0.2f);
    Quad(d, 10, 0, 4, 4, 0xFF0000FF, 0.8f);
    Quad(d, 20, 0, 4, 4, 0xFFFF0000, 0.5f);
    Quad(d, 20, 0, 4, 4, 0xFF00FF00, 0.5f);
    d.EndScene();
    EXPECT_EQ(gl.Pixel(1, 1), 0xFF0000FFu);
    EXPECT_EQ(gl.Pixel(11, 1), 0xFFFF0000u);
    EXPECT_EQ(gl.Pixel(21, 1), 0xFF00FF00u);

    // The clear resets the depth buffer to 1.0 even when writes are off.
    d.SetRenderState(RenderState::ZWriteEnable, 0);
    d.Clear(0xFF000000);
    d.BeginScene();
    Quad(d, 10, 0, 4, 4, 0xFF0000FF, 0.8f);
    d.EndScene();
    EXPECT_EQ(gl.Pixel(11, 1), 0xFF0000FFu);
}

TEST(Device, TextureModulatesPointSampledWithTransparentBorder) {
    TestSupport::GlContext gl;
    REQUIRE_GL(gl);
    Device& d = gl.Device();
    Set2DState(d);
    Texture tex(4, 2);
    EXPECT_EQ(tex.GetWidth(), 4);
    EXPECT_EQ(tex.GetHeight(), 2);
    Texture::LockedRect lr = tex.LockRect();
    EXPECT_EQ(lr.Pitch, 16);
    uint32_t* p = static_cast<uint32_t*>(lr.pBits);
    const uint32_t texels[8] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                                0xFF808080, 0x00FFFFFF, 0xFF000000, 0xFFFFFF00};
    for (int i = 0; i < 8; ++i) p[i] = texels[i];
    tex.UnlockRect();

    d.Clear(0xFF102030);
    d.BeginScene();
    // Each texel becomes a 2x2 block; the texture's right half is repeated past u = 1 as border.
    TexQuad(d, &tex, 100, 100, 16, 4, 0.0f, 0.0f, 2.0f, 1.0f);
    // Modulated by a vertex colour.
    TexQuad(d, &tex, 200, 100, 8, 4, 0.0f, 0.0f, 1.0f, 1.0f, 0xFF808080);
    d.EndScene();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(gl.Pixel(100 + 2 * i, 100), texels[i]) << i;
        EXPECT_EQ(gl.Pixel(101 + 2 * i, 101), texels[i]) << i;
    }
    EXPECT_EQ(gl.Pixel(100, 102), 0xFF808080u);
    EXPECT_EQ(gl.Pixel(102, 103), 0xFF102030u);  // alpha 0 texel: discarded
    EXPECT_EQ(gl.Pixel(108, 100), 0xFF102030u);  // border: transparent
    EXPECT_EQ(gl.Pixel(115, 103), 0xFF102030u);
    uint32_t mod = gl.Pixel(200, 100);
    EXPECT_NEAR(static_cast<int>((mod >> 16) & 0xFF), 128, 1);
    EXPECT_EQ(mod & 0xFFFF, 0u);

    // Changing the CPU copy shows at the next draw.
    tex.LockRect();
    tex.Pixels()[0] = 0xFF00FFFF;
    tex.UnlockRect();
    d.BeginScene();
    TexQuad(d, &tex, 300, 100, 4, 2, 0.0f, 0.0f, 1.0f, 1.0f);
    d.EndScene();
    EXPECT_EQ(gl.Pixel(300, 100), 0xFF00FFFFu);
}

TEST(Device, LinesAndStateRoundTrip) {
    TestSupport::GlContext gl;
    REQUIRE_GL(gl);
    Device& d = gl.Device();
    Set2DState(d);
    Device::States saved = d.GetStates();
    d.Clear(0);
    d.BeginScene();
    VertexColor line[2] = {{10, 50, 0, 1, 0xFFFFFFFF}, {30, 50, 0, 1, 0xFFFFFFFF}};
    d.SetFVF(FVF_XYZRHW_DIFFUSE);
    EXPECT_TRUE(d.DrawPrimitiveUP(PrimitiveType::LineList, 1, line, sizeof(VertexColor)));
    EXPECT_FALSE(d.DrawPrimitiveUP(PrimitiveType::LineList, 1, line, sizeof(VertexTex)));  // wrong stride
    d.EndScene();
    Box b = Covered(gl.ReadPixels(), 640, 0);
    EXPECT_EQ(b.y0, 50);
    EXPECT_EQ(b.y1, 50);
    EXPECT_GE(b.x0, 10);
    EXPECT_LE(b.x1, 30);
    EXPECT_GE(b.count, 19);

    d.SetRenderState(RenderState::CullMode, CullMode::None);
    d.SetStates(saved);
    EXPECT_EQ(d.GetRenderState(RenderState::CullMode), CullMode::CCW);
    EXPECT_FALSE(d.BeginScene() && d.BeginScene());  // no nested scenes
    d.EndScene();
}

}  // namespace
