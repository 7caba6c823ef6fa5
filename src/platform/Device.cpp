/*
 * Keeps a set of fixed-function drawing states and turns them into OpenGL 3.3 calls that draw
 * lines and triangles into an offscreen target. Render and sampler states go to GL as they are
 * set, while the texture, its stage operations and the vertex format are only stored until
 * DrawPrimitiveUP reads them. That call picks the target, the shader program and the sampler from
 * the stored states and the vertices, then streams the vertices through one shared buffer.
 * Textures hold their pixels in main memory and upload them when bound after a change. Init must
 * have succeeded, with its GL context current, before anything is drawn.
 */
#include "platform/Device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/DeviceShaders.h"

namespace Platform {
namespace {

// A value outside the listed ones, like Always itself, ends in GL_ALWAYS, so an unknown function
// lets everything pass rather than raising a GL error.
GLenum GlCmp(uint32_t f) {
    switch (f) {
        case CmpFunc::Never: return GL_NEVER;
        case CmpFunc::Less: return GL_LESS;
        case CmpFunc::Equal: return GL_EQUAL;
        case CmpFunc::LessEqual: return GL_LEQUAL;
        case CmpFunc::Greater: return GL_GREATER;
        case CmpFunc::NotEqual: return GL_NOTEQUAL;
        case CmpFunc::GreaterEqual: return GL_GEQUAL;
        default: return GL_ALWAYS;
    }
}

// Unknown factors count as One, which keeps the glBlendFunc call valid whatever number was stored
// as the state.
GLenum GlBlend(uint32_t b) {
    switch (b) {
        case Blend::Zero: return GL_ZERO;
        case Blend::One: return GL_ONE;
        case Blend::SrcColor: return GL_SRC_COLOR;
        case Blend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case Blend::SrcAlpha: return GL_SRC_ALPHA;
        case Blend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case Blend::DestAlpha: return GL_DST_ALPHA;
        case Blend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case Blend::DestColor: return GL_DST_COLOR;
        case Blend::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
        default: return GL_ONE;
    }
}

// Wrap has no case of its own and takes the default, as does any unknown mode.
GLint GlAddress(uint32_t a) {
    switch (a) {
        case TextureAddress::Mirror: return GL_MIRRORED_REPEAT;
        case TextureAddress::Clamp: return GL_CLAMP_TO_EDGE;
        case TextureAddress::Border: return GL_CLAMP_TO_BORDER;
        default: return GL_REPEAT;
    }
}

// Turns a scoped enum value into an array index; the caller has to keep it below that enum's
// Count.
template <class E>
constexpr int I(E e) {
    return static_cast<int>(e);
}

}  // namespace

// ---- Texture ------------------------------------------------------------------------------

Texture::Texture(int width, int height)
    : m_Width(width < 0 ? 0 : width),
      m_Height(height < 0 ? 0 : height),
      m_Pixels(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height), 0u) {}

// Takes over the caller's pixels only when there are exactly width times height of them: 2 by 3
// needs 6. With any other number the texture keeps the requested size but starts as all zeros, so
// m_Pixels matches the size in either case, which the uploads in Bind rely on.
Texture::Texture(int width, int height, std::vector<uint32_t>&& pixels) : Texture(0, 0) {
    m_Width = width < 0 ? 0 : width;
    m_Height = height < 0 ? 0 : height;
    const size_t count = static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height);
    if (pixels.size() == count) m_Pixels = std::move(pixels);
    else m_Pixels.assign(count, 0u);
}

// A texture that was never bound has no GL name and can go without a context; one that was bound
// needs its context still current here.
Texture::~Texture() {
    if (m_Gl) glDeleteTextures(1, &m_Gl);
}

// The pitch is in bytes, four per pixel, so a row of 100 pixels gives 400. The pointer leads
// straight into m_Pixels without a copy; what is written through it reaches GL only after
// UnlockRect has marked the texture and Bind has run again.
Texture::LockedRect Texture::LockRect() { return {m_Width * 4, m_Pixels.data()}; }

// Nothing is uploaded here, so several locks between two draws cost one upload. The whole texture
// counts as changed, even after a lock that only read.
void Texture::UnlockRect() { m_Dirty = true; }

