#pragma once
// The drawing device: a small Direct3D-9-like device over OpenGL 3.3 core.
//
// Every frame is drawn into one offscreen target (colour A8R8G8B8, depth 24, stencil 8) of the
// logical screen size; the window shows it scaled (Platform::Window::Present). Rows of the target
// are kept top-down: pixel (x, y) of the logical screen is pixel (x, y) of the target.
//
// Vertices are pre-transformed screen-space vertices held in memory:
//   VertexTex   (format FVF_XYZRHW_DIFFUSE_TEX1 = 0x144, 28 bytes): x, y, z, rhw, diffuse ARGB, u, v
//   VertexColor (format FVF_XYZRHW_DIFFUSE      = 0x044, 20 bytes): x, y, z, rhw, diffuse ARGB
// Pixel centres sit at integer coordinates, as they did on Direct3D 9: a quad whose corners are
// at (10 - 0.5, 20 - 0.5) and (30 - 0.5, 30 - 0.5) covers exactly the pixels 10..29 x 20..29.
// z is the depth (0 near .. 1 far); rhw is ignored.
//
// States follow Direct3D 9's meaning:
//   culling       CullMode::CCW removes triangles that are counter-clockwise on the screen
//   alpha test    the fragment's alpha (0..255) compared with AlphaRef by AlphaFunc; failures are
//                 discarded
//   blending      SrcBlend / DestBlend, the same factors for colour and alpha
//   depth         ZEnable (test with ZFunc), ZWriteEnable
//   stage 0       ColorOp/AlphaOp with Arg1/Arg2 (Texture, Diffuse); with no texture bound the
//                 texture reads as opaque white, so a primitive shows its vertex colours
//   sampler 0     AddressU/V (Wrap, Mirror, Clamp, Border with BorderColor), Min/Mag filter
//                 (Point, Linear); no mip levels exist
// The defaults are Direct3D 9's: depth test on (LessEqual) with writes, culling CCW, no blending,
// no alpha test, colour = texture x diffuse, alpha = texture, wrap addressing, point filters.
//
// The GL context must be current on the calling thread for every call that touches GL (all but
// the texture's CPU side). Errors creating GL objects are reported by Init's result.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

constexpr uint32_t FVF_XYZRHW = 0x004;
constexpr uint32_t FVF_DIFFUSE = 0x040;
constexpr uint32_t FVF_TEX1 = 0x100;
constexpr uint32_t FVF_XYZRHW_DIFFUSE = FVF_XYZRHW | FVF_DIFFUSE;                  // 0x044
constexpr uint32_t FVF_XYZRHW_DIFFUSE_TEX1 = FVF_XYZRHW | FVF_DIFFUSE | FVF_TEX1;  // 0x144

struct VertexTex {
    float x, y, z, rhw;
    uint32_t diffuse;  // 0xAARRGGBB
    float u, v;
};
static_assert(sizeof(VertexTex) == 28);

struct VertexColor {
    float x, y, z, rhw;
    uint32_t diffuse;  // 0xAARRGGBB
};
static_assert(sizeof(VertexColor) == 20);

enum class PrimitiveType { LineList = 2, TriangleList = 4 };

enum class RenderState {
    ZEnable,           // bool
    ZWriteEnable,      // bool
    ZFunc,             // CmpFunc
    AlphaBlendEnable,  // bool
    SrcBlend,          // Blend
    DestBlend,         // Blend
    AlphaTestEnable,   // bool
    AlphaRef,          // 0..255
    AlphaFunc,         // CmpFunc
    CullMode,          // CullMode
    Lighting,          // bool, no effect on pre-transformed vertices
    DitherEnable,      // bool, no effect
    SpecularEnable,    // bool, no effect
    Count
};

enum class TextureStageState { ColorOp, ColorArg1, ColorArg2, AlphaOp, AlphaArg1, AlphaArg2, Count };

