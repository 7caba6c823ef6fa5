#pragma once
// The device's 3-D path, beside its 2-D drawing: vertex buffers of untransformed vertices, the
// world, view, projection and texture transforms, and a material, drawn into the device's
// target with the device's render, texture-stage and sampler states (blending, culling, depth,
// stage 0's colour and alpha operations, addressing and filters) and its texture of stage 0.
//
// Conventions are Direct3D 9's: matrices are row-major and multiply row vectors (v' = v * M),
// view and projection are left-handed with depth 0 (near) to 1 (far), and a triangle that is
// clockwise on the screen faces the viewer. Lighting with no lights: with the render state
// Lighting on, the vertex colour is the material's emissive colour (the ambient light is black)
// with the diffuse alpha; with it off, opaque white. Texture coordinates (u, v) are transformed
// as (u, v, 1, 0) * M when the texture transform takes two coordinates.
//
// The GL context must be current for every call but the matrix functions and the vertex
// buffers' CPU side.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Device.h"

namespace Platform {

constexpr uint32_t FVF_XYZ = 0x002;
constexpr uint32_t FVF_XYZ_TEX1 = FVF_XYZ | FVF_TEX1;  // 0x102

// One vertex of format FVF_XYZ_TEX1 (20 bytes).
struct VertexXyzTex {
    float x, y, z;
    float u, v;
};
static_assert(sizeof(VertexXyzTex) == 20);

struct Matrix {
    float m[4][4];
};

struct Vector3 {
    float x, y, z;
};

// The matrix functions of the 3-D path (left-handed, row vectors).
Matrix MatrixIdentity();
Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up);
Matrix MatrixPerspectiveOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar);
Matrix MatrixScaling(float x, float y, float z);
Matrix MatrixRotationZ(float angle);
// a * b: the transform of a, then that of b.
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);

struct ColorValue {
    float r, g, b, a;
};

struct Material {
    ColorValue diffuse, ambient, specular, emissive;
    float power;
};

enum class TransformType { World, View, Projection, Texture0, Count };

// How many texture coordinates the texture transform gives (0: no transform).
namespace TextureTransformFlags {
enum : uint32_t { Disable = 0, Count2 = 2 };
}

// A vertex buffer of the managed kind: its bytes live in memory and survive everything; Unlock
// marks them for upload, which happens when the buffer is next drawn from.
class VertexBuffer {
public:
    VertexBuffer(unsigned int length, uint32_t fvf);
    ~VertexBuffer();  // frees the GL buffer (needs the context when one was made)
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    unsigned int GetLength() const { return static_cast<unsigned int>(m_Bytes.size()); }
    uint32_t GetFVF() const { return m_Fvf; }
    // The whole buffer for writing.
    void* Lock() { return m_Bytes.data(); }
    void Unlock() { m_Dirty = true; }
    void Release() { delete this; }

    // The GL buffer, uploading the bytes first when they changed (device use).
    unsigned int Bind();

private:
    std::vector<uint8_t> m_Bytes;
    uint32_t m_Fvf;
    unsigned int m_Gl = 0;
    bool m_Dirty = true;
};

class Device3D {
public:
    explicit Device3D(Device& device);
    ~Device3D();
    Device3D(const Device3D&) = delete;
    Device3D& operator=(const Device3D&) = delete;

    // Makes the GL program; false with a message in *error.
    bool Init(std::string* error);

    Device& GetDevice() { return m_Device; }

    // A new vertex buffer (released by its Release), or null for a length of 0 or a format
    // other than FVF_XYZ_TEX1.
    VertexBuffer* CreateVertexBuffer(unsigned int length, uint32_t fvf);

    void SetTransform(TransformType type, const Matrix& matrix);
    const Matrix& GetTransform(TransformType type) const;
    void SetMaterial(const Material& material) { m_Material = material; }
    const Material& GetMaterial() const { return m_Material; }
    void SetTextureTransformFlags(uint32_t flags) { m_TextureTransform = flags; }
    void SetStreamSource(VertexBuffer* buffer, unsigned int stride);

    // Clears the colour of the device's target alone (depth and stencil are kept).
    void ClearTarget(uint32_t color);

    // Draws primitiveCount triangles from the stream's vertex startVertex on. False without a
    // stream, with a stride other than 20, when the vertices run past the buffer, or before Init.
    bool DrawPrimitive(PrimitiveType type, unsigned int startVertex, unsigned int primitiveCount);

private:
    Device& m_Device;
    Matrix m_aTransform[static_cast<int>(TransformType::Count)];
    Material m_Material{};
    uint32_t m_TextureTransform = TextureTransformFlags::Disable;
    VertexBuffer* m_pStream = nullptr;
    unsigned int m_Stride = 0;

    unsigned int m_Program = 0, m_Vao = 0;
    int m_uWvp = -1, m_uTexMatrix = -1, m_uTexTransform = -1, m_uPixel = -1, m_uColor = -1, m_uUseTex = -1, m_uOps = -1,
        m_uArgs = -1, m_uAlphaTest = -1;
};

}  // namespace Platform
