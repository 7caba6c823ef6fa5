#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/Device.h"
#include "platform/Device3D.h"
#include "support/GlContext.h"

using namespace Platform;

namespace {

void ExpectMatrix(const Matrix& m, const float (&want)[4][4]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.m[r][c], want[r][c], 1e-6) << r << "," << c;
}

bool Near(uint32_t a, uint32_t b) {
    for (int s = 0; s < 32; s += 8)
        if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > 1) return false;
    return true;
}

// A quad of half-size 5 at z 0 facing the eye, clockwise on the screen: the top edge (y 5) has
// v 0, the bottom edge v 1.
const VertexXyzTex QUAD[6] = {{5, -5, 0, 1, 1},  {-5, -5, 0, 0, 1}, {5, 5, 0, 1, 0},
                              {-5, -5, 0, 0, 1}, {-5, 5, 0, 0, 0},  {5, 5, 0, 1, 0}};

}  // namespace

TEST(Device3DMatrices, LeftHandedViewAndProjectionRowVectorsAndProducts) {
    ExpectMatrix(MatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0}),
                 {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 10, 1}});
    // left -1, right 3, bottom -2, top 2, near 1, far 11
    ExpectMatrix(MatrixPerspectiveOffCenterLH(-1, 3, -2, 2, 1, 11),
                 {{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {-0.5f, 0, 1.1f, 1}, {0, 0, -1.1f, 0}});
    ExpectMatrix(MatrixPerspectiveOffCenterLH(-1, 1, -1, 3, 1, 11),
                 {{1, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, -0.5f, 1.1f, 1}, {0, 0, -1.1f, 0}});
    // Scaled by 2, then turned a quarter from x towards y.
    ExpectMatrix(MatrixMultiply(MatrixScaling(2, 2, 1), MatrixRotationZ(static_cast<float>(M_PI / 2))),
                 {{0, 2, 0, 0}, {-2, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    ExpectMatrix(MatrixMultiply(MatrixIdentity(), MatrixScaling(1, 2, 3)),
                 {{1, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 3, 0}, {0, 0, 0, 1}});
}

TEST(Device3D, DrawsTransformedLitTexturedTrianglesAdditivelyIntoTheTarget) {
    TestSupport::GlContext gl;
    REQUIRE_GL(gl);
    Device& dev = gl.Device();
    Device3D d3(dev);
    std::string error;
    ASSERT_TRUE(d3.Init(&error)) << error;

    EXPECT_EQ(d3.CreateVertexBuffer(0, FVF_XYZ_TEX1), nullptr);
    EXPECT_EQ(d3.CreateVertexBuffer(120, FVF_XYZRHW_DIFFUSE), nullptr);
    VertexBuffer* vb = d3.CreateVertexBuffer(sizeof QUAD, FVF_XYZ_TEX1);
    ASSERT_NE(vb, nullptr);
    std::memcpy(vb->Lock(), QUAD, sizeof QUAD);
    vb->Unlock();
    EXPECT_FALSE(d3.DrawPrimitive(PrimitiveType::TriangleList, 0, 2));  // no stream yet

    // A 90-degree view from 10 in front: the quad covers the middle half of the screen.
    d3.SetTransform(TransformType::View, MatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0}));
    d3.SetTransform(TransformType::Projection,
                    MatrixPerspectiveOffCenterLH(-0.05f, 0.05f, -0.0375f, 0.0375f, 0.05f, 100));
    Texture tex(1, 2);  // red above green
    tex.Pixels()[0] = 0xFFFF0000u;
    tex.Pixels()[1] = 0xFF00FF00u;
    tex.UnlockRect();
    dev.SetTexture(0, &tex);
    dev.SetRenderState(RenderState::ZEnable, 0);
    dev.SetRenderState(RenderState::AlphaBlendEnable, 1);
    dev.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    dev.SetRenderState(RenderState::DestBlend, Blend::One);
    dev.SetTextureStageState(0, TextureStageState::ColorArg2, TextureArg::Diffuse);
    d3.SetMaterial({{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {1, 1, 0.5f, 1}, 0});
    d3.SetStreamSource(vb, sizeof(VertexXyzTex));
    EXPECT_FALSE(d3.DrawPrimitive(PrimitiveType::TriangleList, 1, 2));  // past the buffer's end

    dev.Clear(0xFF000000u);
    d3.ClearTarget(0xFF000040u);
    ASSERT_TRUE(dev.BeginScene());
    ASSERT_TRUE(d3.DrawPrimitive(PrimitiveType::TriangleList, 0, 2));
    dev.EndScene();
    // Texture times the emissive colour, added to the background; the screen's top shows v = 0.
    EXPECT_EQ(gl.Pixel(10, 10), 0xFF000040u);
    EXPECT_EQ(gl.Pixel(159, 240), 0xFF000040u);
    EXPECT_TRUE(Near(gl.Pixel(320, 150), 0xFFFF0040u)) << std::hex << gl.Pixel(320, 150);
    EXPECT_TRUE(Near(gl.Pixel(320, 330), 0xFF00FF40u)) << std::hex << gl.Pixel(320, 330);
    EXPECT_TRUE(Near(gl.Pixel(161, 121), 0xFFFF0040u));
    EXPECT_TRUE(Near(gl.Pixel(478, 358), 0xFF00FF40u));
    EXPECT_EQ(gl.Pixel(480, 240), 0xFF000040u);
    EXPECT_EQ(gl.Pixel(320, 400), 0xFF000040u);
    EXPECT_EQ(gl.Pixel(320, 79), 0xFF000040u);

    // The texture transform: v scaled by 2 repeats the two texels in each half; without
    // lighting the colour is white.
    dev.SetSamplerState(0, SamplerState::AddressV, TextureAddress::Wrap);
    dev.SetRenderState(RenderState::AlphaBlendEnable, 0);
    dev.SetRenderState(RenderState::Lighting, 0);
    d3.SetTransform(TransformType::Texture0, MatrixScaling(1, 2, 1));
    d3.SetTextureTransformFlags(TextureTransformFlags::Count2);
    d3.ClearTarget(0xFF000000u);
    ASSERT_TRUE(dev.BeginScene());
    ASSERT_TRUE(d3.DrawPrimitive(PrimitiveType::TriangleList, 0, 2));
    dev.EndScene();
    EXPECT_EQ(gl.Pixel(320, 125), 0xFFFF0000u);
    EXPECT_EQ(gl.Pixel(320, 235), 0xFF00FF00u);
    EXPECT_EQ(gl.Pixel(320, 245), 0xFFFF0000u);
    EXPECT_EQ(gl.Pixel(320, 355), 0xFF00FF00u);

    // Counter-clockwise on the screen: culled like 2-D triangles.
    VertexXyzTex* v = static_cast<VertexXyzTex*>(vb->Lock());
    std::swap(v[1], v[2]);
    std::swap(v[4], v[5]);
    vb->Unlock();
    d3.ClearTarget(0xFF000000u);
    ASSERT_TRUE(dev.BeginScene());
    ASSERT_TRUE(d3.DrawPrimitive(PrimitiveType::TriangleList, 0, 2));
    dev.EndScene();
    EXPECT_EQ(gl.Pixel(320, 240), 0xFF000000u);
    dev.SetRenderState(RenderState::CullMode, CullMode::None);
    ASSERT_TRUE(dev.BeginScene());
    ASSERT_TRUE(d3.DrawPrimitive(PrimitiveType::TriangleList, 0, 2));
    dev.EndScene();
    EXPECT_NE(gl.Pixel(320, 240), 0xFF000000u);

    dev.SetTexture(0, nullptr);
    vb->Release();
}
