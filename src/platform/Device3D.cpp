#include "platform/Device3D.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

namespace Platform {
namespace {

// Row vectors times row-major matrices; the clip position goes from Direct3D's depth range
// (0..w) to GL's (-w..w), the screen's top row to the target's row 0, and pixel centres from
// integer coordinates (Direct3D) to half-integer ones (GL).
const char* const VERTEX_SHADER = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uWvp;
uniform mat4 uTexMatrix;
uniform int uTexTransform;
uniform vec2 uPixel;
out vec2 vUv;
void main() {
    vec4 c = vec4(aPos, 1.0) * uWvp;
    gl_Position = vec4(c.x + c.w * uPixel.x, -c.y + c.w * uPixel.y, 2.0 * c.z - c.w, c.w);
    vUv = uTexTransform != 0 ? (vec4(aUv, 1.0, 0.0) * uTexMatrix).xy : aUv;
}
)";

// Stage 0 over the vertex colour, and the alpha test, as the 2-D path has them.
const char* const FRAGMENT_SHADER = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
uniform int uUseTex;
uniform vec4 uColor;
uniform ivec2 uOps;
uniform ivec4 uArgs;
uniform ivec2 uAlphaTest;
out vec4 oColor;
vec4 Arg(int a, vec4 tex) { return a == 2 ? tex : uColor; }
vec4 Op(int op, int a1, int a2, vec4 tex) {
    if (op == 2) return Arg(a1, tex);
    if (op == 3) return Arg(a2, tex);
    if (op == 4) return Arg(a1, tex) * Arg(a2, tex);
    return uColor;
}
bool Cmp(int f, int a, int r) {
    if (f == 1) return false;
    if (f == 2) return a < r;
    if (f == 3) return a == r;
    if (f == 4) return a <= r;
    if (f == 5) return a > r;
    if (f == 6) return a != r;
    if (f == 7) return a >= r;
    return true;
}
void main() {
    vec4 tex = uUseTex != 0 ? texture(uTex, vUv) : vec4(1.0);
    vec3 c = Op(uOps.x, uArgs.x, uArgs.y, tex).rgb;
    float a = Op(uOps.y, uArgs.z, uArgs.w, tex).a;
    if (uAlphaTest.x != 0 && !Cmp(uAlphaTest.x, int(floor(a * 255.0 + 0.5)), uAlphaTest.y)) discard;
    oColor = vec4(c, a);
}
)";

GLuint Compile(GLenum type, const char* src, std::string* error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLint GlAddress(uint32_t a) {
    switch (a) {
        case TextureAddress::Mirror: return GL_MIRRORED_REPEAT;
        case TextureAddress::Clamp: return GL_CLAMP_TO_EDGE;
        case TextureAddress::Border: return GL_CLAMP_TO_BORDER;
        default: return GL_REPEAT;
    }
}

// glm keeps column-major matrices for column vectors: the same sixteen floats in memory as the
// row-major matrix for row vectors.
Matrix FromGlm(const glm::mat4& g) {
    Matrix m;
    std::memcpy(m.m, &g[0][0], sizeof m.m);
    return m;
}

glm::mat4 ToGlm(const Matrix& m) {
    glm::mat4 g;
    std::memcpy(&g[0][0], m.m, sizeof m.m);
    return g;
}

float Saturate(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

}  // namespace

// ---- matrices -------------------------------------------------------------------------------

Matrix MatrixIdentity() { return FromGlm(glm::mat4(1.0f)); }

Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up) {
    return FromGlm(
        glm::lookAtLH(glm::vec3(eye.x, eye.y, eye.z), glm::vec3(at.x, at.y, at.z), glm::vec3(up.x, up.y, up.z)));
}

Matrix MatrixPerspectiveOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar) {
    return FromGlm(glm::frustumLH_ZO(left, right, bottom, top, zNear, zFar));
}

Matrix MatrixScaling(float x, float y, float z) { return FromGlm(glm::scale(glm::mat4(1.0f), glm::vec3(x, y, z))); }

Matrix MatrixRotationZ(float angle) {
    return FromGlm(glm::rotate(glm::mat4(1.0f), angle, glm::vec3(0.0f, 0.0f, 1.0f)));
}

Matrix MatrixMultiply(const Matrix& a, const Matrix& b) { return FromGlm(ToGlm(b) * ToGlm(a)); }

// ---- vertex buffers ---------------------------------------------------------------------------

VertexBuffer::VertexBuffer(unsigned int length, uint32_t fvf) : m_Bytes(length, 0), m_Fvf(fvf) {}

VertexBuffer::~VertexBuffer() {
    if (m_Gl) glDeleteBuffers(1, &m_Gl);
}

unsigned int VertexBuffer::Bind() {
    if (!m_Gl) glGenBuffers(1, &m_Gl);
    glBindBuffer(GL_ARRAY_BUFFER, m_Gl);
    if (m_Dirty) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Bytes.size()), m_Bytes.data(), GL_STATIC_DRAW);
        m_Dirty = false;
    }
    return m_Gl;
}

// ---- the 3-D path -----------------------------------------------------------------------------

