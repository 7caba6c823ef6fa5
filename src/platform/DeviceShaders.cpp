// The device's GL shader programs: their sources, and the choice of a specialised program
// where it gives exactly the general program's pixels.
#include "platform/DeviceShaders.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstring>

#include "platform/Device.h"

namespace Platform {

// Screen position to clip space: +0.5 moves Direct3D's pixel centres (integer coordinates) onto
// GL's (half-integer). Rows are not flipped: the target holds the screen top row at GL row 0.
const char* const VERTEX_SHADER = R"(#version 330 core
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform vec2 uViewport;
out vec4 vColor;
out vec2 vUv;
void main() {
    vec2 p = aPos.xy + vec2(0.5);
    gl_Position = vec4(p.x / uViewport.x * 2.0 - 1.0, p.y / uViewport.y * 2.0 - 1.0,
                       aPos.z * 2.0 - 1.0, 1.0);
    vColor = aColor;
    vUv = aUv;
}
)";

// Texture stage 0 and the alpha test. Ops: 1 disable, 2 arg1, 3 arg2, 4 modulate.
// Args: 2 texture, anything else the diffuse colour (the current colour of stage 0).
const char* const FRAGMENT_SHADER = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTex;
uniform int uUseTex;
uniform ivec2 uOps;
uniform ivec4 uArgs;
uniform ivec2 uAlphaTest;
out vec4 oColor;
vec4 Arg(int a, vec4 tex) { return a == 2 ? tex : vColor; }
vec4 Op(int op, int a1, int a2, vec4 tex) {
    if (op == 2) return Arg(a1, tex);
    if (op == 3) return Arg(a2, tex);
    if (op == 4) return Arg(a1, tex) * Arg(a2, tex);
    return vColor;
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

// The common case of 2-D drawing in one lean program: a point-sampled texture modulated by the
// vertex colour. The texture is sampled with edge clamping and border addressing is done here (a
// texel index outside the texture reads the border colour), which the software rasteriser does
// much faster than its own border addressing. A fragment that fails the alpha test is given
// alpha 0 instead of being discarded; the device uses this program only where that leaves the
// target exactly as a discard would (source-alpha blending, no depth written).
const char* const MODULATE_SHADER = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTex;
uniform float uAlphaRef;
uniform bvec2 uBorder;
uniform vec4 uBorderColor;
out vec4 oColor;
void main() {
    bool outside = (uBorder.x && (vUv.x < 0.0 || vUv.x >= 1.0)) || (uBorder.y && (vUv.y < 0.0 || vUv.y >= 1.0));
    vec4 c = (outside ? uBorderColor : texture(uTex, vUv)) * vColor;
    c.a = floor(c.a * 255.0 + 0.5) >= uAlphaRef ? c.a : 0.0;
    oColor = c;
}
)";

// The plainest case: texture x vertex colour where neither the alpha test nor border addressing
// can change a pixel (see Device::DrawPrimitiveUP). The product is never negative, so the max
// changes no value; it keeps Mesa's software rasteriser from running this program as its 8-bit
// span program, which rounds products and steps texture coordinates in its own way.
const char* const PLAIN_MODULATE_SHADER = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = max(texture(uTex, vUv) * vColor, vec4(0.0)); }
)";

// The same where every vertex colour is opaque white: the texture alone, which is what the
// product gives then (x 1.0 exactly), without a colour to interpolate.
const char* const PLAIN_TEXTURE_SHADER = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = max(texture(uTex, vUv), vec4(0.0)); }
)";

// The same for fragments that are either opaque or fully transparent, drawn without blending:
// the transparent ones are left out, which is what blending them with alpha 0 gives.
const char* const BINARY_ALPHA_SHADER = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
    vec4 c = texture(uTex, vUv) * vColor;
    if (c.a < 0.5) discard;
    oColor = c;
}
)";

// And that with opaque white vertex colours.
const char* const BINARY_TEXTURE_SHADER = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
    vec4 c = texture(uTex, vUv);
    if (c.a < 0.5) discard;
    oColor = c;
}
)";

// Row vectors times row-major matrices; the clip position goes from Direct3D's depth range
// (0..w) to GL's (-w..w), the screen's top row to the target's row 0, and pixel centres from
// integer coordinates (Direct3D) to half-integer ones (GL).
const char* const VERTEX_SHADER_3D = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uWvp;
uniform mat4 uTexMatrix;
uniform int uTexTransform;
uniform vec2 uPixel;
uniform vec4 uColor;
out vec4 vColor;
out vec2 vUv;
void main() {
    vec4 c = vec4(aPos, 1.0) * uWvp;
    gl_Position = vec4(c.x + c.w * uPixel.x, -c.y + c.w * uPixel.y, 2.0 * c.z - c.w, c.w);
    vColor = uColor;
    vUv = uTexTransform != 0 ? (vec4(aUv, 1.0, 0.0) * uTexMatrix).xy : aUv;
}
)";

