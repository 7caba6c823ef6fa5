/*
 * Checks the sprites and fills that Draw2D queues, first as vertices and then as pixels. Draw2D
 * keeps its state behind the static m_pImpl, which exists between Init and Term. Begin empties the
 * queues, BltRect and FillRect append triangles, and End draws them. Draw2DQueue stops before End
 * and reads the vertices and counts directly, so it needs no GL context. Draw2DPixels clears a
 * real frame, draws whole batches and reads the frame back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/GlContext.h"
#include "support/TestSupport.h"
#include "vok/game/Camera2D.h"
#include "vok/graphics/Draw2D.h"

using Platform::VertexColor;
using Platform::VertexTex;
using Vok::Draw2D;

namespace {

// The batches on a device that never touches GL: what is queued is looked at, not drawn.
class Draw2DQueue : public ::testing::Test {
protected:
    // Begin needs the state that Init creates. Its 0 leaves colour, clip and blend as they are.
    void SetUp() override {
        Draw2D::Init(&m_Device);
        Draw2D::Begin(&m_Texture, 0);
    }
    // Init is a fatal error while m_pImpl is set, so state left behind by one test would break the
    // next.
    void TearDown() override { Draw2D::Term(); }
    Draw2D::Impl& S() { return *Draw2D::m_pImpl; }
    const VertexTex* Tex() { return S().texVertices.get(); }
    const VertexColor* Col() { return S().colorVertices.get(); }

    Platform::Device m_Device;
    Platform::Texture m_Texture{64, 32};
};

void ExpectPos(const VertexTex& v, float x, float y) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
}

}  // namespace

// texCount counts triangles. The six vertices run top left, top right, bottom left, bottom left,
// top right, bottom right; later tests rely on 0 and 5 being opposite corners. The half pixel
// turns x 10 to 30 into 9.5 to 29.5. On the 64 x 32 texture, source x 16 to 48 becomes 0.25 to
// 0.75, as does y 8 to 24.
TEST_F(Draw2DQueue, QuadIsTwoTrianglesWithHalfPixelOffsetAndTextureCoordinates) {
    Draw2D::SetColor(0x80112233);
    Draw2D::BltRect(10, 20, 20, 10, 16, 8, 32, 16);
    ASSERT_EQ(S().texCount, 2u);
    const float x[6] = {9.5f, 29.5f, 9.5f, 9.5f, 29.5f, 29.5f}, y[6] = {19.5f, 19.5f, 29.5f, 29.5f, 19.5f, 29.5f};
    const float u[6] = {0.25f, 0.75f, 0.25f, 0.25f, 0.75f, 0.75f}, v[6] = {0.25f, 0.25f, 0.75f, 0.75f, 0.25f, 0.75f};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ExpectPos(Tex()[i], x[i], y[i]);
        EXPECT_EQ(Tex()[i].u, u[i]);
        EXPECT_EQ(Tex()[i].v, v[i]);
        EXPECT_EQ(Tex()[i].z, 1.0f);
        EXPECT_EQ(Tex()[i].rhw, 1.0f);
        EXPECT_EQ(Tex()[i].diffuse, 0x80112233u);
    }
}

// Seen from the pivot, corner (100, 100) is at (-20, -10). With y pointing down, a clockwise
// quarter turn maps (x, y) to (-y, x), giving (10, -20) and so (130, 90). The half pixel comes off
// after the turn; before it, the shift would be turned as well.
TEST_F(Draw2DQueue, RotationTurnsClockwiseAboutThePivot) {
    // A 40 x 20 quad at (100, 100) turned by pi/2 about its centre (120, 110).
    Draw2D::BltRectFlipRotScale(100, 100, 40, 20, 0, 0, 40, 20, 120, 110, 1.5707963f);
    // The former top-left corner lands at the top right of a 20 x 40 quad.
    EXPECT_NEAR(Tex()[0].x, 130.0f - 0.5f, 1e-4);
    EXPECT_NEAR(Tex()[0].y, 90.0f - 0.5f, 1e-4);
    // The former bottom-right corner at its bottom left.
    EXPECT_NEAR(Tex()[5].x, 110.0f - 0.5f, 1e-4);
    EXPECT_NEAR(Tex()[5].y, 130.0f - 0.5f, 1e-4);
}

// A quad needs two free triangles. With one left it is dropped whole rather than cut in half; with
// two left it fills the batch to exactly 45000. Fills are counted apart from sprites, with a much
// lower limit.
TEST_F(Draw2DQueue, FullBatchesDropFurtherQuads) {
    S().texCount = 44999;
    Draw2D::BltRect(0, 0, 1, 1, 0, 0, 1, 1);
    EXPECT_EQ(S().texCount, 44999u);
    S().texCount = 44998;
    Draw2D::BltRect(0, 0, 1, 1, 0, 0, 1, 1);
    EXPECT_EQ(S().texCount, 45000u);
    S().colorCount = 2399;
    Draw2D::FillRect(0, 0, 1, 1);
    EXPECT_EQ(S().colorCount, 2399u);
}

TEST_F(Draw2DQueue, BeginDropsWhatWasQueued) {
    Draw2D::BltRect(0, 0, 1, 1, 0, 0, 1, 1);
    Draw2D::FillRect(0, 0, 1, 1);
    Draw2D::Begin(nullptr, 0);
    EXPECT_EQ(S().texCount, 0u);
    EXPECT_EQ(S().colorCount, 0u);
    // the size of the last non-null texture stays
    EXPECT_EQ(S().texWidth, 64);
    EXPECT_EQ(S().texHeight, 32);
}

// The depth is (65535 - low 16 bits) / 65536, so a higher priority gives a smaller depth: 32767
// gives 32768 / 65536 = 0.5. -1 has all sixteen bits set and equals 65535, while 65536 has none
// set and equals 0. These fractions are exact in a float, so plain equality works.
TEST_F(Draw2DQueue, PriorityDepthUsesTheLowSixteenBits) {
    const struct {
        int priority;
        float depth;
    } cases[] = {{0, 0.9999847412109375f}, {65535, 0.0f}, {-1, 0.0f}, {65536, 0.9999847412109375f}, {32767, 0.5f}};
    for (const auto& c : cases) {
        Draw2D::SetPriority(c.priority);
        EXPECT_EQ(S().depth, c.depth) << c.priority;
    }
    Draw2D::SetPriority(0);
    Draw2D::FillRect(0, 0, 1, 1);
    EXPECT_EQ(Col()[0].z, 0.9999847412109375f);
}

TEST_F(Draw2DQueue, CameraShiftsAndClipsOnlyWhileSet) {
    Draw2D::SetClip(50, 50, 10, 10);  // no camera: no clip
    Draw2D::BltRect(0, 0, 20, 20, 0, 0, 20, 20);
    ASSERT_EQ(S().texCount, 2u);
    ExpectPos(Tex()[0], -0.5f, -0.5f);

    Vok::Camera2D cam;
    cam.SetRltLeftTopPos(100, 50);
    cam.SetViewRect(0, 0, 640, 480);
    Draw2D::SetCamera(&cam);
    // SetCamera replaces the clip set above with the camera's view rectangle, and a null camera
    // empties it again.
    EXPECT_EQ(S().clipW, 640);
    Draw2D::BltRect(100, 50, 20, 20, 0, 0, 20, 20);
    ASSERT_EQ(S().texCount, 4u);
    ExpectPos(Tex()[6], -0.5f, -0.5f);
    Draw2D::BltRect(0, 0, 20, 20, 0, 0, 20, 20);  // wholly outside the view after the shift
    EXPECT_EQ(S().texCount, 4u);
    Draw2D::SetCamera(nullptr);
    EXPECT_EQ(S().pCamera, nullptr);
    EXPECT_EQ(S().clipW, 0);
}

// A cut on the screen is carried to the source by the ratio of the sizes. In the first case 32
// source pixels are drawn 64 wide, so the 16 cut on the left are 8 in the source. In the second
// the height is halved, so 10 lines cut at the bottom are 20 in the source. A rectangle ending
// exactly at 0 covers no pixel and is not visible.
TEST_F(Draw2DQueue, ClipRectCutsSourceByTheScaleRatio) {
    Draw2D::SetClip(0, 0, 640, 480);
    const struct {
        int x, y, w, h, sx, sy, sw, sh;
        bool visible;
        int ox, oy, ow, oh, osx, osy, osw, osh;
    } cases[] = {
        {-16, 0, 64, 32, 0, 0, 32, 32, true, 0, 0, 48, 32, 8, 0, 24, 32},        // the left cut
        {600, 470, 64, 20, 0, 0, 64, 40, true, 600, 470, 40, 10, 0, 0, 40, 20},  // right and bottom
        {-10, -10, 10, 10, 0, 0, 10, 10, false, 0, 0, 0, 0, 0, 0, 0, 0},         // touching the edge
        {-3, 0, 30, 10, 0, 0, 20, 10, true, 0, 0, 27, 10, 2, 0, 18, 10},         // 3 / 1.5 = 2 source pixels
    };
    for (const auto& c : cases) {
        // ClipRect writes its results back into its arguments, so each case works on copies.
        int x = c.x, y = c.y, w = c.w, h = c.h, sx = c.sx, sy = c.sy, sw = c.sw, sh = c.sh;
        const bool visible = Draw2D::ClipRect(x, y, w, h, sx, sy, sw, sh);
        EXPECT_EQ(visible, c.visible) << c.x;
        if (!visible) continue;
        EXPECT_EQ(x, c.ox);
        EXPECT_EQ(y, c.oy);
        EXPECT_EQ(w, c.ow);
        EXPECT_EQ(h, c.oh);
        EXPECT_EQ(sx, c.osx);
        EXPECT_EQ(sy, c.osy);
        EXPECT_EQ(sw, c.osw);
        EXPECT_EQ(sh, c.osh);
    }
    // A fill has no source to adjust: 5 columns go on the left, and 470 + 20 passes 480 by 10.
    int x = -5, y = 470, w = 20, h = 20;
    ASSERT_TRUE(Draw2D::ClipFillRect(x, y, w, h));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(w, 15);
    EXPECT_EQ(y, 470);
    EXPECT_EQ(h, 10);
}

// Colours 1 to 4 belong to top left, top right, bottom left and bottom right. Each bar of the box
// is 3 shorter than its side and leaves one corner to its neighbour, so no corner is covered
// twice, which would show with a translucent colour.
TEST_F(Draw2DQueue, FillsCarryTheirCornerColoursAndBoxesAreFourBars) {
    Draw2D::FillRectRot(0, 0, 10, 10, 0, 0, 0.0f, 1, 2, 3, 4);
    const uint32_t want[6] = {1, 2, 3, 3, 2, 4};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Col()[i].diffuse, want[i]);
    Draw2D::Begin(nullptr, 0);
    Draw2D::DrawBox(10, 20, 100, 50, 3);
    ASSERT_EQ(S().colorCount, 8u);
    // top (10, 20, 97, 3), right (107, 20, 3, 47), bottom (13, 67, 97, 3), left (10, 23, 3, 47)
    const float bars[4][4] = {{10, 20, 107, 23}, {107, 20, 110, 67}, {13, 67, 110, 70}, {10, 23, 13, 70}};
    for (int b = 0; b < 4; ++b) {
        const VertexColor* v = Col() + b * 6;
        EXPECT_FLOAT_EQ(v[0].x, bars[b][0] - 0.5f) << b;
        EXPECT_FLOAT_EQ(v[0].y, bars[b][1] - 0.5f) << b;
        EXPECT_FLOAT_EQ(v[5].x, bars[b][2] - 0.5f) << b;
        EXPECT_FLOAT_EQ(v[5].y, bars[b][3] - 0.5f) << b;
    }
}

// The 2 shows that the flag has to equal 1, not just differ from 0, to reset the state.
TEST_F(Draw2DQueue, BeginResetsOnlyWhenAskedWithOne) {
    Draw2D::SetColor(0x12345678);
    Draw2D::SetPriority(100);
    Draw2D::SetBlend(3);
    Draw2D::SetClip(1, 2, 3, 4);
    Draw2D::Begin(nullptr, 2);
    EXPECT_EQ(S().color, 0x12345678u);
    EXPECT_EQ(S().blend, 3);
    EXPECT_EQ(S().clipW, 3);
}

// No fixture calls Init here, so m_pImpl is null; the calls report that, whereas Begin returns
// false. The source width of 0 is reported in ClipRect, which is reached because a camera is set.
TEST(Draw2DFatal, ReportsMissingStateAndZeroSourceThroughACamera) {
    EXPECT_FATAL(Draw2D::SetPriority(0), "Func=Vok::Draw2D::SetPriority\nmes=m_pImpl");
    EXPECT_FATAL(Draw2D::SetColor(0), "Func=Vok::Draw2D::SetColor\nmes=m_pImpl");
    EXPECT_FATAL(Draw2D::SetClip(0, 0, 1, 1), "Func=Vok::Draw2D::SetClip\nmes=m_pImpl");
    EXPECT_FATAL(Draw2D::BltRect(0, 0, 1, 1, 0, 0, 1, 1), "Func=Vok::Draw2D::BltRectFlipRotScale\nmes=m_pImpl");
    EXPECT_FATAL(Draw2D::End(), "Func=Vok::Draw2D::End\nmes=m_pImpl");
    EXPECT_FALSE(Draw2D::Begin(nullptr, 1));
    EXPECT_FATAL(
        {
            Platform::Device dev;
            Draw2D::Init(&dev);
            Vok::Camera2D cam;
            Draw2D::SetCamera(&cam);
            Draw2D::BltRect(0, 0, 10, 10, 0, 0, 0, 10);
        },
        "Func=Vok::Draw2D::ClipRect\nmes=inoutTW!=0 && inoutTH!=0");
    EXPECT_FATAL(Draw2D::Init(nullptr), "Func=Vok::Draw2D::Init\nmes=pDev");
    EXPECT_FATAL(
        {
            Platform::Device dev;
            Draw2D::Init(&dev);
            Draw2D::Init(&dev);
        },
        "Func=Vok::Draw2D::Init\nmes=m_pImpl==NULL");
}

// ---- on a real GL context, read back ----------------------------------------------------------

namespace {

class Draw2DPixels : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_Gl.Ok()) GTEST_SKIP();
        Draw2D::Init(&m_Gl.Device());
        m_Gl.Device().Clear(BACK);
        m_Gl.Device().BeginScene();
    }
    // GoogleTest runs TearDown even after SetUp has skipped the test, so the context has to be
    // asked for again before ending a scene that may not have begun.
    void TearDown() override {
        if (m_Gl.Ok()) m_Gl.Device().EndScene();
        Draw2D::Term();
    }
    // A texture whose every pixel tells its own coordinates: 0xFF, x * 16, y * 16, 0x80.
    static Platform::Texture* Checker(int w, int h) {
        // The caller owns the texture. Sizes up to 16 work, as x * 16 and y * 16 must fit in 8
        // bits.
        auto* t = new Platform::Texture(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) t->Pixels()[y * w + x] = 0xFF000080u | (x * 16u) << 16 | (y * 16u) << 8;
        return t;
    }
    static uint32_t CheckerAt(int x, int y) { return 0xFF000080u | (x * 16u) << 16 | (y * 16u) << 8; }

    // Bounding box and count of the pixels of one colour.
    struct Box {
        // Starts inside out, so that the first pixel found sets both corners. x1 and y1 are the
        // last pixels covered, not one past them.
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
    };
    Box Find(uint32_t color) {
        const auto px = m_Gl.ReadPixels();
        Box b;
        for (size_t i = 0; i < px.size(); ++i) {
            if (px[i] != color) continue;
            const int x = static_cast<int>(i % 640), y = static_cast<int>(i / 640);
            b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
            ++b.count;
        }
        return b;
    }

    static void ExpectBox(const Box& b, int x0, int y0, int x1, int y1, int count) {
        EXPECT_EQ(b.x0, x0);
        EXPECT_EQ(b.y0, y0);
        EXPECT_EQ(b.x1, x1);
        EXPECT_EQ(b.y1, y1);
        EXPECT_EQ(b.count, count);
    }

    static constexpr uint32_t BACK = 0xFF000000;
    TestSupport::GlContext m_Gl;
};

}  // namespace

TEST_F(Draw2DPixels, FillCoversExactlyItsPixels) {
    Draw2D::Begin(nullptr, 1);
    Draw2D::SetColor(0xFFFF0000);
    Draw2D::FillRect(10, 20, 20, 10);
    Draw2D::End();
    ExpectBox(Find(0xFFFF0000), 10, 20, 29, 29, 200);
}

// A source starting at 8 with width -8 is read from right to left, so column x shows texel 7 - x.
// A negative width on the screen reverses the winding of the triangles instead, and the quad is
// culled.
TEST_F(Draw2DPixels, TexelsLandOnPixelsMirroredAndTurned) {
    std::unique_ptr<Platform::Texture> tex(Checker(8, 8));
    Draw2D::Begin(tex.get(), 1);
    Draw2D::BltRect(100, 100, 8, 8, 0, 0, 8, 8);                                    // as it is
    Draw2D::BltRect(200, 100, 8, 8, 8, 0, -8, 8);                                   // mirrored
    Draw2D::BltRectFlipRotScale(300, 100, 8, 4, 0, 0, 8, 4, 304, 102, 1.5707964f);  // turned a quarter
    Draw2D::BltRect(400, 100, -8, 8, 0, 0, 8, 8);                                   // culled
    Draw2D::End();
    const auto px = m_Gl.ReadPixels();
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * 640 + x]; };
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            ASSERT_EQ(at(100 + x, 100 + y), CheckerAt(x, y)) << x << "," << y;
            ASSERT_EQ(at(200 + x, 100 + y), CheckerAt(7 - x, y)) << x << "," << y;
        }
    // 8 x 4 about (304, 102) becomes 4 x 8 at (302, 98): the former top row is the right column.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(at(305, 98 + i), CheckerAt(i, 0)) << i;
        EXPECT_EQ(at(302, 98 + i), CheckerAt(i, 3)) << i;
    }
    EXPECT_EQ(at(301, 100), BACK);
    EXPECT_EQ(at(306, 100), BACK);
    for (int y = 92; y < 116; ++y)
        for (int x = 384; x < 416; ++x) ASSERT_EQ(at(x, y), BACK);
}

// After the shift the fill covers 0 to 99 both ways. The view leaves columns 10 to 39 and rows 10
// to 29 of it, 30 * 20 = 600 pixels.
TEST_F(Draw2DPixels, CameraOffsetsAndClipsToItsView) {
    Vok::Camera2D cam;
    cam.SetRltLeftTopPos(100, 50);
    cam.SetViewRect(10, 10, 30, 20);
    Draw2D::Begin(nullptr, 1);
    Draw2D::SetCamera(&cam);
    Draw2D::SetColor(0xFF00FF00);
    Draw2D::FillRect(100, 50, 100, 100);  // lands at (0, 0), clipped to the view
    Draw2D::End();
    // Draw2D keeps the pointer, and cam is gone by the time TearDown runs.
    Draw2D::SetCamera(nullptr);
    ExpectBox(Find(0xFF00FF00), 10, 10, 39, 29, 600);
}

// The fill is queued first and still hides the sprite. To put a sprite above a fill, give each its
// own Begin and End.
TEST_F(Draw2DPixels, FillsLandAboveSpritesOfTheSameBatch) {
    std::unique_ptr<Platform::Texture> tex(Checker(8, 8));
    Draw2D::Begin(tex.get(), 1);
    Draw2D::SetColor(0xFF0000FF);
    Draw2D::FillRect(50, 50, 8, 8);
    Draw2D::SetColor(0xFFFFFFFF);
    Draw2D::BltRect(50, 50, 8, 8, 0, 0, 8, 8);
    Draw2D::End();
    EXPECT_EQ(Find(0xFF0000FF).count, 64);
}

TEST_F(Draw2DPixels, TheBatchLimitDropsTheQuadsBeyondIt) {
    std::unique_ptr<Platform::Texture> tex(Checker(8, 8));
    Draw2D::Begin(tex.get(), 1);
    // Rows of 600 quads start at y 200, so none overlap. Quad 22499 lies at x 22499 % 600 = 299
    // and y 200 + 37 = 237, where the last one that fits can be checked.
    for (int i = 0; i < 22500; ++i) Draw2D::BltRect(i % 600, 200 + (i / 600) % 50, 1, 1, 0, 0, 1, 1);
    Draw2D::BltRect(620, 10, 8, 8, 0, 0, 8, 8);  // the 22501st quad: no room
    Draw2D::End();
    EXPECT_EQ(m_Gl.Pixel(0, 200), CheckerAt(0, 0));
    EXPECT_EQ(m_Gl.Pixel(299, 237), CheckerAt(0, 0));  // quad 22499
    EXPECT_EQ(m_Gl.Pixel(620, 10), BACK);
}

// Alpha 7 blended over black would leave 7 in each channel, so finding BACK shows that the texel
// was discarded. Alpha 0x80 gives 255 * 128 / 255 = 128, give or take rounding.
TEST_F(Draw2DPixels, AlphaBelowEightIsNotDrawnAndOtherAlphaBlends) {
    Platform::Texture tex(2, 1);
    tex.Pixels()[0] = 0x07FFFFFF;
    tex.Pixels()[1] = 0x80FFFFFF;
    Draw2D::Begin(&tex, 1);
    Draw2D::BltRect(10, 10, 2, 1, 0, 0, 2, 1);
    Draw2D::End();
    EXPECT_EQ(m_Gl.Pixel(10, 10), BACK);
    const uint32_t blended = m_Gl.Pixel(11, 10);
    EXPECT_NEAR(static_cast<int>(blended >> 16 & 255), 128, 2);
}

// Texture coordinates outside 0 to 1 neither repeat the image nor stretch its edge; the background
// stays visible there.
TEST_F(Draw2DPixels, SourceBeyondTheTextureShowsTheTransparentBorder) {
    std::unique_ptr<Platform::Texture> tex(Checker(8, 8));
    Draw2D::Begin(tex.get(), 1);
    Draw2D::BltRect(100, 100, 16, 8, 0, 0, 16, 8);  // the right half lies beyond the texture
    Draw2D::BltRect(100, 200, 8, 8, -4, 0, 8, 8);   // the left half before it
    Draw2D::End();
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(m_Gl.Pixel(100 + x, 103), x < 8 ? CheckerAt(x, 3) : BACK) << x;
        if (x < 8) {
            EXPECT_EQ(m_Gl.Pixel(100 + x, 203), x < 4 ? BACK : CheckerAt(x - 4, 3)) << x;
        }
    }
}

TEST_F(Draw2DPixels, OpaqueAndHoledTexturesDrawExactlyOverWhatLiesBeneath) {
    std::unique_ptr<Platform::Texture> tex(Checker(8, 8));
    for (int i = 0; i < 64; i += 3) tex->Pixels()[i] = 0;  // holes: fully transparent texels
    // The background gets a batch of its own, because a fill in the sprites' batch would cover
    // them.
    Draw2D::Begin(nullptr, 1);
    Draw2D::SetColor(0xFF336699);
    Draw2D::FillRect(0, 0, 64, 32);
    Draw2D::End();
    // The 1 resets the colour to white; with 0 the first sprite would still be tinted by
    // 0xFF336699.
    Draw2D::Begin(tex.get(), 1);
    Draw2D::BltRect(10, 10, 8, 8, 0, 0, 8, 8);
    Draw2D::SetColor(0xFF808080);  // opaque vertex colours modulate
    Draw2D::BltRect(30, 10, 8, 8, 0, 0, 8, 8);
    Draw2D::End();
    const auto px = m_Gl.ReadPixels();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool hole = (y * 8 + x) % 3 == 0;
            const uint32_t c = CheckerAt(x, y);
            ASSERT_EQ(px[(10 + y) * 640 + 10 + x], hole ? 0xFF336699u : c) << x << "," << y;
            const uint32_t got = px[(10 + y) * 640 + 30 + x];
            if (hole) {
                ASSERT_EQ(got, 0xFF336699u);
            } else {
                for (int sh = 0; sh < 24; sh += 8)
                    ASSERT_NEAR(static_cast<int>(got >> sh & 255), static_cast<int>((c >> sh & 255) * 128 / 255), 1);
            }
        }
}

// Without blending and without the alpha test, transparent texels are written like any other.
TEST_F(Draw2DPixels, TransparentTexelsAreWrittenWhenNeitherBlendNorAlphaTestIsOn) {
    std::unique_ptr<Platform::Texture> tex(Checker(8, 8));
    tex->Pixels()[0] = 0;
    Draw2D::Begin(tex.get(), 1);
    // BltRect just queues the quad, so these states have to hold until End draws it.
    m_Gl.Device().SetRenderState(Platform::RenderState::AlphaBlendEnable, 0);
    m_Gl.Device().SetRenderState(Platform::RenderState::AlphaTestEnable, 0);
    Draw2D::BltRect(10, 10, 8, 8, 0, 0, 8, 8);
    Draw2D::End();
    // The texel replaces the background's alpha as well, so the pixel reads 0 and not BACK.
    EXPECT_EQ(m_Gl.Pixel(10, 10), 0u);
    EXPECT_EQ(m_Gl.Pixel(11, 10), CheckerAt(1, 0));
}
