/*
 * Ages elements through Animation::Update and checks their number, position and age, with nothing
 * drawn. Element gives its one plugin a speed of 1, so x counts the updates in which the plugins
 * ran. An element with a life stays for that many updates and leaves in the next one, unless keep
 * is 1. SetPos, AddMove and AddImage reach the elements present when they are called.
 */
#include <gtest/gtest.h>

#include "vok/gene/Animation.h"

namespace {

using Vok::Animation;
using Vok::GeneAnimation;
using Vok::GeneDrawInfo;

GeneAnimation Element(int life, int delay, int keep = 0) {
    GeneDrawInfo d;
    d.life = life;
    d.delay = delay;
    d.keep = static_cast<uint8_t>(keep);
    GeneAnimation gene(d, 1);
    gene.m_arrMovePlugin.push_back({1, 1.0f, 0.0f, 0.0f, 0.0f, 0});  // x counts plugin frames
    return gene;
}

struct LifeCase {
    const char* name;
    int life, delay, keep;
    std::vector<int> xs;  // x after each update; the update after the last one removes it
    bool removedAfter;
};

// With life 3 and delay 2 the plugin waits in update 1 and runs in updates 2 and 3, so x goes 0,
// 1, 2; update 4 removes the element. Delays 0 and 1 both start in update 1.
TEST(Animation, AgesElementsRunsPluginsFromTheirDelayAndRemovesThemAfterTheirLife) {
    const LifeCase cases[] = {
        {"life 3, delay 2", 3, 2, 0, {0, 1, 2}, true},
        {"delay 0 runs from the first update", 2, 0, 0, {1, 2}, true},
        {"delay 1 as well", 2, 1, 0, {1, 2}, true},
        {"kept past its life", 3, 0, 1, {1, 2, 3, 4, 5, 6}, false},
        {"keep other than 1 is removed", 2, 0, 2, {1, 2}, true},
        {"life 0 is endless", 0, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}, false},
    };
    for (const auto& c : cases) {
        Animation anim(Element(c.life, c.delay, c.keep));
        for (size_t i = 0; i < c.xs.size(); ++i) {
            anim.Update();
            ASSERT_EQ(anim.m_arrGene.size(), 1u) << c.name << " update " << i + 1;
            EXPECT_EQ(anim.GetDrawInfo().x, c.xs[i]) << c.name << " update " << i + 1;
            EXPECT_EQ(anim.GetDrawInfo().age, static_cast<int>(i) + 1) << c.name;
        }
        anim.Update();
        EXPECT_EQ(anim.m_arrGene.empty(), c.removedAfter) << c.name;
    }
}

// Two neighbours of life 1 leave in the same update. If removing one skipped the next, the size
// would be 3 or a survivor would stay at x 1. The y of 7 marks the former last element.
TEST(Animation, RemovalKeepsTheOrderAndTheNextElementStillUpdates) {
    Animation anim(Element(0, 0));
    anim.m_arrGene.push_back(Element(1, 0));
    anim.m_arrGene.push_back(Element(1, 0));
    anim.m_arrGene.push_back(Element(0, 0));
    anim.m_arrGene[3].m_DrawInfo.y = 7;
    anim.Update();
    ASSERT_EQ(anim.m_arrGene.size(), 4u);
    anim.Update();
    ASSERT_EQ(anim.m_arrGene.size(), 2u);
    EXPECT_EQ(anim.m_arrGene[0].m_DrawInfo.x, 2);
    EXPECT_EQ(anim.m_arrGene[1].m_DrawInfo.x, 2);
    EXPECT_EQ(anim.m_arrGene[1].m_DrawInfo.y, 7);
}

TEST(Animation, SetPosAddMoveAddImageReachEveryElement) {
    GeneDrawInfo d;
    d.pattern = {{0, 1}};
    d.srcRectList = {{0, 0, 4, 4}, {4, 0, 4, 4}};
    Animation anim(GeneAnimation(d, 0));
    anim.m_arrGene.push_back(GeneAnimation(d, 8));
    anim.SetPos({40, -8});
    for (const auto& g : anim.m_arrGene) {
        EXPECT_EQ(g.m_DrawInfo.x, 40);
        EXPECT_EQ(g.m_DrawInfo.y, -8);
    }
    // The move takes (40, -8) to (42, -7). Image position 1.0 selects frame 1, whose rectangle
    // starts at x 4.
    anim.AddMove(1, 2.0f, 1.0f, 0.0f, 0.0f, 0);
    anim.AddImage(0, 1.0f, 0.0f, 0, 0);
    // Room for 16 where a list had room for fewer than two; the reserved 8 are kept.
    EXPECT_GE(anim.m_arrGene[0].m_arrMovePlugin.capacity(), 16u);
    EXPECT_EQ(anim.m_arrGene[1].m_arrMovePlugin.capacity(), 8u);
    anim.Update();
    for (const auto& g : anim.m_arrGene) {
        EXPECT_EQ(g.m_DrawInfo.x, 42);
        EXPECT_EQ(g.m_DrawInfo.y, -7);
        EXPECT_EQ(g.m_DrawInfo.srcX, 4);
    }

    // Copies are independent.
    Animation copy(anim);
    copy.Update();
    EXPECT_EQ(copy.GetDrawInfo().x, 44);
    EXPECT_EQ(anim.GetDrawInfo().x, 42);
}

TEST(Animation, EmptyAnimationGivesTheDefaultDrawState) {
    Animation anim(Element(1, 0));
    anim.Update();
    anim.Update();
    ASSERT_TRUE(anim.m_arrGene.empty());
    const GeneDrawInfo& d = anim.GetDrawInfo();
    EXPECT_EQ(d.texIdx, -1);
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
    // There is no element left for SetPos or AddMove to reach, so the default state keeps its x of
    // 0.
    anim.SetPos({5, 5});
    anim.AddMove(1, 1, 1, 0, 0, 0);
    anim.Update();
    EXPECT_EQ(anim.GetDrawInfo().x, 0);
}

}  // namespace