namespace {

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

}  // namespace

GLuint LinkProgram(const char* vertexSrc, const char* fragmentSrc, std::string* error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSrc, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSrc, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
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
        if (error) *error = "the shader program cannot be linked";
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

namespace {

template <class E>
constexpr int I(E e) {
    return static_cast<int>(e);
}

}  // namespace

// Colour and alpha both texture x diffuse, point sampling with edge or border addressing, and an
// alpha test the lean program can stand for: none, or ">= ref" / "> ref" where a failing fragment
// drawn with alpha 0 changes nothing.
bool Device::UsesModulateProgram() const {
    const uint32_t* t = m_States.stage;
    const uint32_t* r = m_States.render;
    auto modulates = [&](TextureStageState op, TextureStageState a1, TextureStageState a2) {
        const uint32_t x = t[I(a1)], y = t[I(a2)];
        const bool diffuse1 = x == TextureArg::Diffuse || x == TextureArg::Current;
        const bool diffuse2 = y == TextureArg::Diffuse || y == TextureArg::Current;
        return t[I(op)] == TextureOp::Modulate &&
               ((x == TextureArg::Texture && diffuse2) || (y == TextureArg::Texture && diffuse1));
    };
    if (!modulates(TextureStageState::ColorOp, TextureStageState::ColorArg1, TextureStageState::ColorArg2))
        return false;
    if (!modulates(TextureStageState::AlphaOp, TextureStageState::AlphaArg1, TextureStageState::AlphaArg2))
        return false;
    const uint32_t* smp = m_States.sampler;
    for (SamplerState a : {SamplerState::AddressU, SamplerState::AddressV})
        if (smp[I(a)] != TextureAddress::Border && smp[I(a)] != TextureAddress::Clamp) return false;
    if (smp[I(SamplerState::MinFilter)] == TextureFilter::Linear ||
        smp[I(SamplerState::MagFilter)] == TextureFilter::Linear)
        return false;
    if (!r[I(RenderState::AlphaTestEnable)]) return true;
    const uint32_t f = r[I(RenderState::AlphaFunc)];
    if (f != CmpFunc::GreaterEqual && f != CmpFunc::Greater) return false;
    const bool blendKeeps = r[I(RenderState::AlphaBlendEnable)] && r[I(RenderState::SrcBlend)] == Blend::SrcAlpha &&
                            r[I(RenderState::DestBlend)] == Blend::InvSrcAlpha;
    const bool noDepthWrite = !r[I(RenderState::ZEnable)] || !r[I(RenderState::ZWriteEnable)];
    return blendKeeps && noDepthWrite;
}

// Whether texture x vertex colour alone gives exactly what the lean program gives for these
// vertices: the alpha test cannot fail a visible fragment (every vertex colour is opaque and no
// texel is visible yet fainter than the reference), and border addressing cannot show (every
// texture coordinate lies in 0..1, and every vertex sits on a half pixel, so quad edges never
// run through a pixel centre where a coordinate of exactly 1 would read the border). Tells also
// whether every fragment will be opaque, or either opaque or fully transparent.
bool Device::PlainModulateSuffices(const VertexTex* v, size_t count, FragmentAlpha* kind, bool* white) const {
    *kind = FragmentAlpha::Any;
    *white = false;
    const uint32_t* r = m_States.render;
    const uint32_t* smp = m_States.sampler;
    bool alphaMatters = false;
    if (r[I(RenderState::AlphaTestEnable)]) {
        int ref = static_cast<int>(r[I(RenderState::AlphaRef)] & 0xFF);
        if (r[I(RenderState::AlphaFunc)] == CmpFunc::Greater) ++ref;
        alphaMatters = m_States.texture->MinVisibleAlpha() < ref;
    }
    if (alphaMatters) return false;
    const bool border = smp[I(SamplerState::AddressU)] == TextureAddress::Border ||
                        smp[I(SamplerState::AddressV)] == TextureAddress::Border;
    const bool opaqueNeeded = r[I(RenderState::AlphaTestEnable)] != 0;
    // x - 0.5 a whole number: exact for every float below 2^22 in size (beyond, no pixel centre
    // lies between floats anyway, and such vertices take the lean program).
    auto onHalfPixel = [](float x) {
        const float t = x - 0.5f;
        return t > -4194304.0f && t < 4194304.0f && t == static_cast<float>(static_cast<int>(t));
    };
    uint32_t alphaAnd = 0xFFFFFFFFu;
    bool ok = true;
    for (size_t i = 0; i < count; ++i) {
        alphaAnd &= v[i].diffuse;
        if (border)
            ok &= v[i].u >= 0.0f && v[i].u <= 1.0f && v[i].v >= 0.0f && v[i].v <= 1.0f && onHalfPixel(v[i].x) &&
                  onHalfPixel(v[i].y);
    }
    if (opaqueNeeded && (alphaAnd >> 24) != 0xFF) return false;
    if (!ok) return false;
    *white = alphaAnd == 0xFFFFFFFFu;
    if ((alphaAnd >> 24) == 0xFF) {
        if (m_States.texture->IsOpaque()) {
            *kind = FragmentAlpha::Opaque;
        } else if (m_States.texture->HasBinaryAlpha()) {
            // Left out, a transparent fragment writes no depth either: where it would have (depth
            // written, no alpha test to stop it), blending stays.
            const bool depthWritten = r[I(RenderState::ZEnable)] && r[I(RenderState::ZWriteEnable)];
            if (!depthWritten || r[I(RenderState::AlphaTestEnable)]) *kind = FragmentAlpha::Binary;
        }
    }
    return true;
}

// Whether drawing these triangles into the colour-only target, where Mesa's software rasteriser
// fills two triangles that make an axis-aligned rectangle as one rectangle (with the attribute
// planes of one of them) and clips against a guard band instead of the viewport, gives exactly
// the pixels of the full target. It does where no pixel can tell the two: the list is made of
// axis-aligned rectangles, each two triangles (a, b, c), (c, b, d) as 2-D drawing queues them (or
// (a, b, c), (b, d, c) as text does), whose corners sit on half pixels (the edges run between
// pixel centres and clipping moves none of them; a slanted edge, as a lone triangle has, could
// lose or gain a pixel by clipping), each rectangle has one vertex colour (interpolated exactly
// either way) and, when textured with point sampling, maps its pixel centres to texel centres at
// one texel per pixel, mirrored or not (a difference in the last bits of a texture coordinate
// cannot change the texel then). Linear filtering depends on those bits: it is never drawn so.
bool Device::RectanglesExact(const void* vertices, size_t count, bool texCoords, bool textured) const {
    const uint32_t* smp = m_States.sampler;
    if (textured && (smp[I(SamplerState::MinFilter)] == TextureFilter::Linear ||
                     smp[I(SamplerState::MagFilter)] == TextureFilter::Linear))
        return false;
    if (count % 6 != 0) return false;
    const size_t stride = texCoords ? sizeof(VertexTex) : sizeof(VertexColor);
    const char* bytes = static_cast<const char*>(vertices);
    const double W = textured ? m_States.texture->GetWidth() : 0.0, H = textured ? m_States.texture->GetHeight() : 0.0;
    // With p a vertex coordinate plus a half (a whole number on a half pixel), the pixel centres lie
    // at p + 0.5 + k. One texel per pixel: the texel coordinate is sign * p + c for one whole number
    // c at all four corners (within a small tolerance: the stored coordinates are rounded), so
    // every pixel centre reads the middle of a texel.
    constexpr double TOLERANCE = 5e-4;
    auto nearWhole = [](double d) {
        const double c = static_cast<double>(static_cast<long long>(d < 0 ? d - 0.5 : d + 0.5));
        return d - c < TOLERANCE && c - d < TOLERANCE;
    };
    auto oneToOne = [&](const double* d) {
        return nearWhole(d[0]) && std::fabs(d[1] - d[0]) < TOLERANCE && std::fabs(d[2] - d[0]) < TOLERANCE &&
               std::fabs(d[3] - d[0]) < TOLERANCE;
    };
    for (size_t quad = 0; quad < count; quad += 6) {
        const char* q = bytes + quad * stride;
        // The second triangle repeats the first one's last two corners: (c, b, d) or (b, d, c).
        auto same = [&](int i, int j) { return std::memcmp(q + i * stride, q + j * stride, stride) == 0; };
        const char* fourth = nullptr;
        if (same(3, 2) && same(4, 1)) fourth = q + 5 * stride;
        else if (same(3, 1) && same(5, 2)) fourth = q + 4 * stride;
        else return false;
        const VertexColor* v[4] = {
            reinterpret_cast<const VertexColor*>(q), reinterpret_cast<const VertexColor*>(q + stride),
            reinterpret_cast<const VertexColor*>(q + 2 * stride), reinterpret_cast<const VertexColor*>(fourth)};
        if (v[1]->diffuse != v[0]->diffuse || v[2]->diffuse != v[0]->diffuse || v[3]->diffuse != v[0]->diffuse)
            return false;
        float x[4], y[4];
        for (int i = 0; i < 4; ++i) {
            x[i] = v[i]->x + 0.5f, y[i] = v[i]->y + 0.5f;
            // Whole numbers, and small enough that every coordinate on the way stays exact enough.
            if (!(x[i] >= -16384.0f && x[i] <= 16384.0f && y[i] >= -16384.0f && y[i] <= 16384.0f)) return false;
            if (x[i] != static_cast<float>(static_cast<int>(x[i])) ||
                y[i] != static_cast<float>(static_cast<int>(y[i])))
                return false;
        }
        // a to b along one axis, a to c along the other, d opposite a (exact: whole numbers).
        if (!((y[1] == y[0] && x[2] == x[0]) || (x[1] == x[0] && y[2] == y[0]))) return false;
        if (x[3] != x[1] + x[2] - x[0] || y[3] != y[1] + y[2] - y[0]) return false;
        if (!textured) continue;
        double su[4], sv[4], d[4];
        for (int i = 0; i < 4; ++i) {
            const auto* t = reinterpret_cast<const VertexTex*>(v[i]);
            su[i] = t->u * W, sv[i] = t->v * H;
            if (!(su[i] >= -65536.0 && su[i] <= 65536.0 && sv[i] >= -65536.0 && sv[i] <= 65536.0)) return false;
        }
        bool ok = false;
        for (double sign : {-1.0, 1.0}) {
            for (int i = 0; i < 4; ++i) d[i] = su[i] + sign * x[i];
            ok = ok || oneToOne(d);
        }
        if (!ok) return false;
        ok = false;
        for (double sign : {-1.0, 1.0}) {
            for (int i = 0; i < 4; ++i) d[i] = sv[i] + sign * y[i];
            ok = ok || oneToOne(d);
        }
        if (!ok) return false;
    }
    return true;
}

// ---- the window's present --------------------------------------------------------------------

namespace {

// The texture unit the present reads from; the device draws with unit 0 alone.
constexpr int PRESENT_TEXTURE_UNIT = 1;

// Two triangles that make the viewport's rectangle (so that Mesa's software rasteriser takes them
// as one rectangle), made from the vertex number alone, with the texture coordinates of the whole
// texture: v = 0 at the top, since the texture's row 0 is the picture's top row.
const char* const PRESENT_VERTEX_SHADER = R"(#version 330 core
out vec2 vUv;
void main() {
    const vec2 corners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0),
                                    vec2(1.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
    vec2 c = corners[gl_VertexID];
    gl_Position = vec4(c.x * 2.0 - 1.0, 1.0 - c.y * 2.0, 0.0, 1.0);
    vUv = c;
}
)";

// The texel under the pixel with nearest filtering, as a blit picks it: a pixel centre lies at
// least 1/32 of a texel from a texel's edge when the scale is whole (up to 16), far more than the
// interpolation's error. A plain texture read of interpolated coordinates is what the software
// rasteriser runs without its shader code, as a copy.
const char* const PRESENT_FRAGMENT_SHADER = R"(#version 330 core
uniform sampler2D uTarget;
in vec2 vUv;
out vec4 oColor;
void main() {
    oColor = texture(uTarget, vUv);
}
)";

}  // namespace

