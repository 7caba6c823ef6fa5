#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Device.h"
#include "support/GlContext.h"

using namespace Platform;

namespace {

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

// Each test draws on a real GL context of its own; without one it fails at once.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gl.Ok()); }

    TestSupport::GlContext gl;
};

TEST_F(DeviceTest, QuadCoversExactlyItsPixels) {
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

TEST_F(DeviceTest, CullsCounterClockwiseTrianglesOnly) {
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

TEST_F(DeviceTest, AlphaBelowEightIsDiscardedEightBlends) {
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

TEST_F(DeviceTest, DepthTestOnAndOff) {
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

TEST_F(DeviceTest, TextureModulatesPointSampledWithTransparentBorder) {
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

TEST(Texture, TakesPixelsOfItsSizeAndOtherwiseStartsTransparent) {
    std::vector<uint32_t> pixels = {1, 2, 3, 4, 5, 6};
    const uint32_t* given = pixels.data();
    Texture tex(3, 2, std::move(pixels));
    EXPECT_EQ(tex.GetWidth(), 3);
    EXPECT_EQ(tex.GetHeight(), 2);
    EXPECT_EQ(tex.Pixels(), given);  // taken over, not copied
    EXPECT_EQ(tex.LockRect().Pitch, 12);
    EXPECT_EQ(tex.Pixels()[5], 6u);

    Texture wrong(2, 2, std::vector<uint32_t>{1, 2, 3});
    ASSERT_EQ(wrong.GetWidth(), 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(wrong.Pixels()[i], 0u) << i;
}

TEST_F(DeviceTest, LinesAndStateRoundTrip) {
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

// The device's specialised programs, the colour-only target and the draws without blending must
// leave the target exactly as the general program does. Every state combination that 2-D drawing
// and the text overlay can set is drawn twice on the real context, once each way, and the
// targets (colour, and the depth buffer made visible afterwards) compared pixel for pixel.

constexpr int TARGET_W = 220, TARGET_H = 120;  // the target of the comparison

// A quad as 2-D drawing queues it: corners about a pivot turned by the angle, then -0.5; the
// triangles (TL, TR, BL) and (BL, TR, BR).
void TurnedQuad(Device& d, Texture* tex, float x, float y, float w, float h, float u0, float v0, float u1, float v1,
                uint32_t color, float z, float angle = 0.0f, float shift = 0.0f, uint32_t colorBR = 0) {
    const float px = x + w / 2, py = y + h / 2;
    float cx[4] = {x - px, x + w - px, x - px, x + w - px}, cy[4] = {y - py, y - py, y + h - py, y + h - py};
    if (angle != 0.0f) {
        const float s = std::sin(angle), c = std::cos(angle);
        for (int i = 0; i < 4; ++i) {
            const float a = cx[i], b = cy[i];
            cx[i] = a * c - b * s;
            cy[i] = a * s + b * c;
        }
    }
    const float u[4] = {u0, u1, u0, u1}, v[4] = {v0, v0, v1, v1};
    const int order[6] = {0, 1, 2, 2, 1, 3};
    VertexTex q[6];
    for (int i = 0; i < 6; ++i) {
        const int k = order[i];
        const uint32_t col = k == 3 && colorBR ? colorBR : color;
        q[i] = {px + cx[k] - 0.5f + shift, py + cy[k] - 0.5f + shift, z, 1.0f, col, u[k], v[k]};
    }
    d.SetFVF(FVF_XYZRHW_DIFFUSE_TEX1);
    d.SetTexture(0, tex);
    ASSERT_TRUE(d.DrawPrimitiveUP(PrimitiveType::TriangleList, 2, q, sizeof(VertexTex)));
}

void ColorQuad(Device& d, float x, float y, float w, float h, uint32_t color, float z) {
    const float l = x - 0.5f, t = y - 0.5f, r = x + w - 0.5f, b = y + h - 0.5f;
    const VertexColor q[6] = {{l, t, z, 1, color}, {r, t, z, 1, color}, {l, b, z, 1, color},
                              {l, b, z, 1, color}, {r, t, z, 1, color}, {r, b, z, 1, color}};
    d.SetFVF(FVF_XYZRHW_DIFFUSE);
    d.SetTexture(0, nullptr);
    ASSERT_TRUE(d.DrawPrimitiveUP(PrimitiveType::TriangleList, 2, q, sizeof(VertexColor)));
}

enum class Alpha { Opaque, Binary, Graded, Zero };

std::unique_ptr<Texture> MakeTexture(int w, int h, Alpha kind) {
    auto t = std::make_unique<Texture>(w, h);
    Texture::LockedRect lr = t->LockRect();
    auto* p = static_cast<uint32_t*>(lr.pBits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t rgb = (static_cast<uint32_t>(x * 37 + y * 11) & 0xFF) << 16 |
                                 (static_cast<uint32_t>(y * 53 + 7) & 0xFF) << 8 |
                                 (static_cast<uint32_t>(x * y * 5 + 90) & 0xFF);
            uint32_t a = 0xFF;
            if (kind == Alpha::Binary) a = (x + y) % 3 == 0 ? 0 : 0xFF;
            if (kind == Alpha::Graded) a = static_cast<uint32_t>((x * w + y) * 7) % 256;  // includes 0 and 1..7
            if (kind == Alpha::Zero) a = 0;
            p[y * w + x] = a << 24 | rgb;
        }
    t->UnlockRect();
    return t;
}

struct Combo {
    uint32_t blend;      // 0 off, else (src << 8 | dest)
    uint32_t alphaFunc;  // 0: alpha test off
    uint32_t alphaRef;
    int depth;  // 0 off, 1 LessEqual with writes, 2 LessEqual without writes, 3 Always with writes
    uint32_t addressU, addressV, border;
};

std::string Describe(const Combo& c) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "blend %04X alpha test %u ref %u depth %d address %u/%u border %08X", c.blend,
                  c.alphaFunc, c.alphaRef, c.depth, c.addressU, c.addressV, c.border);
    return buf;
}

// Draws the scene of one combination and returns the target, then the depth buffer made visible
// by probe quads drawn at several depths with the depth test on.
struct SceneTextures {
    std::unique_ptr<Texture> opaque = MakeTexture(16, 16, Alpha::Opaque), binary = MakeTexture(16, 16, Alpha::Binary),
                             graded = MakeTexture(16, 16, Alpha::Graded), zero = MakeTexture(16, 16, Alpha::Zero),
                             odd = MakeTexture(12, 10, Alpha::Opaque), changing;
};

std::vector<uint32_t> DrawScene(Device& d, SceneTextures& tx, const Combo& c, bool specialised) {
    tx.changing = MakeTexture(16, 16, Alpha::Opaque);
    Texture *opaque = tx.opaque.get(), *binary = tx.binary.get(), *graded = tx.graded.get(), *zero = tx.zero.get(),
            *odd = tx.odd.get(), *changing = tx.changing.get();

    d.SetSpecialisedPaths(specialised);
    d.Clear(0x80336699, 0.5f);
    d.BeginScene();
    // A background of several colours, alphas and depths, drawn the same way in both runs.
    Set2DState(d);
    d.SetRenderState(RenderState::ZEnable, 1);
    d.SetRenderState(RenderState::ZWriteEnable, 1);
    d.SetRenderState(RenderState::ZFunc, CmpFunc::Always);
    d.SetRenderState(RenderState::AlphaBlendEnable, 0);
    d.SetRenderState(RenderState::AlphaTestEnable, 0);
    d.SetRenderState(RenderState::CullMode, CullMode::None);
    ColorQuad(d, 0, 0, TARGET_W / 2, TARGET_H / 2, 0xFFC02010, 0.3f);
    ColorQuad(d, TARGET_W / 2, TARGET_H / 2, TARGET_W / 2, TARGET_H / 2, 0x20F0F0F0, 0.8f);
    ColorQuad(d, TARGET_W / 4, TARGET_H / 4, TARGET_W / 2, TARGET_H / 2, 0xA0108040, 0.6f);

    // The combination.
    d.SetRenderState(RenderState::AlphaBlendEnable, c.blend != 0);
    if (c.blend) {
        d.SetRenderState(RenderState::SrcBlend, c.blend >> 8);
        d.SetRenderState(RenderState::DestBlend, c.blend & 0xFF);
    }
    d.SetRenderState(RenderState::AlphaTestEnable, c.alphaFunc != 0);
    if (c.alphaFunc) {
        d.SetRenderState(RenderState::AlphaFunc, c.alphaFunc);
        d.SetRenderState(RenderState::AlphaRef, c.alphaRef);
    }
    d.SetRenderState(RenderState::ZEnable, c.depth != 0);
    d.SetRenderState(RenderState::ZWriteEnable, c.depth == 1 || c.depth == 3);
    d.SetRenderState(RenderState::ZFunc, c.depth == 3 ? CmpFunc::Always : CmpFunc::LessEqual);
    d.SetRenderState(RenderState::CullMode, CullMode::CCW);
    d.SetSamplerState(0, SamplerState::AddressU, c.addressU);
    d.SetSamplerState(0, SamplerState::AddressV, c.addressV);
    d.SetSamplerState(0, SamplerState::BorderColor, c.border);
    d.SetSamplerState(0, SamplerState::MinFilter, TextureFilter::Point);
    d.SetSamplerState(0, SamplerState::MagFilter, TextureFilter::Point);

    // One row per vertex colour: opaque white, opaque tint, half, nearly and fully transparent,
    // and one corner fainter than the rest.
    const uint32_t colors[] = {0xFFFFFFFF, 0xFF80C040, 0x80FFFFFF, 0x07FFFFFF, 0x00FFFFFF, 0xFFFFFFFF};
    Texture* textures[] = {opaque, binary, graded, zero};
    for (int row = 0; row < 6; ++row) {
        const float y = 2.0f + row * 19.0f;
        const uint32_t br = row == 5 ? 0x60FFFFFF : 0;
        const float z = row % 2 ? 0.2f : 0.7f;
        for (int i = 0; i < 4; ++i) {
            const float x = 2.0f + i * 19.0f;
            TurnedQuad(d, textures[i], x, y, 16, 16, 0, 0, 1, 1, colors[row], z, 0.0f, 0.0f, br);
        }
        // Mirrored, beyond the texture (border or edge shows), scaled, turned, off the half pixel.
        TurnedQuad(d, graded, 78, y, 16, 16, 1, 0, 0, 1, colors[row], z, 0.0f, 0.0f, br);
        TurnedQuad(d, binary, 97, y, 12, 12, -0.25f, 0.5f, 1.25f, 1.5f, colors[row], z, 0.0f, 0.0f, br);
        TurnedQuad(d, opaque, 112, y, 16, 16, 0.25f, 0.25f, 0.75f, 0.75f, colors[row], z, 0.0f, 0.0f, br);
        TurnedQuad(d, odd, 130, y, 12, 10, 0, 0, 1, 1, colors[row], z, 1.5707964f, 0.0f, br);
        TurnedQuad(d, binary, 146, y, 12, 12, 0, 0, 1, 1, colors[row], z, 0.5f, 0.0f, br);
        TurnedQuad(d, opaque, 140, y + 6, 8, 8, 0, 0, 1, 1, colors[row], z, 0.0f, 0.25f, br);
        TurnedQuad(d, graded, 161, y, 12, 12, 1, 0, 0, 1, colors[row], z, 0.0f, 0.5f, br);
        TurnedQuad(d, opaque, 176, y, 12, 12, 0, 0, 1, 1, colors[row], z, 0.0f, 0.5f, br);
        TurnedQuad(d, opaque, 191, y, 12, 12, 0.5f, 0, 1.5f, 1, colors[row], z, 0.0f, 0.0f, br);
        TurnedQuad(d, binary, 206, y, 12, 12, 0, 0.5f, 1, 1.5f, colors[row], z, 0.0f, 0.0f, br);
    }
    // A texture changed after its first draw: its new texels count for the second.
    TurnedQuad(d, changing, 2, 116, 16, 4, 0, 0, 1, 0.25f, 0xFFFFFFFF, 0.4f);
    {
        Texture::LockedRect lr = changing->LockRect();
        auto* p = static_cast<uint32_t*>(lr.pBits);
        for (int i = 0; i < 16 * 16; ++i) p[i] = (i % 5 == 0 ? 0x03u : i % 2 ? 0x00u : 0xC0u) << 24 | (p[i] & 0xFFFFFF);
        changing->UnlockRect();
    }
    TurnedQuad(d, changing, 10, 114, 16, 6, 0, 0, 1, 0.375f, 0xFFFFFFFF, 0.4f);
    d.EndScene();
    std::vector<uint32_t> out = d.ReadPixels(0, 0, TARGET_W, TARGET_H);

    // The depth buffer: bands of opaque colour drawn where the stored depth is at least theirs.
    d.SetSpecialisedPaths(false);
    d.BeginScene();
    d.SetRenderState(RenderState::AlphaBlendEnable, 0);
    d.SetRenderState(RenderState::AlphaTestEnable, 0);
    d.SetRenderState(RenderState::ZEnable, 1);
    d.SetRenderState(RenderState::ZWriteEnable, 0);
    d.SetRenderState(RenderState::ZFunc, CmpFunc::LessEqual);
    d.SetRenderState(RenderState::CullMode, CullMode::None);
    // Nearest first: each pixel ends in the colour of the farthest band not behind its depth.
    const float probes[] = {0.25f, 0.35f, 0.45f, 0.55f, 0.65f, 0.75f, 0.85f};
    for (int i = 0; i < 7; ++i)
        ColorQuad(d, 0, 0, TARGET_W, TARGET_H, 0xFF000000 | static_cast<uint32_t>(i * 36 + 20) << 8, probes[i]);
    d.EndScene();
    const std::vector<uint32_t> depth = d.ReadPixels(0, 0, TARGET_W, TARGET_H);
    out.insert(out.end(), depth.begin(), depth.end());
    d.SetSpecialisedPaths(true);
    return out;
}

TEST(DeviceSpecialisedPaths, GiveTheGeneralProgramsPixels) {
    TestSupport::GlContext gl(TARGET_W, TARGET_H);
    REQUIRE_GL(gl);
    Device& d = gl.Device();
    SceneTextures textures;
    const uint32_t blends[] = {0,
                               Blend::SrcAlpha << 8 | Blend::InvSrcAlpha,
                               Blend::SrcAlpha << 8 | Blend::One,
                               Blend::One << 8 | Blend::Zero,
                               Blend::One << 8 | Blend::InvSrcAlpha,
                               Blend::DestAlpha << 8 | Blend::InvSrcAlpha};
    const uint32_t tests[][2] = {{0, 0},
                                 {CmpFunc::GreaterEqual, 8},
                                 {CmpFunc::Greater, 0},
                                 {CmpFunc::GreaterEqual, 0},
                                 {CmpFunc::Greater, 254},
                                 {CmpFunc::GreaterEqual, 255},
                                 {CmpFunc::Less, 128}};
    const uint32_t addresses[][3] = {{TextureAddress::Border, TextureAddress::Border, 0},
                                     {TextureAddress::Border, TextureAddress::Border, 0x80FF2040},
                                     {TextureAddress::Clamp, TextureAddress::Clamp, 0},
                                     {TextureAddress::Border, TextureAddress::Clamp, 0xFF00FF00}};
    int failures = 0;
    for (uint32_t blend : blends)
        for (const auto& test : tests)
            for (int depth = 0; depth < 4; ++depth)
                for (const auto& address : addresses) {
                    const Combo c{blend, test[0], test[1], depth, address[0], address[1], address[2]};
                    const std::vector<uint32_t> general = DrawScene(d, textures, c, false);
                    const std::vector<uint32_t> fast = DrawScene(d, textures, c, true);
                    for (size_t i = 0; i < fast.size(); ++i) {
                        if (fast[i] == general[i]) continue;
                        ADD_FAILURE() << Describe(c) << (i >= TARGET_W * TARGET_H ? ": depth at (" : ": pixel (")
                                      << i % TARGET_W << ", " << i / TARGET_W % TARGET_H << ") is " << std::hex
                                      << fast[i] << ", the general program gives " << general[i];
                        break;
                    }
                    if (HasFailure() && ++failures > 10) return;
                }
}

// Long lists of quads as 2-D drawing queues them, longer than the pieces the device hands them on
// in: one texel per pixel (plain, mirrored, beyond the texture, on a texture whose coordinates
// are not exact in binary), some across the edges of the target, some far beyond it and some
// crossing it from far outside, some facing away; alone, and mixed with quads that break the rule
// (scaled, another colour at the bottom, edges through pixel centres). The target's pixels are
// those of the general program.
std::vector<uint32_t> DrawLongLists(Device& d, SceneTextures& tx, uint32_t blend, bool alphaTest, uint32_t address,
                                    bool specialised) {
    d.SetSpecialisedPaths(specialised);
    d.Clear(0x80336699, 0.5f);
    d.BeginScene();
    Set2DState(d, State2D{alphaTest, CullMode::CCW, address});
    d.SetRenderState(RenderState::AlphaBlendEnable, blend != 0);
    if (blend) {
        d.SetRenderState(RenderState::SrcBlend, blend >> 8);
        d.SetRenderState(RenderState::DestBlend, blend & 0xFF);
    }
    d.SetSamplerState(0, SamplerState::BorderColor, 0x80FF2040);
    const uint32_t colors[] = {0xFFFFFFFF, 0xFF80C040, 0x80FFFFFF, 0xC0204080};
    unsigned seed = 7;
    auto next = [&](int n) {
        seed = seed * 214013u + 2531011u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    Texture* textures[] = {tx.graded.get(), tx.odd.get(), tx.binary.get()};
    for (int list = 0; list < 6; ++list) {
        Texture* tex = textures[list % 3];
        const bool textured = list < 4;
        const int tw = tex->GetWidth(), th = tex->GetHeight();
        std::vector<VertexTex> vt;
        std::vector<VertexColor> vc;
        for (int q = 0; q < 1500; ++q) {
            float x = static_cast<float>(next(TARGET_W + 60) - 40), y = static_cast<float>(next(TARGET_H + 60) - 40);
            float w = static_cast<float>(1 + next(24)), h = static_cast<float>(1 + next(24));
            if (q % 97 == 5) x = -3000.0f - static_cast<float>(next(50));                // far to the left
            if (q % 89 == 7) y = 2500.0f + static_cast<float>(next(50));                 // far below
            if (q % 101 == 9) x = -1500.0f, w = 3000.0f + static_cast<float>(next(40));  // across, from far out
            float u0 = static_cast<float>(next(tw + 8) - 4), v0 = static_cast<float>(next(th + 8) - 4);
            float u1 = u0 + w, v1 = v0 + h;
            if (q % 3 == 1) std::swap(u0, u1);  // mirrored
            if (q % 5 == 2) std::swap(v0, v1);
            u0 /= static_cast<float>(tw), u1 /= static_cast<float>(tw), v0 /= static_cast<float>(th),
                v1 /= static_cast<float>(th);
            const uint32_t color = colors[next(4)];
            uint32_t bottom = color;
            if (list % 2 && q % 50 == 0) {  // quads against the rule
                if (textured) u1 = u0 + (u1 - u0) * 4.0f / 3.0f, v1 = v0 + (v1 - v0) * 2.0f;
                else bottom = 0xFF102030 + static_cast<uint32_t>(q);
            }
            if (list % 2 && q % 25 == 0) x += 0.5f, y += 0.5f;  // edges through pixel centres
            const float l = x - 0.5f, t = y - 0.5f, r = x + w - 0.5f, b = y + h - 0.5f;
            const float px[4] = {l, r, l, r}, py[4] = {t, t, b, b}, pu[4] = {u0, u1, u0, u1}, pv[4] = {v0, v0, v1, v1};
            const int clockwise[6] = {0, 1, 2, 2, 1, 3}, away[6] = {0, 2, 1, 2, 3, 1};
            for (int k : q % 13 == 3 ? away : clockwise) {
                const uint32_t col = k >= 2 ? bottom : color;
                vt.push_back({px[k], py[k], 0.5f, 1.0f, col, pu[k], pv[k]});
                vc.push_back({px[k], py[k], 0.5f, 1.0f, col});
            }
        }
        if (textured) {
            d.SetFVF(FVF_XYZRHW_DIFFUSE_TEX1);
            d.SetTexture(0, tex);
            EXPECT_TRUE(d.DrawPrimitiveUP(PrimitiveType::TriangleList, static_cast<unsigned>(vt.size() / 3), vt.data(),
                                          sizeof(VertexTex)));
        } else {
            d.SetFVF(FVF_XYZRHW_DIFFUSE);
            d.SetTexture(0, nullptr);
            EXPECT_TRUE(d.DrawPrimitiveUP(PrimitiveType::TriangleList, static_cast<unsigned>(vc.size() / 3), vc.data(),
                                          sizeof(VertexColor)));
        }
    }
    d.EndScene();
    std::vector<uint32_t> out = d.ReadPixels(0, 0, TARGET_W, TARGET_H);
    d.SetSpecialisedPaths(true);
    return out;
}

TEST(DeviceSpecialisedPaths, LongListsOfQuadsGiveTheGeneralProgramsPixels) {
    TestSupport::GlContext gl(TARGET_W, TARGET_H);
    REQUIRE_GL(gl);
    Device& d = gl.Device();
    SceneTextures textures;
    for (uint32_t blend : {0u, Blend::SrcAlpha << 8 | Blend::InvSrcAlpha, Blend::One << 8 | Blend::InvSrcAlpha})
        for (bool alphaTest : {false, true})
            for (uint32_t address : {TextureAddress::Border, TextureAddress::Clamp, TextureAddress::Wrap}) {
                const std::vector<uint32_t> general = DrawLongLists(d, textures, blend, alphaTest, address, false);
                const std::vector<uint32_t> fast = DrawLongLists(d, textures, blend, alphaTest, address, true);
                size_t differ = 0, first = 0;
                for (size_t i = 0; i < fast.size(); ++i)
                    if (fast[i] != general[i] && !differ++) first = i;
                EXPECT_EQ(differ, 0u) << "blend " << std::hex << blend << " alpha test " << alphaTest << " address "
                                      << address << ": pixel (" << std::dec << first % TARGET_W << ", "
                                      << first / TARGET_W << ") is " << std::hex << fast[first]
                                      << ", the general program gives " << general[first];
            }
}

// One frame that mixes drawing with the depth test and lists drawn without it that may go to
// the colour-only target: triangles on whole pixels that make no rectangle (slanted edges through
// pixel centres, thin and empty ones), quads turned by a half and three quarters of a turn, empty
// quads, one texel per pixel a little off (still within a texel's middle) or read right at texel
// edges, in tinted and translucent colours; then the depth test again over all of it. The target
// and its depth buffer are those of the general program.
std::vector<uint32_t> DrawMixedFrame(Device& d, SceneTextures& tx, uint32_t blend, uint32_t address, bool specialised) {
    d.SetSpecialisedPaths(specialised);
    d.Clear(0x80336699, 0.5f);
    d.BeginScene();
    Set2DState(d, State2D{false, CullMode::None, address});
    d.SetRenderState(RenderState::AlphaBlendEnable, blend != 0);
    if (blend) {
        d.SetRenderState(RenderState::SrcBlend, blend >> 8);
        d.SetRenderState(RenderState::DestBlend, blend & 0xFF);
    }
    auto depthOn = [&](bool on) {
        d.SetRenderState(RenderState::ZEnable, on);
        d.SetRenderState(RenderState::ZWriteEnable, on);
        d.SetRenderState(RenderState::ZFunc, CmpFunc::LessEqual);
    };
    depthOn(true);
    ColorQuad(d, 10, 10, 120, 60, 0xFFC02010, 0.3f);
    ColorQuad(d, 60, 40, 150, 70, 0xA0108040, 0.6f);
    depthOn(false);
    const uint32_t colors[] = {0xFFFFFFFF, 0xFF80C040, 0x80FFFFFF, 0xC0204080};
    unsigned seed = 11;
    auto next = [&](int n) {
        seed = seed * 214013u + 2531011u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    Texture* textures[] = {tx.graded.get(), tx.odd.get(), tx.binary.get(), tx.opaque.get()};
    // Lists 0 to 3 hold one kind each, 4 all of them mixed with quads read at texel edges, 5 quads
    // that can go to the colour-only target, some a little off.
    for (int list = 0; list < 6; ++list) {
        Texture* tex = textures[list % 4];
        const float tw = static_cast<float>(tex->GetWidth()), th = static_cast<float>(tex->GetHeight());
        std::vector<VertexTex> vt;
        auto vertex = [&](float x, float y, float u, float v, uint32_t c) {
            vt.push_back({x - 0.5f, y - 0.5f, 0.5f, 1.0f, c, u / tw, v / th});
        };
        for (int q = 0; q < 400; ++q) {
            const uint32_t c = colors[next(4)];
            const float x = static_cast<float>(next(TARGET_W + 20) - 10),
                        y = static_cast<float>(next(TARGET_H + 20) - 10);
            const float w = static_cast<float>(next(20)), h = static_cast<float>(next(20));
            const float cu = static_cast<float>(next(40) - 20), cv = static_cast<float>(next(40) - 20);
            float du = 0.0f, dv = 0.0f;
            if (list >= 4 && q % 7 == 1) du = 3e-4f, dv = -3e-4f;  // a little off
            if (list == 4 && q % 11 == 2) du = 0.5f;               // at texel edges
            const int kind = list < 4 ? list : list == 4 ? q % 4 : q % 2 ? 1 : 4 + q % 4 / 2;
            switch (kind) {
                case 0: {  // one triangle, slanted edges
                    const float x2 = x + static_cast<float>(next(30) - 15), y2 = y + h + 1;
                    vertex(x, y, x + cu + du, y + cv + dv, c);
                    vertex(x + w, y + 1, x + w + cu + du, y + 1 + cv + dv, c);
                    vertex(x2, y2, x2 + cu + du, y2 + cv + dv, c);
                    break;
                }
                case 1: {  // half a turn: both axes mirrored
                    vertex(x + w, y + h, cu + du, cv + dv, c);
                    vertex(x, y + h, cu + w + du, cv + dv, c);
                    vertex(x + w, y, cu + du, cv + h + dv, c);
                    vertex(x + w, y, cu + du, cv + h + dv, c);
                    vertex(x, y + h, cu + w + du, cv + dv, c);
                    vertex(x, y, cu + w + du, cv + h + dv, c);
                    break;
                }
                case 2: {  // three quarters of a turn: u runs down the screen
                    vertex(x, y + w, cu, cv, c);
                    vertex(x, y, cu + w, cv, c);
                    vertex(x + h, y + w, cu, cv + h, c);
                    vertex(x + h, y + w, cu, cv + h, c);
                    vertex(x, y, cu + w, cv, c);
                    vertex(x + h, y, cu + w, cv + h, c);
                    break;
                }
                case 4:    // plain, the second triangle (c, b, d)
                case 5: {  // or (b, d, c)
                    const float u0 = x + cu + du, v0 = y + cv + dv;
                    vertex(x, y, u0, v0, c);
                    vertex(x + w, y, u0 + w, v0, c);
                    vertex(x, y + h, u0, v0 + h, c);
                    if (kind == 4) {
                        vertex(x, y + h, u0, v0 + h, c);
                        vertex(x + w, y, u0 + w, v0, c);
                        vertex(x + w, y + h, u0 + w, v0 + h, c);
                    } else {
                        vertex(x + w, y, u0 + w, v0, c);
                        vertex(x + w, y + h, u0 + w, v0 + h, c);
                        vertex(x, y + h, u0, v0 + h, c);
                    }
                    break;
                }
                default: {  // empty or thin: no width, one pixel, or all corners on one line
                    vertex(x, y, x + cu, y + cv, c);
                    vertex(x, y + h, x + cu, y + h + cv, c);
                    vertex(x + (q % 8 == 3 ? 1.0f : 0.0f), y, x + cu + (q % 8 == 3 ? 1.0f : 0.0f), y + cv, c);
                    vertex(x, y, x + cu, y + cv, c);
                    vertex(x + 3, y + 3, x + cu + 3, y + cv + 3, c);
                    vertex(x + 6, y + 6, x + cu + 6, y + cv + 6, c);
                    break;
                }
            }
        }
        d.SetFVF(FVF_XYZRHW_DIFFUSE_TEX1);
        d.SetTexture(0, tex);
        EXPECT_TRUE(d.DrawPrimitiveUP(PrimitiveType::TriangleList, static_cast<unsigned>(vt.size() / 3), vt.data(),
                                      sizeof(VertexTex)));
        if (list == 1) {  // the depth test in the middle of the frame
            depthOn(true);
            ColorQuad(d, 30, 20, 80, 80, 0xFF2040C0, 0.45f);
            depthOn(false);
        }
    }
    depthOn(true);
    d.SetRenderState(RenderState::ZWriteEnable, 0);
    ColorQuad(d, 0, 30, TARGET_W, 20, 0xFF10E010, 0.5f);  // shows where the stored depth is not nearer
    d.EndScene();
    std::vector<uint32_t> out = d.ReadPixels(0, 0, TARGET_W, TARGET_H);
    d.SetSpecialisedPaths(false);
    d.BeginScene();
    d.SetRenderState(RenderState::AlphaBlendEnable, 0);
    d.SetRenderState(RenderState::ZEnable, 1);
    d.SetRenderState(RenderState::ZWriteEnable, 0);
    d.SetRenderState(RenderState::ZFunc, CmpFunc::LessEqual);
    const float probes[] = {0.25f, 0.35f, 0.45f, 0.55f, 0.65f, 0.75f};
    for (int i = 0; i < 6; ++i)
        ColorQuad(d, 0, 0, TARGET_W, TARGET_H, 0xFF000000 | static_cast<uint32_t>(i * 40 + 20) << 8, probes[i]);
    d.EndScene();
    const std::vector<uint32_t> depth = d.ReadPixels(0, 0, TARGET_W, TARGET_H);
    out.insert(out.end(), depth.begin(), depth.end());
    d.SetSpecialisedPaths(true);
    return out;
}

TEST(DeviceSpecialisedPaths, FramesMixingTheDepthTestAndExactListsGiveTheGeneralProgramsPixels) {
    TestSupport::GlContext gl(TARGET_W, TARGET_H);
    REQUIRE_GL(gl);
    Device& d = gl.Device();
    SceneTextures textures;
    for (uint32_t blend : {0u, Blend::SrcAlpha << 8 | Blend::InvSrcAlpha, Blend::One << 8 | Blend::InvSrcAlpha})
        for (uint32_t address : {TextureAddress::Border, TextureAddress::Clamp, TextureAddress::Wrap}) {
            const std::vector<uint32_t> general = DrawMixedFrame(d, textures, blend, address, false);
            const std::vector<uint32_t> fast = DrawMixedFrame(d, textures, blend, address, true);
            size_t differ = 0, first = 0;
            for (size_t i = 0; i < fast.size(); ++i)
                if (fast[i] != general[i] && !differ++) first = i;
            EXPECT_EQ(differ, 0u) << "blend " << std::hex << blend << " address " << address
                                  << (first >= TARGET_W * TARGET_H ? ": depth at (" : ": pixel (") << std::dec
                                  << first % TARGET_W << ", " << first / TARGET_W % TARGET_H << ") is " << std::hex
                                  << fast[first] << ", the general program gives " << general[first];
        }
}

}  // namespace
