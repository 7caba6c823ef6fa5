/*
 * Draws lists of lines or triangles from a vertex buffer through world, view and projection
 * matrices into the device's target. Setters only store transforms, material and stream;
 * DrawPrimitive checks them, multiplies the matrices and sends them with the device's render,
 * stage and texture states to one shader program. Init must have succeeded before a draw can.
 * Vertex bytes stay in memory until a draw binds their buffer, which uploads them if they changed.
 */
#include "platform/Device3D.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "platform/DeviceShaders.h"

namespace Platform {
namespace {

// glm keeps column-major matrices for column vectors: the same sixteen floats in memory as the
// row-major matrix for row vectors.
Matrix FromGlm(const glm::mat4& g) {
    // A plain copy, so column i of g becomes row i of m: a translation held in g[3] lands in
    // m.m[3], where row vectors expect it.
    Matrix m;
    std::memcpy(m.m, &g[0][0], sizeof m.m);
    return m;
}

glm::mat4 ToGlm(const Matrix& m) {
    glm::mat4 g;
    std::memcpy(&g[0][0], m.m, sizeof m.m);
    return g;
}

// A NaN fails both comparisons and comes back unchanged.
float Saturate(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

}  // namespace

// ---- matrices -------------------------------------------------------------------------------

Matrix MatrixIdentity() { return FromGlm(glm::mat4(1.0f)); }

Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up) {
    return FromGlm(
        glm::lookAtLH(glm::vec3(eye.x, eye.y, eye.z), glm::vec3(at.x, at.y, at.z), glm::vec3(up.x, up.y, up.z)));
}

// glm's left-handed frustum moves an off-centre view the wrong way (its third row keeps the
// right-handed signs), so this one is written out: x and y reach +-1 on the frustum's sides.
Matrix MatrixPerspectiveOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar) {
    // Only the third row's x and y terms are replaced below. With left 0, right 2 and zNear 1,
    // g[2][0] is -1, so the near-plane point x = 2 gives 2 - 1 = 1 and x = 0 gives -1. Equal left
    // and right, or bottom and top, divide by zero.
    glm::mat4 g = glm::frustumLH_ZO(left, right, bottom, top, zNear, zFar);
    g[2][0] = (left + right) / (left - right);
    g[2][1] = (top + bottom) / (bottom - top);
    return FromGlm(g);
}

Matrix MatrixScaling(float x, float y, float z) { return FromGlm(glm::scale(glm::mat4(1.0f), glm::vec3(x, y, z))); }

Matrix MatrixRotationZ(float angle) {
    return FromGlm(glm::rotate(glm::mat4(1.0f), angle, glm::vec3(0.0f, 0.0f, 1.0f)));
}

// The operands swap because the glm matrices act on column vectors, where the right-hand factor
// applies first; a therefore still comes before b.
Matrix MatrixMultiply(const Matrix& a, const Matrix& b) { return FromGlm(ToGlm(b) * ToGlm(a)); }

// ---- vertex buffers ---------------------------------------------------------------------------

VertexBuffer::VertexBuffer(unsigned int length, uint32_t fvf) : m_Bytes(length, 0), m_Fvf(fvf) {}

VertexBuffer::~VertexBuffer() {
    // A buffer that was never bound has no GL name, so it can be destroyed without a context.
    if (m_Gl) glDeleteBuffers(1, &m_Gl);
}

unsigned int VertexBuffer::Bind() {
    if (!m_Gl) glGenBuffers(1, &m_Gl);
    glBindBuffer(GL_ARRAY_BUFFER, m_Gl);
    // The dirty flag starts true, so the first bind allocates storage even if Lock was never
    // called. Later uploads replace the whole buffer, not just the changed part.
    if (m_Dirty) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Bytes.size()), m_Bytes.data(), GL_STATIC_DRAW);
        m_Dirty = false;
    }
    return m_Gl;
}

// ---- the 3-D path -----------------------------------------------------------------------------

