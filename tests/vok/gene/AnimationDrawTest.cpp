// Animations drawn on a real GL context and read back.
#include <gtest/gtest.h>

#include <cmath>

#include "support/DrawWorld.h"
#include "vok/game/Camera2D.h"
#include "vok/gene/Animation.h"

namespace {

using TestSupport::DrawWorld;
using Vok::Animation;
using Vok::GeneAnimation;
using Vok::GeneDrawInfo;

constexpr uint32_t BLACK = 0xFF000000u;

// A texel's colour tells where it came from: red = 8 x column, green = 8 x row.
uint32_t Texel(int x, int y) {
    return 0xFF000000u | (static_cast<uint32_t>(x * 8) << 16) | (static_cast<uint32_t>(y * 8) << 8);
}

GeneAnimation Sprite(int texIdx, int x, int y, int w, int h, int srcW, int srcH) {
    GeneDrawInfo d;
    d.texIdx = texIdx;
    d.x = x;
    d.y = y;
    d.w = w;
    d.h = h;
    d.srcW = srcW;
    d.srcH = srcH;
    return GeneAnimation(d, 0);
}

bool NotBlack(uint32_t p) { return p != BLACK; }

TEST(AnimationDraw, TheQuadIsCentredOnABoxOfTheSourceSize) {
    DrawWorld world;
    REQUIRE_GL(world.gl);
    world.MakeTexture(5, 32, 32, Texel);
    Animation anim(Sprite(5, 100, 100, 64, 64, 32, 32));
    auto px = world.Frame([&] { anim.Draw(); });
    EXPECT_EQ(DrawWorld::BoundsOf(px, NotBlack), (DrawWorld::Box{84, 84, 64, 64}));
    EXPECT_EQ(DrawWorld::At(px, 84, 84), Texel(0, 0));
    EXPECT_EQ(DrawWorld::At(px, 147, 147), Texel(31, 31));

    // The same size at 1:1, offsets added, turned a quarter about its centre.
    Animation turned(Sprite(5, 200, 100, 32, 16, 32, 16));
    turned.m_arrGene[0].m_DrawInfo.offsetX = 4;
    turned.m_arrGene[0].m_DrawInfo.rot = static_cast<float>(M_PI / 2);
    px = world.Frame([&] { turned.Draw(); });
    EXPECT_EQ(DrawWorld::BoundsOf(px, NotBlack), (DrawWorld::Box{212, 92, 16, 32}));
    // Its former top edge is on the right.
    EXPECT_EQ(DrawWorld::At(px, 227, 92) >> 8 & 0xFF, 0u);
}

TEST(AnimationDraw, ElementsWithoutTextureAreUnrotatedFilledRectangles) {
    DrawWorld world;
    REQUIRE_GL(world.gl);
    Animation anim(Sprite(-1, 10, 20, 32, 16, 0, 0));
    GeneDrawInfo& d = anim.m_arrGene[0].m_DrawInfo;
    d.offsetX = 1;
    d.offsetY = 2;
    d.rot = 1.0f;
    d.color = 0xFF00FF00u;
    auto px = world.Frame([&] { anim.Draw(); });
    EXPECT_EQ(DrawWorld::BoundsOf(px, NotBlack), (DrawWorld::Box{11, 22, 32, 16}));
    EXPECT_EQ(DrawWorld::At(px, 11, 22), 0xFF00FF00u);

    // A default element (no texture, 0 by 0) shows nothing.
    Animation none(GeneAnimation(GeneDrawInfo(), 0));
    px = world.Frame([&] { none.Draw(); });
    EXPECT_EQ(DrawWorld::BoundsOf(px, NotBlack), DrawWorld::Box{});
}

TEST(AnimationDraw, TheColourTintsTheTexture) {
    DrawWorld world;
    REQUIRE_GL(world.gl);
    world.MakeTexture(7, 8, 8, [](int, int) { return 0xFFFFFFFFu; });
    Animation anim(Sprite(7, 0, 0, 8, 8, 8, 8));
    anim.m_arrGene[0].m_DrawInfo.color = 0xFFFF0000u;
    auto px = world.Frame([&] { anim.Draw(); });
    EXPECT_EQ(DrawWorld::At(px, 3, 3), 0xFFFF0000u);
}

// A batch holds 45000 textured triangles: 22500 invisible quads fill it, so a further quad in
// the same batch is dropped, while one after a change of texture starts a batch of its own.
TEST(AnimationDraw, OneBatchPerRunOfElementsWithTheSameTexture) {
    DrawWorld world;
    REQUIRE_GL(world.gl);
    world.MakeTexture(5, 4, 4, [](int, int) { return 0xFFFF0000u; });
    world.MakeTexture(6, 4, 4, [](int, int) { return 0xFF00FF00u; });
    const int fill = 22500;

    Animation sameSlot(Sprite(5, 0, 0, 0, 0, 4, 4));
    for (int i = 1; i < fill; ++i) sameSlot.m_arrGene.push_back(sameSlot.m_arrGene[0]);
    sameSlot.m_arrGene.push_back(Sprite(5, 100, 100, 4, 4, 4, 4));
    auto px = world.Frame([&] { sameSlot.Draw(); });
    EXPECT_EQ(DrawWorld::At(px, 101, 101), BLACK) << "slots 5, 5: one batch";

    Animation changing(sameSlot);
    changing.m_arrGene.back() = Sprite(6, 200, 100, 4, 4, 4, 4);
    changing.m_arrGene.push_back(Sprite(5, 100, 100, 4, 4, 4, 4));
    px = world.Frame([&] { changing.Draw(); });
    EXPECT_EQ(DrawWorld::At(px, 201, 101), 0xFF00FF00u) << "slot 6 in a batch of its own";
    EXPECT_EQ(DrawWorld::At(px, 101, 101), 0xFFFF0000u) << "slot 5 again: a third batch";
}

TEST(AnimationDraw, ThroughTheCameraAndClearingItAfterwards) {
    DrawWorld world;
    REQUIRE_GL(world.gl);
    Vok::Camera2D camera;
    camera.SetViewRect(0, 0, 640, 480);
    camera.SetRltLeftTopPos(100, 50);
    Animation anim(Sprite(-1, 110, 60, 8, 8, 0, 0));
    anim.m_pCamera = &camera;
    auto px = world.Frame([&] { anim.Draw(); });
    EXPECT_EQ(DrawWorld::BoundsOf(px, NotBlack), (DrawWorld::Box{10, 10, 8, 8}));
    EXPECT_EQ(Vok::Draw2D::m_pImpl->pCamera, nullptr);

    // An empty animation draws nothing and still clears the camera.
    anim.m_arrGene.clear();
    px = world.Frame([&] {
        Vok::Draw2D::SetCamera(&camera);
        anim.Draw();
    });
    EXPECT_EQ(Vok::Draw2D::m_pImpl->pCamera, nullptr);
    EXPECT_EQ(DrawWorld::BoundsOf(px, NotBlack), DrawWorld::Box{});
}

TEST(AnimationDraw, AnElementIsDrawnUntilTheUpdateAfterItsLife) {
    DrawWorld world;
    REQUIRE_GL(world.gl);
    Animation anim(Sprite(-1, 0, 0, 4, 4, 0, 0));
    anim.m_arrGene[0].m_DrawInfo.life = 2;
    for (int update = 1; update <= 3; ++update) {
        anim.Update();
        auto px = world.Frame([&] { anim.Draw(); });
        EXPECT_EQ(DrawWorld::At(px, 1, 1) != BLACK, update <= 2) << "update " << update;
    }
}

}  // namespace