Device3D::Device3D(Device& device) : m_Device(device) {
    for (Matrix& m : m_aTransform) m = MatrixIdentity();
}

Device3D::~Device3D() {
    if (!m_Program) return;
    glDeleteProgram(m_Program);
    glDeleteVertexArrays(1, &m_Vao);
    glDeleteSamplers(1, &m_Sampler);
}

bool Device3D::Init(std::string* error) {
    if (m_Program) return true;
    GLuint vs = Compile(GL_VERTEX_SHADER, VERTEX_SHADER, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (error) *error = "the 3-D shader program cannot be linked";
        glDeleteProgram(program);
        return false;
    }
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
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uTex"), 0);
    glGenVertexArrays(1, &m_Vao);
    glGenSamplers(1, &m_Sampler);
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
    return m_aTransform[type < TransformType::Count ? static_cast<int>(type) : 0];
}

void Device3D::SetStreamSource(VertexBuffer* buffer, unsigned int stride) {
    m_pStream = buffer;
    m_Stride = stride;
}

void Device3D::ClearTarget(uint32_t color) {
    glBindFramebuffer(GL_FRAMEBUFFER, m_Device.GetTargetFramebuffer());
    glViewport(0, 0, m_Device.GetWidth(), m_Device.GetHeight());
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                 ((color >> 24) & 0xFF) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

bool Device3D::DrawPrimitive(PrimitiveType type, unsigned int startVertex, unsigned int primitiveCount) {
    if (!m_Program || !m_pStream || m_Stride != sizeof(VertexXyzTex) || m_pStream->GetFVF() != FVF_XYZ_TEX1)
        return false;
    const unsigned long long perPrim = type == PrimitiveType::LineList ? 2 : 3;
    const unsigned long long count = perPrim * primitiveCount;
    if ((static_cast<unsigned long long>(startVertex) + count) * m_Stride > m_pStream->GetLength()) return false;
    if (count == 0) return true;

    Device& d = m_Device;
    glBindFramebuffer(GL_FRAMEBUFFER, d.GetTargetFramebuffer());
    glViewport(0, 0, d.GetWidth(), d.GetHeight());
    glUseProgram(m_Program);

    const Matrix wvp = MatrixMultiply(MatrixMultiply(m_aTransform[static_cast<int>(TransformType::World)],
                                                     m_aTransform[static_cast<int>(TransformType::View)]),
                                      m_aTransform[static_cast<int>(TransformType::Projection)]);
    glUniformMatrix4fv(m_uWvp, 1, GL_TRUE, &wvp.m[0][0]);
    glUniformMatrix4fv(m_uTexMatrix, 1, GL_TRUE, &m_aTransform[static_cast<int>(TransformType::Texture0)].m[0][0]);
    glUniform1i(m_uTexTransform, m_TextureTransform == TextureTransformFlags::Count2 ? 1 : 0);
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
    glUniform2i(m_uAlphaTest,
                d.GetRenderState(RenderState::AlphaTestEnable)
                    ? static_cast<GLint>(d.GetRenderState(RenderState::AlphaFunc))
                    : 0,
                static_cast<GLint>(d.GetRenderState(RenderState::AlphaRef) & 0xFF));

    Texture* tex = d.GetTexture(0);
    const bool textured = tex && tex->GetWidth() > 0 && tex->GetHeight() > 0;
    glActiveTexture(GL_TEXTURE0);
    if (textured) tex->Bind();
    else glBindTexture(GL_TEXTURE_2D, 0);
    glUniform1i(m_uUseTex, textured ? 1 : 0);
    glSamplerParameteri(m_Sampler, GL_TEXTURE_WRAP_S, GlAddress(d.GetSamplerState(0, SamplerState::AddressU)));
    glSamplerParameteri(m_Sampler, GL_TEXTURE_WRAP_T, GlAddress(d.GetSamplerState(0, SamplerState::AddressV)));
    const uint32_t b = d.GetSamplerState(0, SamplerState::BorderColor);
    const float border[4] = {((b >> 16) & 0xFF) / 255.0f, ((b >> 8) & 0xFF) / 255.0f, (b & 0xFF) / 255.0f,
                             ((b >> 24) & 0xFF) / 255.0f};
    glSamplerParameterfv(m_Sampler, GL_TEXTURE_BORDER_COLOR, border);
    glSamplerParameteri(
        m_Sampler, GL_TEXTURE_MIN_FILTER,
        d.GetSamplerState(0, SamplerState::MinFilter) == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(
        m_Sampler, GL_TEXTURE_MAG_FILTER,
        d.GetSamplerState(0, SamplerState::MagFilter) == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST);
    glBindSampler(0, m_Sampler);

    glBindVertexArray(m_Vao);
    m_pStream->Bind();
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(m_Stride), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(m_Stride), reinterpret_cast<void*>(12));
    glDrawArrays(type == PrimitiveType::LineList ? GL_LINES : GL_TRIANGLES, static_cast<GLint>(startVertex),
                 static_cast<GLsizei>(count));
    return true;
}

}  // namespace Platform