Device3D::Device3D(Device& device) : m_Device(device) {
    // Identity matrices let a draw work before any transform is set: positions then pass through
    // as clip coordinates.
    for (Matrix& m : m_aTransform) m = MatrixIdentity();
}

Device3D::~Device3D() {
    // Init makes the vertex array only after linking succeeds, so the program handle answers for
    // both objects.
    if (!m_Program) return;
    glDeleteProgram(m_Program);
    glDeleteVertexArrays(1, &m_Vao);
}

bool Device3D::Init(std::string* error) {
    if (m_Program) return true;
    const GLuint program = LinkProgram(VERTEX_SHADER_3D, FRAGMENT_SHADER, error);
    // m_Program stays 0 on failure, so draws keep returning false and Init may be tried again.
    if (!program) return false;
    m_Program = program;
    m_uWvp = glGetUniformLocation(program, "uWvp");
    m_uTexMatrix = glGetUniformLocation(program, "uTexMatrix");
    m_uTexTransform = glGetUniformLocation(program, "uTexTransform");
    m_uPixel = glGetUniformLocation(program, "uPixel");
    m_uColor = glGetUniformLocation(program, "uColor");
    m_uUseTex = glGetUniformLocation(program, "uUseTex");
    m_uOps = glGetUniformLocation(program, "uOps");
    m_uArgs = glGetUniformLocation(program, "uArgs");
    m_uAlphaTest = glGetUniformLocation(program, "uAlphaTest");
    // glUniform1i writes to the program in use, so this must come first. The sampler's unit 0
    // matches the GL_TEXTURE0 used when drawing.
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uTex"), 0);
    glGenVertexArrays(1, &m_Vao);
    return true;
}

VertexBuffer* Device3D::CreateVertexBuffer(unsigned int length, uint32_t fvf) {
    if (length == 0 || fvf != FVF_XYZ_TEX1) return nullptr;
    return new VertexBuffer(length, fvf);
}

void Device3D::SetTransform(TransformType type, const Matrix& matrix) {
    if (type < TransformType::Count) m_aTransform[static_cast<int>(type)] = matrix;
}

const Matrix& Device3D::GetTransform(TransformType type) const {
    // An out-of-range type reads the world matrix, while SetTransform ignores one.
    return m_aTransform[type < TransformType::Count ? static_cast<int>(type) : 0];
}

void Device3D::SetStreamSource(VertexBuffer* buffer, unsigned int stride) {
    // The buffer is borrowed, not owned: it must stay alive for as long as draws may use it. The
    // stride is checked only when drawing.
    m_pStream = buffer;
    m_Stride = stride;
}

