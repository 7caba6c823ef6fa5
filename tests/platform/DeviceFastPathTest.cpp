// The device's specialised programs, the colour-only target and the draws without blending must
// leave the target exactly as the general program does. Every state combination that 2-D drawing
// and the text overlay can set is drawn twice on the real context, once each way, and the
// targets (colour, and the depth buffer made visible afterwards) compared pixel for pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "support/GlContext.h"

using namespace Platform;

namespace {

constexpr int kW = 220, kH = 120;

// A quad as 2-D drawing queues it: corners about a pivot turned by the angle, then -0.5; the
// triangles (TL, TR, BL) and (BL, TR, BR).
void TexQuad(Device& d, Texture* tex, float x, float y, float w, float h, float u0, float v0, float u1, float v1,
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
                                 (static_cast<uint32_t>(y * 53 + 7) & 0xFF) << 8 | (static_cast<uint32_t>(x * y * 5 + 90) & 0xFF);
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
    uint32_t blend;  // 0 off, else (src << 8 | dest)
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
std::vector<uint32_t> DrawScene(Device& d, const Combo& c, bool specialised) {
    static std::unique_ptr<Texture> opaque, binary, graded, zero, odd, changing;
    if (!opaque) {
        opaque = MakeTexture(16, 16, Alpha::Opaque);
        binary = MakeTexture(16, 16, Alpha::Binary);
        graded = MakeTexture(16, 16, Alpha::Graded);
        zero = MakeTexture(16, 16, Alpha::Zero);
        odd = MakeTexture(12, 10, Alpha::Opaque);
    }
    changing = MakeTexture(16, 16, Alpha::Opaque);

    d.SetSpecialisedPaths(specialised);
    d.Clear(0x80336699, 0.5f);
    d.BeginScene();
    // A background of several colours, alphas and depths, drawn the same way in both runs.
    d.SetTextureStageState(0, TextureStageState::ColorOp, TextureOp::Modulate);
    d.SetTextureStageState(0, TextureStageState::ColorArg1, TextureArg::Texture);
    d.SetTextureStageState(0, TextureStageState::ColorArg2, TextureArg::Diffuse);
    d.SetTextureStageState(0, TextureStageState::AlphaOp, TextureOp::Modulate);
    d.SetTextureStageState(0, TextureStageState::AlphaArg1, TextureArg::Texture);
    d.SetTextureStageState(0, TextureStageState::AlphaArg2, TextureArg::Diffuse);
    d.SetRenderState(RenderState::ZEnable, 1);
    d.SetRenderState(RenderState::ZWriteEnable, 1);
    d.SetRenderState(RenderState::ZFunc, CmpFunc::Always);
    d.SetRenderState(RenderState::AlphaBlendEnable, 0);
    d.SetRenderState(RenderState::AlphaTestEnable, 0);
    d.SetRenderState(RenderState::CullMode, CullMode::None);
    ColorQuad(d, 0, 0, kW / 2, kH / 2, 0xFFC02010, 0.3f);
    ColorQuad(d, kW / 2, kH / 2, kW / 2, kH / 2, 0x20F0F0F0, 0.8f);
    ColorQuad(d, kW / 4, kH / 4, kW / 2, kH / 2, 0xA0108040, 0.6f);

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
    Texture* textures[] = {opaque.get(), binary.get(), graded.get(), zero.get()};
    for (int row = 0; row < 6; ++row) {
        const float y = 2.0f + row * 19.0f;
        const uint32_t br = row == 5 ? 0x60FFFFFF : 0;
        const float z = row % 2 ? 0.2f : 0.7f;
        for (int i = 0; i < 4; ++i) {
            const float x = 2.0f + i * 19.0f;
            TexQuad(d, textures[i], x, y, 16, 16, 0, 0, 1, 1, colors[row], z, 0.0f, 0.0f, br);
        }
        // Mirrored, beyond the texture (border or edge shows), scaled, turned, off the half pixel.
        TexQuad(d, graded.get(), 78, y, 16, 16, 1, 0, 0, 1, colors[row], z, 0.0f, 0.0f, br);
        TexQuad(d, binary.get(), 97, y, 12, 12, -0.25f, 0.5f, 1.25f, 1.5f, colors[row], z, 0.0f, 0.0f, br);
        TexQuad(d, opaque.get(), 112, y, 16, 16, 0.25f, 0.25f, 0.75f, 0.75f, colors[row], z, 0.0f, 0.0f, br);
        TexQuad(d, odd.get(), 130, y, 12, 10, 0, 0, 1, 1, colors[row], z, 1.5707964f, 0.0f, br);
        TexQuad(d, binary.get(), 146, y, 12, 12, 0, 0, 1, 1, colors[row], z, 0.5f, 0.0f, br);
        TexQuad(d, opaque.get(), 140, y + 6, 8, 8, 0, 0, 1, 1, colors[row], z, 0.0f, 0.25f, br);
        TexQuad(d, graded.get(), 161, y, 12, 12, 1, 0, 0, 1, colors[row], z, 0.0f, 0.5f, br);
        TexQuad(d, opaque.get(), 176, y, 12, 12, 0, 0, 1, 1, colors[row], z, 0.0f, 0.5f, br);
        TexQuad(d, opaque.get(), 191, y, 12, 12, 0.5f, 0, 1.5f, 1, colors[row], z, 0.0f, 0.0f, br);
        TexQuad(d, binary.get(), 206, y, 12, 12, 0, 0.5f, 1, 1.5f, colors[row], z, 0.0f, 0.0f, br);
    }
    // A texture changed after its first draw: its new texels count for the second.
    TexQuad(d, changing.get(), 2, 116, 16, 4, 0, 0, 1, 0.25f, 0xFFFFFFFF, 0.4f);
    {
        Texture::LockedRect lr = changing->LockRect();
        auto* p = static_cast<uint32_t*>(lr.pBits);
        for (int i = 0; i < 16 * 16; ++i) p[i] = (i % 5 == 0 ? 0x03u : i % 2 ? 0x00u : 0xC0u) << 24 | (p[i] & 0xFFFFFF);
        changing->UnlockRect();
    }
    TexQuad(d, changing.get(), 10, 114, 16, 6, 0, 0, 1, 0.375f, 0xFFFFFFFF, 0.4f);
    d.EndScene();
    std::vector<uint32_t> out = d.ReadPixels(0, 0, kW, kH);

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
    for (int i = 0; i < 7; ++i) ColorQuad(d, 0, 0, kW, kH, 0xFF000000 | static_cast<uint32_t>(i * 36 + 20) << 8, probes[i]);
    d.EndScene();
    const std::vector<uint32_t> depth = d.ReadPixels(0, 0, kW, kH);
    out.insert(out.end(), depth.begin(), depth.end());
    d.SetSpecialisedPaths(true);
    return out;
}

TEST(DeviceSpecialisedPaths, GiveTheGeneralProgramsPixels) {
    TestSupport::GlContext gl(kW, kH);
    REQUIRE_GL(gl);
    Device& d = gl.Device();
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
                    const std::vector<uint32_t> general = DrawScene(d, c, false);
                    const std::vector<uint32_t> fast = DrawScene(d, c, true);
                    for (size_t i = 0; i < fast.size(); ++i) {
                        if (fast[i] == general[i]) continue;
                        ADD_FAILURE() << Describe(c) << (i >= kW * kH ? ": depth at (" : ": pixel (") << i % kW << ", " << i / kW % kH
                                      << ") is " << std::hex << fast[i] << ", the general program gives " << general[i];
                        break;
                    }
                    if (HasFailure() && ++failures > 10) return;
                }
}

}  // namespace