enum class SamplerState { AddressU, AddressV, BorderColor, MinFilter, MagFilter, MipFilter, Count };

// Values (the numbers are Direct3D 9's, so stored values read the same).
namespace CmpFunc {
enum : uint32_t { Never = 1, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
}
namespace Blend {
enum : uint32_t {
    Zero = 1,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColor,
    InvDestColor
};
}
namespace CullMode {
enum : uint32_t { None = 1, CW = 2, CCW = 3 };
}
namespace TextureOp {
enum : uint32_t { Disable = 1, SelectArg1 = 2, SelectArg2 = 3, Modulate = 4 };
}
namespace TextureArg {
enum : uint32_t { Diffuse = 0, Current = 1, Texture = 2 };
}
namespace TextureAddress {
enum : uint32_t { Wrap = 1, Mirror = 2, Clamp = 3, Border = 4 };
}
namespace TextureFilter {
enum : uint32_t { None = 0, Point = 1, Linear = 2 };
}

// A texture of one level in A8R8G8B8 (0xAARRGGBB per pixel), with a CPU copy that survives
// everything: LockRect gives that copy, UnlockRect marks it for upload; the GL texture is made
// and refreshed when the texture is next drawn with. The CPU side works without a GL context.
class Texture {
public:
    Texture(int width, int height);  // pixels start as 0 (transparent black)
    // Takes the pixels (row-major, width x height; another count gives the first constructor's
    // transparent black).
    Texture(int width, int height, std::vector<uint32_t>&& pixels);
    ~Texture();  // frees the GL texture (needs the context when one was made)
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Level-0 size.
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    struct LockedRect {
        int Pitch;    // bytes per row (width * 4)
        void* pBits;  // row 0 first, each row left to right
    };
    LockedRect LockRect();
    void UnlockRect();

    // The CPU copy, row-major, width x height.
    uint32_t* Pixels() { return m_Pixels.data(); }
    const uint32_t* Pixels() const { return m_Pixels.data(); }

    // Direct3D-style release: deletes the texture.
    void Release() { delete this; }

    // The GL texture name, uploading the CPU copy first when it changed (device use).
    unsigned int Bind();
    // The smallest non-zero alpha of the texels as last uploaded (256 when all are 0).
    int MinVisibleAlpha() const { return m_MinVisibleAlpha; }
    // Whether every texel was opaque, or either opaque or fully transparent, at the last upload.
    bool IsOpaque() const { return m_Opaque; }
    bool HasBinaryAlpha() const { return m_BinaryAlpha; }

private:
    int m_Width;
    int m_Height;
    std::vector<uint32_t> m_Pixels;
    void UpdateMinVisibleAlpha();

    unsigned int m_Gl = 0;
    bool m_Dirty = true;
    int m_MinVisibleAlpha = 256;
    bool m_Opaque = false;
    bool m_BinaryAlpha = false;
};

class Device {
public:
    Device();
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Makes the shaders, vertex streams and the offscreen target of width x height. The GL 3.3
    // context must be current. Returns false with a message in *error on failure.
    bool Init(int width, int height, std::string* error);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    // Clears the whole target (colour, depth, stencil) regardless of the masks and states.
    void Clear(uint32_t color, float z = 1.0f, uint32_t stencil = 0);
    // Draws go into the target between BeginScene and EndScene. BeginScene fails inside a scene.
    bool BeginScene();
    void EndScene();
    bool InScene() const { return m_InScene; }

    void SetRenderState(RenderState state, uint32_t value);
    uint32_t GetRenderState(RenderState state) const;
    // Only stage / sampler 0 exists; other stages are ignored.
    void SetTextureStageState(int stage, TextureStageState state, uint32_t value);
    uint32_t GetTextureStageState(int stage, TextureStageState state) const;
    void SetSamplerState(int sampler, SamplerState state, uint32_t value);
    uint32_t GetSamplerState(int sampler, SamplerState state) const;
    void SetTexture(int stage, Texture* texture);  // null: no texture
    Texture* GetTexture(int stage) const;