void Device3D::ClearTarget(uint32_t color) {
    glBindFramebuffer(GL_FRAMEBUFFER, m_Device.GetTargetFramebuffer());
    glViewport(0, 0, m_Device.GetWidth(), m_Device.GetHeight());
    // The colour mask also limits glClear, so a channel masked off earlier would keep its old
    // contents.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The colour is packed as ARGB: 0x80FF0000 clears to red 1.0 with alpha 128/255.
    glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                 ((color >> 24) & 0xFF) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

bool Device3D::DrawPrimitive(PrimitiveType type, unsigned int startVertex, unsigned int primitiveCount) {
    if (!m_Program || !m_pStream || m_Stride != sizeof(VertexXyzTex) || m_pStream->GetFVF() != FVF_XYZ_TEX1)
        return false;
    const unsigned long long perPrim = type == PrimitiveType::LineList ? 2 : 3;
    const unsigned long long count = perPrim * primitiveCount;
    // 64-bit arithmetic keeps huge counts from wrapping past this check. Two triangles from vertex
    // 3 need (3 + 6) * 20 = 180 bytes. A start beyond the buffer fails even when no primitives are
    // asked for.
    if ((static_cast<unsigned long long>(startVertex) + count) * m_Stride > m_pStream->GetLength()) return false;
    if (count == 0) return true;

    Device& d = m_Device;
    glBindFramebuffer(GL_FRAMEBUFFER, d.GetTargetFramebuffer());
    glViewport(0, 0, d.GetWidth(), d.GetHeight());
    glUseProgram(m_Program);

    const Matrix wvp = MatrixMultiply(MatrixMultiply(m_aTransform[static_cast<int>(TransformType::World)],
                                                     m_aTransform[static_cast<int>(TransformType::View)]),
                                      m_aTransform[static_cast<int>(TransformType::Projection)]);
    // GL_TRUE makes each row of Matrix a row of the GLSL matrix, which the shader's
    // vector-times-matrix product needs.
    glUniformMatrix4fv(m_uWvp, 1, GL_TRUE, &wvp.m[0][0]);
    glUniformMatrix4fv(m_uTexMatrix, 1, GL_TRUE, &m_aTransform[static_cast<int>(TransformType::Texture0)].m[0][0]);
    glUniform1i(m_uTexTransform, m_TextureTransform == TextureTransformFlags::Count2 ? 1 : 0);
    // Clip space is 2 wide, so 1/width is half a pixel: 1/640 for a 640-pixel target. The shader
    // scales it by w so that it survives the perspective divide.
    glUniform2f(m_uPixel, 1.0f / static_cast<float>(d.GetWidth()), 1.0f / static_cast<float>(d.GetHeight()));

    // No lights: the emissive colour with the diffuse alpha, or white without lighting.
    ColorValue c{1.0f, 1.0f, 1.0f, 1.0f};
    if (d.GetRenderState(RenderState::Lighting))
        c = {Saturate(m_Material.emissive.r), Saturate(m_Material.emissive.g), Saturate(m_Material.emissive.b),
             Saturate(m_Material.diffuse.a)};
    glUniform4f(m_uColor, c.r, c.g, c.b, c.a);

    glUniform2i(m_uOps, static_cast<GLint>(d.GetTextureStageState(0, TextureStageState::ColorOp)),
                static_cast<GLint>(d.GetTextureStageState(0, TextureStageState::AlphaOp)));
    glUniform4i(m_uArgs, static_cast<GLint>(d.GetTextureStageState(0, TextureStageState::ColorArg1)),
                static_cast<GLint>(d.GetTextureStageState(0, TextureStageState::ColorArg2)),
                static_cast<GLint>(d.GetTextureStageState(0, TextureStageState::AlphaArg1)),
                static_cast<GLint>(d.GetTextureStageState(0, TextureStageState::AlphaArg2)));
    // Function 0 switches the test off in the shader. Otherwise alpha is rounded to 0..255 first:
    // with function 7 and reference 128, alpha 0.5 becomes 128 and passes.
    glUniform2i(m_uAlphaTest,
                d.GetRenderState(RenderState::AlphaTestEnable)
                    ? static_cast<GLint>(d.GetRenderState(RenderState::AlphaFunc))
                    : 0,
                static_cast<GLint>(d.GetRenderState(RenderState::AlphaRef) & 0xFF));

    Texture* tex = d.GetTexture(0);
    // Without a usable texture the shader reads white, so modulating leaves the material colour
    // unchanged.
    const bool textured = tex && tex->GetWidth() > 0 && tex->GetHeight() > 0;
    glActiveTexture(GL_TEXTURE0);
    if (textured) tex->Bind();
    else glBindTexture(GL_TEXTURE_2D, 0);
    glUniform1i(m_uUseTex, textured ? 1 : 0);
    glBindSampler(0, d.GetSampler());  // holds sampler 0's states

    glBindVertexArray(m_Vao);
    // The attribute pointers record whichever array buffer is bound, so this must precede them,
    // and the vertex array that stores them must be bound before both.
    m_pStream->Bind();
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(m_Stride), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    // The texture coordinates follow three 4-byte position floats, hence offset 12.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(m_Stride), reinterpret_cast<void*>(12));
    // The pointers start at the buffer's beginning, so startVertex is applied here alone.
    glDrawArrays(type == PrimitiveType::LineList ? GL_LINES : GL_TRIANGLES, static_cast<GLint>(startVertex),
                 static_cast<GLsizei>(count));
    return true;
}

}  // namespace Platform
