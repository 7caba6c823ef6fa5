/*
 * Animates and renders a mesh drawn twice with additive blending. Proc reads the clock and hands
 * it to Advance, which works out the texture scales and angles, the three colours and the switch
 * indices; Draw only reads these results, so Proc comes first in a frame. Advance sets the colours
 * before the texture and mesh fades darken them in place. RestoreDevice fills the current device
 * record and makes m_p3D, and until that has happened Draw does nothing.
 */
#include "vok/graphics/MoireScreensaver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/Device.h"
#include "platform/Device3D.h"
#include "platform/Framework.h"
#include "platform/Random.h"
#include "vok/system/TextureManager.h"

namespace Vok {

CMoireScreensaver* g_pMoireScreensaver = nullptr;

namespace {

const wchar_t* const TEXTURE_FILES[CMoireScreensaver::TEXTURE_NUM] = {L"image\\ball.bmp", L"image\\stripes.bmp",
                                                                      L"image\\noise.bmp", L"image\\spiral.bmp"};

constexpr int MESH0_VERTICES = 12;
constexpr int MESH1_VERTICES = 6;
// FillCone writes three vertices for each of the CONE_SIDES sides, 48 * 3 = 144, so this number
// and CONE_SIDES must change together.
constexpr int MESH2_VERTICES = 144;
constexpr int CONE_SIDES = 48;
constexpr double CONE_STEP = 0.13089969754219055;  // 2 pi / 48
constexpr float NEAR_PLANE = 0.05f;
constexpr float FAR_PLANE = 120.0f;

// Two quads meeting at their far edge (z 10, y 0), opening to y -0.1 and 0.1 at z -10.
const Platform::VertexXyzTex MESH0[MESH0_VERTICES] = {
    {10, -0.1f, -10, 0, 0}, {-10, -0.1f, -10, 10, 0}, {10, 0, 10, 0, 10},  {-10, -0.1f, -10, 10, 0},
    {-10, 0, 10, 10, 10},   {10, 0, 10, 0, 10},       {-10, 0, 10, 0, 10}, {-10, 0.1f, -10, 0, 0},
    {10, 0.1f, -10, 10, 0}, {10, 0.1f, -10, 10, 0},   {10, 0, 10, 10, 10}, {-10, 0, 10, 0, 10},
};

// A square.
const Platform::VertexXyzTex MESH1[MESH1_VERTICES] = {
    {20, -20, 0, 10, 10}, {-20, -20, 0, 0, 10}, {20, 20, 0, 10, 0},
    {-20, -20, 0, 0, 10}, {-20, 20, 0, 0, 0},   {20, 20, 0, 10, 0},
};

// A cone from a ring of radius 10 at z -10 to its tip at z 100.
void FillCone(Platform::VertexXyzTex* v) {
    // One triangle for each side: a ring point, the tip, the next ring point. The texture
    // coordinates are half the ring position, (5, 0) at angle 0, and (0, 0) at the tip, so the
    // pattern is centred on the tip. Neighbouring sides compute their shared angle by the same
    // expression and therefore meet exactly.
    for (int i = 0; i < CONE_SIDES; ++i) {
        const float a0 = static_cast<float>(i * CONE_STEP);
        const float a1 = static_cast<float>((i + 1) * CONE_STEP);
        const float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        v[i * 3 + 0] = {10 * c0, 10 * s0, -10, 5 * c0, 5 * s0};
        v[i * 3 + 1] = {0, 0, 100, 0, 0};
        v[i * 3 + 2] = {10 * c1, 10 * s1, -10, 5 * c1, 5 * s1};
    }
}

// A colour component as a byte: 255 from 1 up, 0 from 0 down, else rounded.
uint32_t ComponentByte(float c) {
    // The limits keep the result within eight bits; a larger value would spill into the
    // neighbouring channel when Draw shifts and joins the bytes. 0.5 gives 127.5 + 0.5 = 128.
    if (c >= 1.0f) return 255;
    if (c <= 0.0f) return 0;
    return static_cast<uint32_t>(c * 255.0f + 0.5f);
}

}  // namespace

CMoireScreensaver::CMoireScreensaver(Platform::Device* pDevice, const MoireSettings& settings)
    : m_pDevice(pDevice),
      m_aRecord(DEVICE_RECORD_NUM),
      m_ColorMode(settings.colorMode),
      m_SpeedFactor(settings.speedFactor),
      m_ProjectionReference(settings.projectionReference),
      m_ScreenRect(settings.screen),
      m_RenderRect(settings.render) {
    m_Mesh.interval = settings.meshInterval;
    m_Texture.interval = settings.textureInterval;
    m_Scheme.interval = settings.schemeInterval;
}

CMoireScreensaver::~CMoireScreensaver() {
    // The current record's device objects go, as InvalidateDevice releases them.
    ReleaseRecord(m_aRecord[m_CurrentRecord]);
    // The Device3D goes after the vertex buffers it created.
    m_p3D.reset();
}

void CMoireScreensaver::SetDevice(Platform::Device* pDevice) {
    // m_p3D is bound to the device it was made for, so another device drops it. Draw then returns
    // early until RestoreDevice has built a new one.
    if (pDevice != m_pDevice) m_p3D.reset();
    m_pDevice = pDevice;
}

int CMoireScreensaver::SelectDevice(int record) {
    VOK_ASSERT(record>=0 && record<DEVICE_RECORD_NUM);
    // Only the index moves; no device object is made or released. InvalidateDevice and the
    // destructor release the current record alone, so a filled record has to be invalidated before
    // another one is selected.
    m_CurrentRecord = record;
    return m_CurrentRecord;
}

void CMoireScreensaver::ReleaseRecord(DeviceRecord& record) {
    // The loop variables are references to the pointers, so the nulls are written into the record
    // itself and releasing it a second time does nothing.
    for (Platform::VertexBuffer*& vb : record.pMesh) {
        if (vb) vb->Release();
        vb = nullptr;
    }
    for (Platform::Texture*& tex : record.pTexture) {
        if (tex) tex->Release();
        tex = nullptr;
    }
}

int32_t CMoireScreensaver::RestoreDevice() {
    if (!m_pDevice) return RESULT_OK;
    if (!m_p3D) {
        // Held locally until Init succeeds, so that a non-null m_p3D means an initialised one.
        // After a failure the next RestoreDevice tries again.
        auto p3D = std::make_unique<Platform::Device3D>(*m_pDevice);
        std::string error;
        if (!p3D->Init(&error)) {
            std::fprintf(stderr, "moire effect: %s\n", error.c_str());
            return RESULT_FAIL;
        }
        m_p3D = std::move(p3D);
    }
    Platform::Device3D& d3 = *m_p3D;
    // 1. The view: from (0, 0, -10) to the origin, y up.
    d3.SetTransform(Platform::TransformType::View,
                    Platform::MatrixLookAtLH({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}));
    // 2. Render states.
    m_pDevice->SetRenderState(Platform::RenderState::DitherEnable, 1);
    m_pDevice->SetRenderState(Platform::RenderState::SpecularEnable, 0);
    // 3. The meshes.
    DeviceRecord& rec = m_aRecord[m_CurrentRecord];
    const int counts[MESH_NUM] = {MESH0_VERTICES, MESH1_VERTICES, MESH2_VERTICES};
    for (int k = 0; k < MESH_NUM; ++k) {
        // A restore may run on a record that is still filled; the old buffer is released first, or
        // its pointer would be overwritten and lost.
        if (rec.pMesh[k]) {
            rec.pMesh[k]->Release();
            rec.pMesh[k] = nullptr;
        }
        const unsigned int bytes = static_cast<unsigned int>(counts[k] * sizeof(Platform::VertexXyzTex));
        rec.pMesh[k] = d3.CreateVertexBuffer(bytes, Platform::FVF_XYZ_TEX1);
        // The meshes made so far stay in the record, where a later ReleaseRecord finds them.
        if (!rec.pMesh[k]) return RESULT_FAIL;
        auto* v = static_cast<Platform::VertexXyzTex*>(rec.pMesh[k]->Lock());
        if (k == 0) std::copy(MESH0, MESH0 + MESH0_VERTICES, v);
        else if (k == 1) std::copy(MESH1, MESH1 + MESH1_VERTICES, v);
        else FillCone(v);
        rec.pMesh[k]->Unlock();
        // Draw derives its triangle count from this. The counts are the same for each record, so
        // one array serves them all.
        m_aVertexNum[k] = counts[k];
    }
    // 4. The textures, in order; a texture that does not load ends the program in the loader.
    for (int i = 0; i < TEXTURE_NUM; ++i) {
        if (rec.pTexture[i]) {
            rec.pTexture[i]->Release();
            rec.pTexture[i] = nullptr;
        }
        if (!TextureManager::Get().LoadTexture(TEXTURE_FILES[i], rec.pTexture[i])) break;
    }
    return RESULT_OK;
}

int32_t CMoireScreensaver::InvalidateDevice() {
    ReleaseRecord(m_aRecord[m_CurrentRecord]);
    m_p3D.reset();
    return 0;
}

void CMoireScreensaver::RandomChange(int& index, int n) {
    const int before = index;
    // Draws again until the value differs, so n must be at least 2: with n 1 and index 0 the
    // remainder stays 0 and the loop would not end.
    do {
        index = Platform::Rand() % n;
    } while (index == before);
}

void CMoireScreensaver::SchemeColors(int scheme, float t, Color* c1, Color* c2, Color* back) const {
    float k1, k2, k3;
    // Both families keep the components within 0 to 1. A mode other than 0 lets k1 run from 0 to 1
    // and k2 from 0 to 0.5; mode 0 is brighter, with k1 from 0.5 to 1 and k2 from 0.25 to 0.5. At
    // t 0 that gives 0.5 and 0.5, or 0.75 and 0.5.
    if (m_ColorMode != 0) {
        k1 = (std::sin(t) + 1.0f) * 0.5f;
        k2 = (std::cos(t) + 1.0f) * 0.25f;
        k3 = 0.5f;
    } else {
        k1 = 0.25f * (std::sin(t) + 1.0f) + 0.5f;
        k2 = 0.25f + 0.125f * (std::cos(t) + 1.0f);
        k3 = 0.375f;
    }
    // Schemes 0 to 2 use two channels and swap k1 and k2 between the two passes, while the
    // background takes the channel left over. The last scheme is grey on black.
    switch (scheme) {
        case 0:
            *c1 = {k1, k2, 0, 1};
            *c2 = {k2, k1, 0, 1};
            *back = {0, 0, k3, 1};
            break;
        case 1:
            *c1 = {0, k1, k2, 1};
            *c2 = {0, k2, k1, 1};
            *back = {k3, 0, 0, 1};
            break;
        case 2:
            *c1 = {k1, 0, k2, 1};
            *c2 = {k2, 0, k1, 1};
            *back = {0, k3, 0, 1};
            break;
        default:
            *c1 = {k1, k1, k1, 1};
            *c2 = {k2, k2, k2, 1};
            *back = {0, 0, 0, 1};
            break;
    }
}

void CMoireScreensaver::ScaleColors(float k) {
    // Works on the stored colours, so a texture fade and a mesh fade running together multiply:
    // two factors of 0.5 leave a quarter of the brightness.
    for (Color* c : {&m_Color1, &m_Color2, &m_BackColor}) {
        c->r *= k;
        c->g *= k;
        c->b *= k;
        c->a *= k;
    }
}

// The texture and the mesh: at the trigger a fade to black starts; the index changes once the
// picture is black, and the picture fades in again.
void CMoireScreensaver::StepFade(Switch& s, int choices, float now) {
    // A zero nextChange arms the timer: at time 5 with an interval of 10 the change falls due
    // after 15. Since the trigger sets it back to 0, the next step arms it again, and the interval
    // counts from about the start of the fade, not from its end.
    if (s.nextChange == 0.0f) {
        s.nextChange = now + static_cast<float>(s.interval);
    } else if (now > s.nextChange) {
        // Equal index and previous mean that the change of this fade is still to come.
        s.previous = s.index;
        s.fadeStart = now;
        s.nextChange = 0.0f;
    }
    if (s.fadeStart == 0.0f) return;
    const float f = now - s.fadeStart;
    // Happens once in a fade, because RandomChange leaves an index that differs from previous. The
    // test stands before the phases below, so a long gap between steps that jumps past the whole
    // fade still changes the index before previous is cleared.
    if (f > 1.0f && s.index == s.previous) RandomChange(s.index, choices);
    // The fade lasts three seconds: out, black, in. At f 0.25 the factor is 0.75, from 1 to 2 it
    // is 0, and at 2.25 it is 0.25.
    if (f < 1.0f) {
        ScaleColors(1.0f - f);
    } else if (f < 2.0f) {
        ScaleColors(0.0f);
    } else if (f < 3.0f) {
        ScaleColors(f - 2.0f);
    } else {
        s.previous = -1;
        s.fadeStart = 0.0f;
    }
}

void CMoireScreensaver::Advance(float now) {
    m_Time = now;
    // The speed factor reaches only the texture transforms; the switches, the fades and
    // SchemeColors use the plain time. Both scales swing between 0 and 4, the first over about 126
    // units of T and the second over about 50, so the two patterns keep shifting against each
    // other.
    const float T = m_Time * m_SpeedFactor;
    // Texture transforms.
    m_Scale1 = 2.0f * (std::sin(T / 20.0f) + 1.0f);
    m_Angle1 = 0.0f;
    m_Scale2 = 2.0f * (std::sin(T * 0.125f) + 1.0f);
    m_Angle2 = T * 0.025f;
    // Colour scheme switch.
    if (m_Scheme.nextChange == 0.0f) {
        m_Scheme.nextChange = now + static_cast<float>(m_Scheme.interval);
    } else if (now > m_Scheme.nextChange) {
        // Saved before RandomChange overwrites the index, since the blend below starts from the
        // old scheme. Unlike in StepFade the index changes at once, as the picture need not be
        // black for it.
        m_Scheme.previous = m_Scheme.index;
        RandomChange(m_Scheme.index, SCHEME_NUM);
        m_Scheme.fadeStart = now;
        m_Scheme.nextChange = 0.0f;
    }
    // Colours, blended from the previous scheme's while its fade runs.
    if (m_Scheme.fadeStart == 0.0f) {
        SchemeColors(m_Scheme.index, now, &m_Color1, &m_Color2, &m_BackColor);
    } else if (m_Scheme.fadeStart + 1.0f < now) {
        m_Scheme.fadeStart = 0.0f;
        m_Scheme.previous = -1;
    } else {
        // Runs from 0 to 1 over one second. A component going from 0.8 to 0.4 stands at 0.7 when f
        // is 0.25. Both schemes are evaluated at the present time, so their colours go on moving
        // during the blend.
        const float f = now - m_Scheme.fadeStart;
        Color p[3], c[3];
        SchemeColors(m_Scheme.previous, now, &p[0], &p[1], &p[2]);
        SchemeColors(m_Scheme.index, now, &c[0], &c[1], &c[2]);
        Color* out[3] = {&m_Color1, &m_Color2, &m_BackColor};
        for (int i = 0; i < 3; ++i) {
            out[i]->r = p[i].r + (c[i].r - p[i].r) * f;
            out[i]->g = p[i].g + (c[i].g - p[i].g) * f;
            out[i]->b = p[i].b + (c[i].b - p[i].b) * f;
            out[i]->a = p[i].a + (c[i].a - p[i].a) * f;
        }
    }
    // These two must follow the colour step, which would otherwise overwrite their darkening.
    StepFade(m_Texture, TEXTURE_NUM, now);
    StepFade(m_Mesh, MESH_NUM, now);
}

int32_t CMoireScreensaver::Proc() {
    Advance(static_cast<float>(Platform::Framework::Get().GetTime()));
    return 0;
}

int32_t CMoireScreensaver::Draw() {
    if (!m_pDevice || !m_p3D) return 0;
    Platform::Device& dev = *m_pDevice;
    Platform::Device3D& d3 = *m_p3D;
    DeviceRecord& rec = m_aRecord[m_CurrentRecord];

    // 1. The projection, centred on the reference rectangle.
    const MoireRect& ref = m_ProjectionReference != 0 ? m_RenderRect : m_ScreenRect;
    const int cx = (ref.left + ref.right) / 2;
    const int cy = (ref.top + ref.bottom) / 2;
    // Dividing by the shorter side makes the view independent of the resolution: that side always
    // spans NEAR_PLANE on the near plane.
    int m = std::min(ref.right - ref.left, ref.bottom - ref.top);
    if (m <= 0) m = 1;  // an empty rectangle: no division by zero
    const float fm = static_cast<float>(m);
    // For a render rectangle of 0, 0, 640, 480 that is its own reference, the centre is (320, 240)
    // and m is 480, so l and r are about -0.033 and 0.033, b and t -0.025 and 0.025. A render
    // rectangle away from the reference centre gets an off-centre slice of the same view.
    const float l = static_cast<float>(m_RenderRect.left - cx) / fm * NEAR_PLANE;
    const float r = static_cast<float>(m_RenderRect.right - cx) / fm * NEAR_PLANE;
    const float b = static_cast<float>(m_RenderRect.top - cy) / fm * NEAR_PLANE;
    const float t = static_cast<float>(m_RenderRect.bottom - cy) / fm * NEAR_PLANE;
    d3.SetTransform(Platform::TransformType::Projection,
                    Platform::MatrixPerspectiveOffCenterLH(l, r, b, t, NEAR_PLANE, FAR_PLANE));

    // 2. Texture stage 0: texture 0 times the lit colour, the texture's alpha, linear, wrapping,
    // coordinates through the texture matrix.
    dev.SetTexture(0, rec.pTexture[0]);
    dev.SetTextureStageState(0, Platform::TextureStageState::ColorOp, Platform::TextureOp::Modulate);
    dev.SetTextureStageState(0, Platform::TextureStageState::ColorArg1, Platform::TextureArg::Texture);
    dev.SetTextureStageState(0, Platform::TextureStageState::ColorArg2, Platform::TextureArg::Diffuse);
    dev.SetTextureStageState(0, Platform::TextureStageState::AlphaOp, Platform::TextureOp::SelectArg1);
    dev.SetTextureStageState(0, Platform::TextureStageState::AlphaArg1, Platform::TextureArg::Texture);
    dev.SetSamplerState(0, Platform::SamplerState::MinFilter, Platform::TextureFilter::Linear);
    dev.SetSamplerState(0, Platform::SamplerState::MagFilter, Platform::TextureFilter::Linear);
    dev.SetSamplerState(0, Platform::SamplerState::AddressU, Platform::TextureAddress::Wrap);
    dev.SetSamplerState(0, Platform::SamplerState::AddressV, Platform::TextureAddress::Wrap);
    d3.SetTextureTransformFlags(Platform::TextureTransformFlags::Count2);

    // 3. Lighting from the material, additive blending, the current mesh.
    dev.SetRenderState(Platform::RenderState::Lighting, 1);
    dev.SetRenderState(Platform::RenderState::AlphaBlendEnable, 1);
    // The source is weighted by its alpha and added to what is there, so the second pass brightens
    // the first instead of covering it.
    dev.SetRenderState(Platform::RenderState::SrcBlend, Platform::Blend::SrcAlpha);
    dev.SetRenderState(Platform::RenderState::DestBlend, Platform::Blend::One);
    d3.SetStreamSource(rec.pMesh[m_Mesh.index], sizeof(Platform::VertexXyzTex));

    // 4. The background.
    const uint32_t back = (ComponentByte(m_BackColor.a) << 24) | (ComponentByte(m_BackColor.r) << 16) |
                          (ComponentByte(m_BackColor.g) << 8) | ComponentByte(m_BackColor.b);
    // The bytes are joined as alpha, red, green, blue: scheme 1 in colour mode 0, with no fade
    // running, gives 0xFF600000, as 0.375 becomes 96.
    d3.ClearTarget(back);

    // 5. to 8. Two passes in one scene.
    if (!dev.BeginScene()) return 0;
    const float scales[2] = {m_Scale1, m_Scale2};
    const float angles[2] = {m_Angle1, m_Angle2};
    const Color colors[2] = {m_Color1, m_Color2};
    for (int pass = 0; pass < 2; ++pass) {
        // The scale is the same in x and y, so the order of scaling and rotation makes no
        // difference to the result.
        d3.SetTransform(Platform::TransformType::Texture0,
                        Platform::MatrixMultiply(Platform::MatrixScaling(scales[pass], scales[pass], 1.0f),
                                                 Platform::MatrixRotationZ(angles[pass])));
        const Platform::ColorValue c{colors[pass].r, colors[pass].g, colors[pass].b, colors[pass].a};
        // The vertices carry only a position and texture coordinates, so the colour of the pass
        // has to come from the material.
        d3.SetMaterial({c, c, c, c, 0.0f});
        // Three vertices make a triangle: 4, 2 or 48 triangles, depending on the mesh.
        d3.DrawPrimitive(Platform::PrimitiveType::TriangleList, 0,
                         static_cast<unsigned int>(m_aVertexNum[m_Mesh.index] / 3));
    }
    dev.EndScene();
    return 0;
}

}  // namespace Vok