// Creates the GL texture on first use and later uploads again only when the pixels were marked as
// changed. Both uploads also refresh the alpha summary, so the summary describes the pixels GL
// holds once this has returned. It leaves the texture bound to the active unit, so the caller
// selects the unit first.
unsigned int Texture::Bind() {
    if (!m_Gl) {
        glGenTextures(1, &m_Gl);
        glBindTexture(GL_TEXTURE_2D, m_Gl);
        // There is a single level; limiting the range to it keeps the texture complete, since GL
        // otherwise expects a chain of smaller ones for mipmapped filters.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // A pixel is one 32-bit word with alpha in the top byte, then red, green and blue. BGRA
        // with the reversed packed type reads just that layout, independent of the machine's byte
        // order.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_Width, m_Height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     m_Pixels.empty() ? nullptr : m_Pixels.data());
        m_Dirty = false;
        UpdateMinVisibleAlpha();
        return m_Gl;
    }
    glBindTexture(GL_TEXTURE_2D, m_Gl);
    // The size cannot have changed since the texture was made, so the new pixels go into the
    // existing storage.
    if (m_Dirty) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        if (!m_Pixels.empty())
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_Width, m_Height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                            m_Pixels.data());
        m_Dirty = false;
        UpdateMinVisibleAlpha();
    }
    return m_Gl;
}

// Sums up the alpha channel in one pass. Alphas of 0, 40 and 255 give a least visible alpha of 40,
// not opaque and not binary; 0 and 255 alone give 255, not opaque but binary. When no pixel is
// visible the least alpha stays at 256, one above any real value.
void Texture::UpdateMinVisibleAlpha() {
    uint32_t least = 256, all = 0xFFFFFFFFu;
    bool binary = true;
    for (uint32_t p : m_Pixels) {
        const uint32_t a = p >> 24;
        // The AND of all pixels keeps a top byte of 0xFF only if every alpha is 0xFF, so opacity
        // needs no branch in the loop.
        all &= p;
        if (a && a < least) least = a;
        binary &= a == 0 || a == 0xFF;
    }
    m_MinVisibleAlpha = static_cast<int>(least);
    m_Opaque = (all >> 24) == 0xFF;
    m_BinaryAlpha = binary;
}

// ---- Device -------------------------------------------------------------------------------

Device::Device() {
    uint32_t* r = m_States.render;
    r[I(RenderState::ZEnable)] = 1;
    r[I(RenderState::ZWriteEnable)] = 1;
    r[I(RenderState::ZFunc)] = CmpFunc::LessEqual;
    r[I(RenderState::AlphaBlendEnable)] = 0;
    r[I(RenderState::SrcBlend)] = Blend::One;
    r[I(RenderState::DestBlend)] = Blend::Zero;
    r[I(RenderState::AlphaTestEnable)] = 0;
    r[I(RenderState::AlphaRef)] = 0;
    r[I(RenderState::AlphaFunc)] = CmpFunc::Always;
    r[I(RenderState::CullMode)] = CullMode::CCW;
    r[I(RenderState::Lighting)] = 1;
    r[I(RenderState::DitherEnable)] = 0;
    r[I(RenderState::SpecularEnable)] = 0;
    uint32_t* t = m_States.stage;
    t[I(TextureStageState::ColorOp)] = TextureOp::Modulate;
    t[I(TextureStageState::ColorArg1)] = TextureArg::Texture;
    t[I(TextureStageState::ColorArg2)] = TextureArg::Current;
    t[I(TextureStageState::AlphaOp)] = TextureOp::SelectArg1;
    t[I(TextureStageState::AlphaArg1)] = TextureArg::Texture;
    t[I(TextureStageState::AlphaArg2)] = TextureArg::Current;
    uint32_t* s = m_States.sampler;
    s[I(SamplerState::AddressU)] = TextureAddress::Wrap;
    s[I(SamplerState::AddressV)] = TextureAddress::Wrap;
    s[I(SamplerState::BorderColor)] = 0;
    s[I(SamplerState::MinFilter)] = TextureFilter::Point;
    s[I(SamplerState::MagFilter)] = TextureFilter::Point;
    s[I(SamplerState::MipFilter)] = TextureFilter::None;
    m_States.texture = nullptr;
    m_States.fvf = FVF_XYZRHW_DIFFUSE_TEX1;
}

