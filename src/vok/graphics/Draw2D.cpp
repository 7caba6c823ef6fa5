/*
 * Collects textured quads, coloured quads and lines in separate vertex arrays and sends them to
 * the device in at most three draw calls. All state sits behind one static pointer, created by
 * Init and destroyed by Term. Between them, Begin empties the batches and picks the texture, the
 * drawing calls append triangles using the current depth, and End submits them. With a camera set,
 * positions are shifted by its location and cut to the clip rectangle before they enter a batch;
 * without one they are taken as screen coordinates.
 */
#include "vok/graphics/Draw2D.h"

#include <cmath>

#include "vok/game/Camera2D.h"
#include "vok/system/AssertReport.h"

namespace Vok {

using Platform::VertexColor;
using Platform::VertexTex;

// Null before Init and after Term. Begin, SetCamera, SetBlend and SetDefaultRenderState return
// quietly on null; the other state and drawing calls assert.
Draw2D::Impl* Draw2D::m_pImpl = nullptr;

namespace {

// The four corners of a quad relative to its pivot, turned by the angle.
struct Corners {
    float x[4], y[4];  // TL, TR, BL, BR
};

// Works relative to the pivot so that the turn leaves the pivot in place. With y pointing down, a
// positive angle turns clockwise on screen: a corner at (10, 0) turned by a quarter circle lands
// at about (0, 10).
Corners MakeCorners(int x, int y, int w, int h, int pivotX, int pivotY, float angle) {
    const float l = static_cast<float>(x - pivotX), r = static_cast<float>(x - pivotX + w);
    const float t = static_cast<float>(y - pivotY), b = static_cast<float>(y - pivotY + h);
    Corners c{{l, r, l, r}, {t, t, b, b}};
    if (angle != 0.0f) {
        const float s = std::sin(angle), co = std::cos(angle);
        for (int i = 0; i < 4; ++i) {
            const float px = c.x[i], py = c.y[i];
            c.x[i] = px * co - py * s;
            c.y[i] = px * s + py * co;
        }
    }
    // pivot + corner - 0.5: texels line up with pixels
    for (int i = 0; i < 4; ++i) {
        c.x[i] = static_cast<float>(pivotX) + c.x[i] - 0.5f;
        c.y[i] = static_cast<float>(pivotY) + c.y[i] - 0.5f;
    }
    return c;
}

// A quad's corners into the batch as the triangles (TL, TR, BL) and (BL, TR, BR).
template <class V>
inline void WriteQuad(V* out, const V& tl, const V& tr, const V& bl, const V& br) {
    out[0] = tl;
    out[1] = tr;
    out[2] = bl;
    out[3] = bl;
    out[4] = tr;
    out[5] = br;
}

}  // namespace

bool Draw2D::Init(Platform::Device* pDev) {
    VOK_ASSERT(pDev);
    VOK_ASSERT_TEXT(m_pImpl == nullptr, "m_pImpl==NULL");
    m_pImpl = new Impl;
    m_pImpl->pDevice = pDev;
    // Capacities count primitives, not vertices: three vertices for each triangle, two for each
    // line.
    m_pImpl->texVertices.reset(new VertexTex[static_cast<size_t>(m_pImpl->texCapacity) * 3]);
    m_pImpl->colorVertices.reset(new VertexColor[static_cast<size_t>(m_pImpl->colorCapacity) * 3]);
    m_pImpl->lineVertices.reset(new VertexColor[static_cast<size_t>(m_pImpl->lineCapacity) * 2]);
    return true;
}

// Deleting null does nothing, so a call without Init or a second call has no effect.
void Draw2D::Term() {
    delete m_pImpl;
    m_pImpl = nullptr;
}

bool Draw2D::Begin(Platform::Texture* texture, int reset) {
    if (!m_pImpl) return false;
    Impl& s = *m_pImpl;
    // Anything still batched from an earlier Begin without an End is dropped here.
    s.texCount = s.colorCount = s.lineCount = 0;
    if (reset == 1) {
        s.color = 0xFFFFFFFF;
        s.depth = 1.0f;
        s.blend = 0;
        SetDefaultRenderState();
    }
    s.pTexture = texture;
    // A null texture keeps the previous width and height, which later textured quads would still
    // use for their coordinates.
    if (texture) {
        s.texWidth = texture->GetWidth();
        s.texHeight = texture->GetHeight();
    }
    return true;
}

// The order on submission is textured, coloured, lines, whatever the order of the drawing calls.
// Resetting the counts at the end means a second End draws nothing.
void Draw2D::End() {
    VOK_ASSERT(m_pImpl);
    Impl& s = *m_pImpl;
    Platform::Device* d = s.pDevice;
    if (s.texCount) {
        d->SetTexture(0, s.pTexture);
        d->SetFVF(Platform::FVF_XYZRHW_DIFFUSE_TEX1);
        d->DrawPrimitiveUP(Platform::PrimitiveType::TriangleList, s.texCount, s.texVertices.get(), sizeof(VertexTex));
    }
    if (s.colorCount) {
        d->SetTexture(0, nullptr);
        d->SetFVF(Platform::FVF_XYZRHW_DIFFUSE);
        d->DrawPrimitiveUP(Platform::PrimitiveType::TriangleList, s.colorCount, s.colorVertices.get(),
                           sizeof(VertexColor));
    }
    if (s.lineCount) {
        d->SetTexture(0, nullptr);
        d->SetFVF(Platform::FVF_XYZRHW_DIFFUSE);
        d->DrawPrimitiveUP(Platform::PrimitiveType::LineList, s.lineCount, s.lineVertices.get(), sizeof(VertexColor));
    }
    s.texCount = s.colorCount = s.lineCount = 0;
}

void Draw2D::SetPriority(int priority) {
    VOK_ASSERT(m_pImpl);
    // Only the low 16 bits count, and a higher priority gives a smaller depth: 0 gives
    // 65535/65536, 65535 gives 0, and 65536 wraps round to the same depth as 0.
    m_pImpl->depth = static_cast<float>(1.0 - static_cast<double>((priority & 0xFFFF) + 1) / 65536.0);
}

void Draw2D::SetColor(uint32_t color) {
    VOK_ASSERT(m_pImpl);
    m_pImpl->color = color;
}

// The drawing calls clip only while a camera is set, and SetCamera overwrites these values, so a
// custom clip has to be set after the camera.
void Draw2D::SetClip(int x, int y, int width, int height) {
    VOK_ASSERT(m_pImpl);
    m_pImpl->clipX = x;
    m_pImpl->clipY = y;
    m_pImpl->clipW = width;
    m_pImpl->clipH = height;
}

void Draw2D::SetCamera(const Camera2D* camera) {
    if (!m_pImpl) return;
    // Only the pointer is kept, so the camera must stay alive until it is replaced or cleared. Its
    // view rectangle is copied now, while its position is read again by each drawing call.
    m_pImpl->pCamera = camera;
    if (camera) {
        m_pImpl->clipX = camera->GetViewX();
        m_pImpl->clipY = camera->GetViewY();
        m_pImpl->clipW = camera->GetViewWidth();
        m_pImpl->clipH = camera->GetViewHeight();
    } else {
        m_pImpl->clipX = m_pImpl->clipY = m_pImpl->clipW = m_pImpl->clipH = 0;
    }
}

void Draw2D::SetBlend(int blend) {
    if (m_pImpl) m_pImpl->blend = blend;
}

void Draw2D::SetDefaultRenderState() {
    if (!m_pImpl) return;
    Platform::Set2DState(*m_pImpl->pDevice);
}

void Draw2D::BltRectFlipRotScale(int x, int y, int w, int h, int sx, int sy, int sw, int sh, int pivotX, int pivotY,
                                 float angle) {
    VOK_ASSERT(m_pImpl);
    Impl& s = *m_pImpl;
    // The count is in triangles, two for each quad. A quad that no longer fits is dropped without
    // a flush.
    if (s.texCount + 2 > static_cast<unsigned int>(s.texCapacity)) return;
    if (s.pCamera) {
        // Clipped in copies, so that without a camera the arguments stay out of memory.
        int cx = x - s.pCamera->GetX(), cy = y - s.pCamera->GetY(), cw = w, ch = h, csx = sx, csy = sy, csw = sw,
            csh = sh;
        // The pivot moves with the camera but is not changed by clipping, so what is left of a cut
        // quad still turns about the same point. The cut itself is made on the rectangle before it
        // is turned.
        pivotX -= s.pCamera->GetX();
        pivotY -= s.pCamera->GetY();
        if (!ClipRect(cx, cy, cw, ch, csx, csy, csw, csh)) return;
        x = cx, y = cy, w = cw, h = ch, sx = csx, sy = csy, sw = csw, sh = csh;
    }
    // Before any texture was bound the size is 0: every coordinate is then 0.
    const float W = static_cast<float>(s.texWidth), H = static_cast<float>(s.texHeight);
    // A negative sw or sh mirrors the image: sx 32 with sw -32 runs from texel 32 at the left edge
    // to 0 at the right.
    const float uL = s.texWidth ? static_cast<float>(sx) / W : 0.0f;
    const float uR = s.texWidth ? static_cast<float>(sx + sw) / W : 0.0f;
    const float vT = s.texHeight ? static_cast<float>(sy) / H : 0.0f;
    const float vB = s.texHeight ? static_cast<float>(sy + sh) / H : 0.0f;
    // The depth and colour are read before the first store, which could otherwise change them as
    // far as the compiler knows; the four corners are made once and copied whole into the batch.
    const float z = s.depth;
    const uint32_t color = s.color;
    VertexTex* out = &s.texVertices[static_cast<size_t>(s.texCount) * 3];
    s.texCount += 2;
    if (angle == 0.0f) {
        // MakeCorners' arithmetic without the turn.
        const float px = static_cast<float>(pivotX), py = static_cast<float>(pivotY);
        const float l = px + static_cast<float>(x - pivotX) - 0.5f, r = px + static_cast<float>(x - pivotX + w) - 0.5f;
        const float t = py + static_cast<float>(y - pivotY) - 0.5f, b = py + static_cast<float>(y - pivotY + h) - 0.5f;
        WriteQuad(out, {l, t, z, 1.0f, color, uL, vT}, {r, t, z, 1.0f, color, uR, vT}, {l, b, z, 1.0f, color, uL, vB},
                  {r, b, z, 1.0f, color, uR, vB});
        return;
    }
    const Corners c = MakeCorners(x, y, w, h, pivotX, pivotY, angle);
    WriteQuad(out, {c.x[0], c.y[0], z, 1.0f, color, uL, vT}, {c.x[1], c.y[1], z, 1.0f, color, uR, vT},
              {c.x[2], c.y[2], z, 1.0f, color, uL, vB}, {c.x[3], c.y[3], z, 1.0f, color, uR, vB});
}

void Draw2D::BltRect(int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
    // With angle 0 the pivot cancels out of the corner positions, so 0, 0 serves for any
    // rectangle.
    BltRectFlipRotScale(x, y, w, h, sx, sy, sw, sh, 0, 0, 0.0f);
}

void Draw2D::FillRectRot(int x, int y, int w, int h, int pivotX, int pivotY, float angle, uint32_t colorTL,
                         uint32_t colorTR, uint32_t colorBL, uint32_t colorBR) {
    VOK_ASSERT(m_pImpl);
    Impl& s = *m_pImpl;
    if (s.colorCount + 2 > static_cast<unsigned int>(s.colorCapacity)) return;
    if (s.pCamera) {
        x -= s.pCamera->GetX();
        y -= s.pCamera->GetY();
        pivotX -= s.pCamera->GetX();
        pivotY -= s.pCamera->GetY();
        // A fill has no source rectangle to keep in proportion, so the simpler clip is enough.
        if (!ClipFillRect(x, y, w, h)) return;
    }
    const Corners c = MakeCorners(x, y, w, h, pivotX, pivotY, angle);
    const float z = s.depth;
    WriteQuad(&s.colorVertices[static_cast<size_t>(s.colorCount) * 3], VertexColor{c.x[0], c.y[0], z, 1.0f, colorTL},
              VertexColor{c.x[1], c.y[1], z, 1.0f, colorTR}, VertexColor{c.x[2], c.y[2], z, 1.0f, colorBL},
              VertexColor{c.x[3], c.y[3], z, 1.0f, colorBR});
    s.colorCount += 2;
}

void Draw2D::FillRect(int x, int y, int w, int h) {
    VOK_ASSERT(m_pImpl);
    const uint32_t c = m_pImpl->color;
    FillRectRot(x, y, w, h, 0, 0, 0.0f, c, c, c, c);
}

// The four strips run round the box without overlapping, so a translucent colour is not blended
// twice at the corners. For a 10 by 8 box at 0, 0 with t 2: top x 0 to 8, right y 0 to 6, bottom x
// 2 to 10, left y 2 to 8.
void Draw2D::DrawBox(int x, int y, int w, int h, int t) {
    VOK_ASSERT(m_pImpl);
    const uint32_t c = m_pImpl->color;
    FillRectRot(x, y, w - t, t, 0, 0, 0.0f, c, c, c, c);
    FillRectRot(x + w - t, y, t, h - t, 0, 0, 0.0f, c, c, c, c);
    FillRectRot(x + t, y + h - t, w - t, t, 0, 0, 0.0f, c, c, c, c);
    FillRectRot(x, y + t, t, h - t, 0, 0, 0.0f, c, c, c, c);
}

// Cuts the target to the clip rectangle and the source in proportion; false means nothing is
// visible, which includes merely touching an edge. The source size must not be 0 because it is a
// divisor.
bool Draw2D::ClipRect(int& x, int& y, int& w, int& h, int& sx, int& sy, int& inoutTW, int& inoutTH) {
    VOK_ASSERT(inoutTW!=0 && inoutTH!=0);
    const Impl& s = *m_pImpl;
    if (x + w <= s.clipX || s.clipX + s.clipW <= x || y + h <= s.clipY || s.clipY + s.clipH <= y) return false;
    // Target pixels per texel, taken before any cut so that both sides use the original ratio.
    const float rx = static_cast<float>(w) / static_cast<float>(inoutTW);
    const float ry = static_cast<float>(h) / static_cast<float>(inoutTH);
    if (x < s.clipX) {
        const int cut = s.clipX - x;
        // With clipX 0, x -10, w 40 and a source width of 20, the ratio is 2: 10 pixels go, so x
        // becomes 0, w 30, sx grows by 5 and the source width falls to 15. Fractions of a texel
        // are dropped.
        const int src = static_cast<int>(static_cast<float>(cut) / rx);
        x = s.clipX;
        w -= cut;
        sx += src;
        inoutTW -= src;
    }
    // Cutting the far side only shortens the sizes; the origin and sx stay.
    if (x + w > s.clipX + s.clipW) {
        const int over = x + w - s.clipX - s.clipW;
        w -= over;
        inoutTW -= static_cast<int>(static_cast<float>(over) / rx);
    }
    if (y < s.clipY) {
        const int cut = s.clipY - y;
        const int src = static_cast<int>(static_cast<float>(cut) / ry);
        y = s.clipY;
        h -= cut;
        sy += src;
        inoutTH -= src;
    }
    if (y + h > s.clipY + s.clipH) {
        const int over = y + h - s.clipY - s.clipH;
        h -= over;
        inoutTH -= static_cast<int>(static_cast<float>(over) / ry);
    }
    return true;
}

bool Draw2D::ClipFillRect(int& x, int& y, int& w, int& h) {
    const Impl& s = *m_pImpl;
    if (x + w <= s.clipX || s.clipX + s.clipW <= x || y + h <= s.clipY || s.clipY + s.clipH <= y) return false;
    if (x < s.clipX) {
        w -= s.clipX - x;
        x = s.clipX;
    }
    // Uses x and w as left by the first cut: for a clip of 0 to 100, x -10 and w 150 become 0 and
    // 140, then w becomes 100.
    if (x + w > s.clipX + s.clipW) w = s.clipX + s.clipW - x;
    if (y < s.clipY) {
        h -= s.clipY - y;
        y = s.clipY;
    }
    if (y + h > s.clipY + s.clipH) h = s.clipY + s.clipH - y;
    return true;
}

}  // namespace Vok