    // The vertex format of the next draws: FVF_XYZRHW_DIFFUSE_TEX1 or FVF_XYZRHW_DIFFUSE.
    void SetFVF(uint32_t fvf);
    uint32_t GetFVF() const { return m_States.fvf; }

    // Draws primitiveCount triangles (3 vertices each) or lines (2 each) from memory; stride is
    // the size of one vertex (28 or 20). Returns false for an unknown format or stride.
    bool DrawPrimitiveUP(PrimitiveType type, unsigned int primitiveCount, const void* vertices, unsigned int stride);

    // The specialised programs and the colour-only target are used only where they give exactly
    // the general program's pixels; turned off, every draw takes the general program and the full
    // target (on by default; checks compare the two).
    void SetSpecialisedPaths(bool on) { m_SpecialisedPaths = on; }

    // All states, for saving and restoring them around a piece of drawing of one's own.
    struct States {
        uint32_t render[static_cast<int>(RenderState::Count)];
        uint32_t stage[static_cast<int>(TextureStageState::Count)];
        uint32_t sampler[static_cast<int>(SamplerState::Count)];
        Texture* texture;
        uint32_t fvf;
    };
    States GetStates() const;
    void SetStates(const States& states);

    // Reads a rectangle of the target as 0xAARRGGBB, row by row from the top (w * h values).
    // The rectangle is clipped to the target; pixels outside it read as 0.
    std::vector<uint32_t> ReadPixels(int x, int y, int w, int h);

    // The GL framebuffer of the target and its colour texture (for presenting it).
    unsigned int GetTargetFramebuffer() const { return m_Fbo; }
    unsigned int GetTargetTexture() const { return m_ColorTex; }
    // The GL sampler that holds sampler 0's states (for the 3-D path).
    unsigned int GetSampler() const { return m_Sampler; }

private:
    void ApplyAll();
    void ApplyRender(RenderState state);
    void ApplySampler();

    int m_Width = 0, m_Height = 0;
    bool m_InScene = false;
    bool m_SpecialisedPaths = true;
    States m_States{};
    unsigned int m_Fbo = 0, m_ColorTex = 0, m_DepthRb = 0;
    bool UsesModulateProgram() const;
    enum class FragmentAlpha { Any, Opaque, Binary };
    bool PlainModulateSuffices(const VertexTex* vertices, size_t count, FragmentAlpha* kind, bool* white) const;
    bool RectanglesExact(const void* vertices, size_t count, bool texCoords, bool textured) const;

    unsigned int m_Program = 0, m_ModulateProgram = 0, m_PlainProgram = 0, m_BinaryAlphaProgram = 0,
                 m_PlainTextureProgram = 0, m_BinaryTextureProgram = 0, m_FboColorOnly = 0, m_Sampler = 0,
                 m_EdgeSampler = 0;
    unsigned int m_Vao[2] = {0, 0}, m_Vbo = 0;
    size_t m_VboBytes = 0;
    std::vector<int> m_ChunkFirst, m_ChunkCount;  // the pieces of one triangle list
    int m_uViewport = -1, m_uUseTex = -1, m_uOps = -1, m_uArgs = -1, m_uAlphaTest = -1, m_uTex = -1;
    int m_uAlphaRef = -1, m_uBorder = -1, m_uBorderColor = -1;
};

// The render state 2-D drawing runs in (Vok::Draw2D, the text overlay, the drawing tests):
// source-alpha blending, colour and alpha both texture x vertex colour, point sampling without
// mips, no depth test, no lighting, dither or specular. What differs between its users is set
// by the preset: the alpha test (alpha >= 8, or none), the culling and the texture addressing.
struct State2D {
    bool alphaTest = true;
    uint32_t cull = CullMode::CCW;
    uint32_t address = TextureAddress::Border;
};
void Set2DState(Device& device, const State2D& preset = State2D());

}  // namespace Platform