Device::~Device() {
    if (!m_Program) return;  // never initialised: no GL objects
    glDeleteProgram(m_Program);
    glDeleteProgram(m_ModulateProgram);
    glDeleteProgram(m_PlainProgram);
    glDeleteProgram(m_BinaryAlphaProgram);
    glDeleteProgram(m_PlainTextureProgram);
    glDeleteProgram(m_BinaryTextureProgram);
    glDeleteFramebuffers(1, &m_FboColorOnly);
    glDeleteSamplers(1, &m_Sampler);
    glDeleteSamplers(1, &m_EdgeSampler);
    glDeleteVertexArrays(2, m_Vao);
    glDeleteBuffers(1, &m_Vbo);
    glDeleteFramebuffers(1, &m_Fbo);
    glDeleteTextures(1, &m_ColorTex);
    glDeleteRenderbuffers(1, &m_DepthRb);
}

// Builds the target, programs, vertex layouts and samplers in that order, and returns false with a
// message at the first failure. The size is fixed from here on: the target's storage, the viewport
// and a uniform in each program all depend on it.
bool Device::Init(int width, int height, std::string* error) {
    m_Width = width;
    m_Height = height;
    // Errors left over from earlier GL calls are drained first, or the check at the end would
    // blame them on this setup.
    while (glGetError() != GL_NO_ERROR) {}
    if (epoxy_gl_version() < 33) {
        if (error) *error = "OpenGL 3.3 is not available";
        return false;
    }

    // The offscreen target; its colour is a texture, which the window's present reads, in the
    // layout the software rasteriser fills rectangles into (B8G8R8A8, asked for by the unsized
    // format and the BGRA upload layout).
    glGenTextures(1, &m_ColorTex);
    glBindTexture(GL_TEXTURE_2D, m_ColorTex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &m_DepthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, m_DepthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &m_Fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_ColorTex, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_DepthRb);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        if (error) *error = "the offscreen target cannot be made";
        return false;
    }
    // The same colour without the depth and stencil buffer, for drawing with the depth test off.
    // Drawn into alone, it lets Mesa's software rasteriser take two triangles that make an
    // axis-aligned rectangle as one rectangle and clip against a guard band instead of the
    // viewport; only draws whose pixels cannot change by that use it (RectanglesExact), all others
    // take the full target as the general path does.
    glGenFramebuffers(1, &m_FboColorOnly);
    glBindFramebuffer(GL_FRAMEBUFFER, m_FboColorOnly);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_ColorTex, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        if (error) *error = "the offscreen target cannot be made";
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_Fbo);

    // The general program, and the lean one for textures modulated by the vertex colour.
    m_Program = LinkProgram(VERTEX_SHADER, FRAGMENT_SHADER, error);
    if (!m_Program) return false;
    m_ModulateProgram = LinkProgram(VERTEX_SHADER, MODULATE_SHADER, error);
    if (!m_ModulateProgram) return false;
    m_PlainProgram = LinkProgram(VERTEX_SHADER, PLAIN_MODULATE_SHADER, error);
    if (!m_PlainProgram) return false;
    m_BinaryAlphaProgram = LinkProgram(VERTEX_SHADER, BINARY_ALPHA_SHADER, error);
    if (!m_BinaryAlphaProgram) return false;
    m_PlainTextureProgram = LinkProgram(VERTEX_SHADER, PLAIN_TEXTURE_SHADER, error);
    if (!m_PlainTextureProgram) return false;
    m_BinaryTextureProgram = LinkProgram(VERTEX_SHADER, BINARY_TEXTURE_SHADER, error);
    if (!m_BinaryTextureProgram) return false;
    // Locations belong to the program they were asked from: the first six are valid only while
    // m_Program is in use, the three after them only with m_ModulateProgram.
    m_uViewport = glGetUniformLocation(m_Program, "uViewport");
    m_uUseTex = glGetUniformLocation(m_Program, "uUseTex");
    m_uOps = glGetUniformLocation(m_Program, "uOps");
    m_uArgs = glGetUniformLocation(m_Program, "uArgs");
    m_uAlphaTest = glGetUniformLocation(m_Program, "uAlphaTest");
    m_uTex = glGetUniformLocation(m_Program, "uTex");
    m_uAlphaRef = glGetUniformLocation(m_ModulateProgram, "uAlphaRef");
    m_uBorder = glGetUniformLocation(m_ModulateProgram, "uBorder");
    m_uBorderColor = glGetUniformLocation(m_ModulateProgram, "uBorderColor");
    // Uniform values are stored per program, so the texture unit and the target size are set once
    // in each and need no attention per draw. A program without one of these names yields location
    // -1, which GL ignores.
    for (GLuint program : {m_BinaryTextureProgram, m_PlainTextureProgram, m_BinaryAlphaProgram, m_PlainProgram,
                           m_ModulateProgram, m_Program}) {
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "uTex"), 0);
        glUniform2f(glGetUniformLocation(program, "uViewport"), static_cast<float>(width), static_cast<float>(height));
    }

    // Vertex streams: one buffer, one layout per vertex format.
    glGenBuffers(1, &m_Vbo);
    glGenVertexArrays(2, m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    for (int i = 0; i < 2; ++i) {
        // The offsets below follow the vertex structs: four floats take bytes 0 to 15, the colour
        // 16 to 19, and texture coordinates start at 20. A change to either struct has to be
        // repeated here.
        GLsizei stride = i == 0 ? sizeof(VertexTex) : sizeof(VertexColor);
        glBindVertexArray(m_Vao[i]);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        // The colour is a 32-bit word with alpha on top, which lies in memory as blue, green, red,
        // alpha on a little-endian machine. GL_BGRA puts the channels back in order, and
        // normalising maps 255 to 1.0.
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(16));
        if (i == 0) {
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(20));
        } else {
            glDisableVertexAttribArray(2);
        }
    }
    glVertexAttrib2f(2, 0.0f, 0.0f);  // a format without texture coordinates samples at (0, 0)

    glGenSamplers(1, &m_Sampler);
    glGenSamplers(1, &m_EdgeSampler);
    // This sampler keeps these settings for good, since ApplySampler changes only m_Sampler. The
    // lean programs draw with it whatever the stored sampler states say.
    glSamplerParameteri(m_EdgeSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(m_EdgeSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(m_EdgeSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(m_EdgeSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindSampler(0, m_Sampler);
    glActiveTexture(GL_TEXTURE0);

    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);
    glBlendEquation(GL_FUNC_ADD);
    glFrontFace(GL_CCW);
    // Sends the states stored so far, the constructor's or later ones, so GL and m_States agree
    // from the first draw. It has to follow the creation of m_Sampler, without which ApplySampler
    // does nothing.
    ApplyAll();
    if (glGetError() != GL_NO_ERROR) {
        if (error) *error = "OpenGL error while setting up the device";
        return false;
    }
    return true;
}

// Clears colour, depth and stencil of the whole target. The colour has alpha in its top byte:
// 0xFF204060 becomes red 32/255, green 64/255, blue 96/255 and alpha 1.
void Device::Clear(uint32_t color, float z, uint32_t stencil) {
    glBindFramebuffer(GL_FRAMEBUFFER, m_Fbo);
    glViewport(0, 0, m_Width, m_Height);
    // glClear obeys the write masks, so they are opened first; with ZWriteEnable at 0 the old
    // depth values would otherwise survive.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFFu);
    glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                 ((color >> 24) & 0xFF) / 255.0f);
    glClearDepth(z);
    glClearStencil(static_cast<GLint>(stencil));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The depth mask was opened for the clear and is put back to what the stored state asks for.
    ApplyRender(RenderState::ZWriteEnable);
}

// Scenes do not nest: a second call before EndScene returns false and changes nothing.
// DrawPrimitiveUP does not look at this flag and binds its own target.
bool Device::BeginScene() {
    if (m_InScene) return false;
    m_InScene = true;
    glBindFramebuffer(GL_FRAMEBUFFER, m_Fbo);
    glViewport(0, 0, m_Width, m_Height);
    return true;
}

void Device::EndScene() { m_InScene = false; }

// Stores the value and passes it to GL at once, so a context must be current. States out of range
// are dropped, which keeps the write inside the array.
void Device::SetRenderState(RenderState state, uint32_t value) {
    if (state >= RenderState::Count) return;
    m_States.render[I(state)] = value;
    ApplyRender(state);
}

uint32_t Device::GetRenderState(RenderState state) const {
    return state < RenderState::Count ? m_States.render[I(state)] : 0;
}

// Only stage 0 exists, and other stages are ignored. No GL call is needed, because DrawPrimitiveUP
// reads these values for every draw.
void Device::SetTextureStageState(int stage, TextureStageState state, uint32_t value) {
    if (stage != 0 || state >= TextureStageState::Count) return;
    m_States.stage[I(state)] = value;
}

uint32_t Device::GetTextureStageState(int stage, TextureStageState state) const {
    return (stage == 0 && state < TextureStageState::Count) ? m_States.stage[I(state)] : 0;
}

void Device::SetSamplerState(int sampler, SamplerState state, uint32_t value) {
    if (sampler != 0 || state >= SamplerState::Count) return;
    m_States.sampler[I(state)] = value;
    ApplySampler();
}

uint32_t Device::GetSamplerState(int sampler, SamplerState state) const {
    return (sampler == 0 && state < SamplerState::Count) ? m_States.sampler[I(state)] : 0;
}

// The device keeps the bare pointer and does not own the texture. It is read at each draw, so the
// texture has to outlive its time as the current one, and also any saved States that will be put
// back.
void Device::SetTexture(int stage, Texture* texture) {
    if (stage == 0) m_States.texture = texture;
}

Texture* Device::GetTexture(int stage) const { return stage == 0 ? m_States.texture : nullptr; }

void Device::SetFVF(uint32_t fvf) { m_States.fvf = fvf; }

Device::States Device::GetStates() const { return m_States; }

// Replaces every state, texture and vertex format included, so a copy from GetStates restores the
// device exactly. All GL states are sent again without comparing old and new.
void Device::SetStates(const States& states) {
    m_States = states;
    ApplyAll();
}

void Device::ApplyAll() {
    for (int i = 0; i < I(RenderState::Count); ++i) ApplyRender(static_cast<RenderState>(i));
    ApplySampler();
}

// Brings GL in line with one stored state. It reads m_States rather than taking a value, so it can
// also repair a GL state that other code in this class has changed, as Clear does with the depth
// mask.
void Device::ApplyRender(RenderState state) {
    const uint32_t* r = m_States.render;
    switch (state) {
        case RenderState::ZEnable:
            if (r[I(RenderState::ZEnable)]) glEnable(GL_DEPTH_TEST);
            else glDisable(GL_DEPTH_TEST);
            break;
        case RenderState::ZWriteEnable: glDepthMask(r[I(RenderState::ZWriteEnable)] ? GL_TRUE : GL_FALSE); break;
        case RenderState::ZFunc: glDepthFunc(GlCmp(r[I(RenderState::ZFunc)])); break;
        case RenderState::AlphaBlendEnable:
            if (r[I(RenderState::AlphaBlendEnable)]) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
            break;
        // GL takes both factors in one call, so a change to either sends the pair.
        case RenderState::SrcBlend:
        case RenderState::DestBlend:
            glBlendFunc(GlBlend(r[I(RenderState::SrcBlend)]), GlBlend(r[I(RenderState::DestBlend)]));
            break;
        case RenderState::CullMode: {
            // Rows are not flipped on the way to the target, so a triangle that is clockwise on
            // the screen (y down) is counter-clockwise in GL's window coordinates (front facing).
            uint32_t c = r[I(RenderState::CullMode)];
            if (c == CullMode::CCW || c == CullMode::CW) {
                glEnable(GL_CULL_FACE);
                // CCW names the triangles to drop, as seen on the screen. Those are clockwise in
                // GL's window coordinates and so back facing, hence GL_BACK.
                glCullFace(c == CullMode::CCW ? GL_BACK : GL_FRONT);
            } else {
                glDisable(GL_CULL_FACE);
            }
            break;
        }
        default: break;  // the alpha test is applied per draw; the others have no effect
    }
}

void Device::ApplySampler() {
    // Before Init there is no sampler object; the values stay stored and Init's ApplyAll sends
    // them.
    if (!m_Sampler) return;
    const uint32_t* s = m_States.sampler;
    glSamplerParameteri(m_Sampler, GL_TEXTURE_WRAP_S, GlAddress(s[I(SamplerState::AddressU)]));
    glSamplerParameteri(m_Sampler, GL_TEXTURE_WRAP_T, GlAddress(s[I(SamplerState::AddressV)]));
    uint32_t b = s[I(SamplerState::BorderColor)];
    const float border[4] = {((b >> 16) & 0xFF) / 255.0f, ((b >> 8) & 0xFF) / 255.0f, (b & 0xFF) / 255.0f,
                             ((b >> 24) & 0xFF) / 255.0f};
    glSamplerParameterfv(m_Sampler, GL_TEXTURE_BORDER_COLOR, border);
    // Anything but Linear samples the nearest texel. MipFilter is not consulted, since textures
    // have one level.
    glSamplerParameteri(m_Sampler, GL_TEXTURE_MIN_FILTER,
                        s[I(SamplerState::MinFilter)] == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(m_Sampler, GL_TEXTURE_MAG_FILTER,
                        s[I(SamplerState::MagFilter)] == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST);
}

// Draws a list of separate lines or triangles from the caller's memory, which is copied during the
// call. Returns false, with nothing drawn, when the vertex format and stride do not fit together,
// when Init has not made the programs, or when vertices is null. Zero primitives succeed, but only
// after those checks.
bool Device::DrawPrimitiveUP(PrimitiveType type, unsigned int primitiveCount, const void* vertices,
                             unsigned int stride) {
    int layout;
    if (m_States.fvf == FVF_XYZRHW_DIFFUSE_TEX1 && stride == sizeof(VertexTex)) layout = 0;
    else if (m_States.fvf == FVF_XYZRHW_DIFFUSE && stride == sizeof(VertexColor)) layout = 1;
    else return false;
    if (!m_Program || !vertices) return false;
    if (primitiveCount == 0) return true;
    unsigned int perPrim = type == PrimitiveType::LineList ? 2 : 3;
    size_t count = static_cast<size_t>(primitiveCount) * perPrim;

    const uint32_t* t = m_States.stage;
    const uint32_t* r = m_States.render;
    const bool textured =
        layout == 0 && m_States.texture && m_States.texture->GetWidth() > 0 && m_States.texture->GetHeight() > 0;
    // The colour-only target has no depth buffer, so it is considered only with the depth test
    // off. Both targets share one colour texture, so draws may switch between them and still build
    // up the same picture.
    const bool rectangles = type == PrimitiveType::TriangleList && !r[I(RenderState::ZEnable)] && m_SpecialisedPaths &&
                            RectanglesExact(vertices, count, layout == 0, textured);
    glBindFramebuffer(GL_FRAMEBUFFER, rectangles ? m_FboColorOnly : m_Fbo);
    glViewport(0, 0, m_Width, m_Height);
    const bool leanProgram = textured && m_SpecialisedPaths && UsesModulateProgram();
    glActiveTexture(GL_TEXTURE0);
    // Binding comes before the choice of program because an upload also renews the texture's alpha
    // summary; anything that reads it earlier would see the previous pixels.
    if (textured) m_States.texture->Bind();
    else glBindTexture(GL_TEXTURE_2D, 0);
    FragmentAlpha alphaKind = FragmentAlpha::Any;
    bool white = false;
    if (leanProgram && PlainModulateSuffices(static_cast<const VertexTex*>(vertices), count, &alphaKind, &white)) {
        // Blending off for opaque fragments, transparent ones left out: the same pixels only
        // where source-alpha blending was asked for.
        const bool sourceAlphaBlend = r[I(RenderState::AlphaBlendEnable)] &&
                                      r[I(RenderState::SrcBlend)] == Blend::SrcAlpha &&
                                      r[I(RenderState::DestBlend)] == Blend::InvSrcAlpha;
        // Any leaves the blending state as it is for this draw and rules out the binary-alpha
        // programs.
        if (!sourceAlphaBlend) alphaKind = FragmentAlpha::Any;
        if (alphaKind == FragmentAlpha::Binary) glUseProgram(white ? m_BinaryTextureProgram : m_BinaryAlphaProgram);
        else glUseProgram(white ? m_PlainTextureProgram : m_PlainProgram);
        glBindSampler(0, m_EdgeSampler);
    } else if (leanProgram) {
        glUseProgram(m_ModulateProgram);
        float ref = 0.0f;  // 0: every fragment passes
        if (r[I(RenderState::AlphaTestEnable)]) {
            ref = static_cast<float>(r[I(RenderState::AlphaRef)] & 0xFF);
            // For whole alpha values, greater than 8 is the same as at least 9, so Greater is
            // expressed by raising the reference by one and GreaterEqual uses it unchanged.
            if (r[I(RenderState::AlphaFunc)] == CmpFunc::Greater) ref += 1.0f;
        }
        glUniform1f(m_uAlphaRef, ref);
        const uint32_t* smp = m_States.sampler;
        // The edge sampler clamps and knows no border, so the border choice for each axis and the
        // border colour go to the shader as uniforms.
        glUniform2i(m_uBorder, smp[I(SamplerState::AddressU)] == TextureAddress::Border,
                    smp[I(SamplerState::AddressV)] == TextureAddress::Border);
        const uint32_t b = smp[I(SamplerState::BorderColor)];
        glUniform4f(m_uBorderColor, ((b >> 16) & 0xFF) / 255.0f, ((b >> 8) & 0xFF) / 255.0f, (b & 0xFF) / 255.0f,
                    ((b >> 24) & 0xFF) / 255.0f);
        glBindSampler(0, m_EdgeSampler);
    } else {
        glUseProgram(m_Program);
        glUniform1i(m_uUseTex, textured ? 1 : 0);
        glBindSampler(0, m_Sampler);
        glUniform2i(m_uOps, static_cast<GLint>(t[I(TextureStageState::ColorOp)]),
                    static_cast<GLint>(t[I(TextureStageState::AlphaOp)]));
        glUniform4i(m_uArgs, static_cast<GLint>(t[I(TextureStageState::ColorArg1)]),
                    static_cast<GLint>(t[I(TextureStageState::ColorArg2)]),
                    static_cast<GLint>(t[I(TextureStageState::AlphaArg1)]),
                    static_cast<GLint>(t[I(TextureStageState::AlphaArg2)]));
        // Function 0 stands for a test that is switched off. Only the low byte of the reference
        // counts, as alpha has 8 bits.
        glUniform2i(m_uAlphaTest,
                    r[I(RenderState::AlphaTestEnable)] ? static_cast<GLint>(r[I(RenderState::AlphaFunc)]) : 0,
                    static_cast<GLint>(r[I(RenderState::AlphaRef)] & 0xFF));
    }
    glBindVertexArray(m_Vao[layout]);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    // The buffer keeps its storage and grows only; writing into it costs no new memory per draw
    // (the software renderer reads the vertices during the call, so none is still in use).
    const size_t bytes = count * stride;
    if (bytes > m_VboBytes) {
        // Doubling keeps reallocations rare when draws grow slowly: a buffer of 1000 bytes becomes
        // 2000 for a draw of 1200, but 5000 for one of 5000. The old contents are lost, which is
        // harmless because each draw writes its vertices from offset 0.
        m_VboBytes = std::max(bytes, m_VboBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_VboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices);
    // Every fragment opaque (or left out): source-alpha blending gives the source itself, so
    // blending, which reads the target, is left out for this draw.
    const bool skipBlend = alphaKind != FragmentAlpha::Any;
    if (skipBlend) glDisable(GL_BLEND);
    if (rectangles) {
        // The rasteriser pairs triangles into rectangles only within one piece of the list whose
        // length is a multiple of six vertices; unasked, it cuts a long list after 4095. So the
        // list goes in pieces of 4092 vertices, all in one call.
        constexpr GLsizei PIECE = 4092;
        const GLsizei total = static_cast<GLsizei>(count);
        // Rounds up: 9000 vertices give (9000 + 4091) / 4092 = 3 pieces of 4092, 4092 and 816. As
        // 4092 is 682 times 6, no rectangle is split between two pieces.
        const GLsizei pieces = (total + PIECE - 1) / PIECE;
        m_ChunkFirst.resize(static_cast<size_t>(pieces));
        m_ChunkCount.resize(static_cast<size_t>(pieces));
        for (GLsizei i = 0; i < pieces; ++i) {
            m_ChunkFirst[i] = i * PIECE;
            m_ChunkCount[i] = std::min(PIECE, total - i * PIECE);
        }
        glMultiDrawArrays(GL_TRIANGLES, m_ChunkFirst.data(), m_ChunkCount.data(), pieces);
    } else {
        glDrawArrays(type == PrimitiveType::LineList ? GL_LINES : GL_TRIANGLES, 0, static_cast<GLsizei>(count));
    }
    // The program choice above keeps a kind other than Any only where AlphaBlendEnable was set, so
    // switching blending on again restores the stored state.
    if (skipBlend) glEnable(GL_BLEND);
    return true;
}

// Returns w times h pixels, rows in the target's order, with alpha in the top byte. Parts of the
// rectangle outside the target stay 0, and a zero or negative size gives an empty vector. Before
// Init the result is all zeros.
std::vector<uint32_t> Device::ReadPixels(int x, int y, int w, int h) {
    std::vector<uint32_t> out(static_cast<size_t>(w > 0 ? w : 0) * static_cast<size_t>(h > 0 ? h : 0), 0u);
    if (out.empty() || !m_Fbo) return out;
    // Clips to the target. With x = -2 and w = 5, x0 is 0 and x1 is 3, so three pixels are read
    // and later copied to columns 2 to 4 of each result row.
    int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    int x1 = x + w > m_Width ? m_Width : x + w, y1 = y + h > m_Height ? m_Height : y + h;
    if (x0 >= x1 || y0 >= y1) return out;
    std::vector<uint32_t> part(static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0));
    // Reading through m_Fbo also sees what was drawn into the colour-only target, since the colour
    // texture is the same.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, part.data());
    for (int row = y0; row < y1; ++row)
        std::memcpy(&out[static_cast<size_t>(row - y) * w + (x0 - x)], &part[static_cast<size_t>(row - y0) * (x1 - x0)],
                    static_cast<size_t>(x1 - x0) * 4);
    // Binds the read and the draw side together again, after the read side alone was set above.
    glBindFramebuffer(GL_FRAMEBUFFER, m_Fbo);
    return out;
}

// Sets up flat drawing: source-alpha blending, no depth test, and texture times vertex colour for
// both colour and alpha. The preset decides the alpha test, culling and addressing. The texture
// and vertex format are left alone and must be set by the caller.
void Set2DState(Device& d, const State2D& preset) {
    d.SetRenderState(RenderState::AlphaBlendEnable, 1);
    d.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    d.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    d.SetRenderState(RenderState::AlphaTestEnable, preset.alphaTest ? 1 : 0);
    // With the alpha test on, fragments with alpha 0 to 7 are dropped and 8 and above are drawn.
    // Reference and function are set even when the preset leaves the test off, so enabling it
    // later uses these values.
    d.SetRenderState(RenderState::AlphaRef, 8);
    d.SetRenderState(RenderState::AlphaFunc, CmpFunc::GreaterEqual);
    d.SetRenderState(RenderState::CullMode, preset.cull);
    d.SetRenderState(RenderState::ZEnable, 0);
    d.SetRenderState(RenderState::Lighting, 0);
    d.SetRenderState(RenderState::DitherEnable, 0);
    d.SetRenderState(RenderState::SpecularEnable, 0);
    d.SetTextureStageState(0, TextureStageState::ColorOp, TextureOp::Modulate);
    d.SetTextureStageState(0, TextureStageState::ColorArg1, TextureArg::Texture);
    // Diffuse replaces the starting value Current here, so the vertex colour is named directly as
    // the second factor.
    d.SetTextureStageState(0, TextureStageState::ColorArg2, TextureArg::Diffuse);
    d.SetTextureStageState(0, TextureStageState::AlphaOp, TextureOp::Modulate);
    d.SetTextureStageState(0, TextureStageState::AlphaArg1, TextureArg::Texture);
    d.SetTextureStageState(0, TextureStageState::AlphaArg2, TextureArg::Diffuse);
    d.SetSamplerState(0, SamplerState::AddressU, preset.address);
    d.SetSamplerState(0, SamplerState::AddressV, preset.address);
    d.SetSamplerState(0, SamplerState::MinFilter, TextureFilter::Point);
    d.SetSamplerState(0, SamplerState::MagFilter, TextureFilter::Point);
    d.SetSamplerState(0, SamplerState::MipFilter, TextureFilter::None);
}

}  // namespace Platform