PresentProgram::~PresentProgram() {
    if (m_Program) glDeleteProgram(m_Program);
    if (m_Vao) glDeleteVertexArrays(1, &m_Vao);
    if (m_Sampler) glDeleteSamplers(1, &m_Sampler);
}

bool PresentProgram::Make(std::string* error) {
    m_Program = LinkProgram(PRESENT_VERTEX_SHADER, PRESENT_FRAGMENT_SHADER, error);
    if (!m_Program) return false;
    glUseProgram(m_Program);
    glUniform1i(glGetUniformLocation(m_Program, "uTarget"), PRESENT_TEXTURE_UNIT);
    glGenVertexArrays(1, &m_Vao);  // no attributes: the vertex shader needs none
    glGenSamplers(1, &m_Sampler);
    glSamplerParameteri(m_Sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(m_Sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(m_Sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(m_Sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

void PresentProgram::Draw(unsigned int texture, int w, int h, int x, int y, int scale, int dw, int dh) const {
    glViewport(0, 0, dw, dh);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The borders around the picture are black; a picture that covers the whole window needs
    // no clear beneath it.
    if (x > 0 || y > 0 || w * scale < dw || h * scale < dh) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    const GLboolean blend = glIsEnabled(GL_BLEND), cull = glIsEnabled(GL_CULL_FACE), depth = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    const int top = dh - y;  // GL's rows count from the bottom
    glViewport(x, top - h * scale, w * scale, h * scale);
    glUseProgram(m_Program);
    glActiveTexture(GL_TEXTURE0 + PRESENT_TEXTURE_UNIT);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindSampler(PRESENT_TEXTURE_UNIT, m_Sampler);
    glBindVertexArray(m_Vao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    if (blend) glEnable(GL_BLEND);
    if (cull) glEnable(GL_CULL_FACE);
    if (depth) glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, dw, dh);
}

}  // namespace Platform
