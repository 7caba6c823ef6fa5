/*
 * Runs the plugins that change a GeneDrawInfo over time, alone and through the lists of a
 * GeneAnimation. A plugin's Update writes to the draw state it is given and returns whether it
 * stays; UpdatePluginList drops those that return false, and UpdatePlugins goes through the five
 * lists once. Move, scale, rot and image plugins carry their progress from call to call, while the
 * colour fades read age and life from the draw state. Flicker and jitter depend on the seed and on
 * how many random values each call takes.
 */
#include <gtest/gtest.h>

#include "platform/Random.h"
#include "support/TestSupport.h"
#include "vok/gene/GeneAnimation.h"

namespace {

using Vok::GeneAnimation;
using Vok::GeneAnimePluginColor;
using Vok::GeneAnimePluginImage;
using Vok::GeneAnimePluginMove;
using Vok::GeneAnimePluginRot;
using Vok::GeneAnimePluginScale;
using Vok::GeneDrawInfo;

// A draw state with one pattern of n frames over n source rectangles 10 pixels apart.
GeneDrawInfo WithPattern(int n) {
    GeneDrawInfo d;
    d.pattern.push_back({});
    for (int i = 0; i < n; ++i) {
        d.pattern[0].push_back(i);
        d.srcRectList.push_back({10 * i, 1, 8, 9});
    }
    return d;
}

struct MoveCase {
    const char* name;
    GeneAnimePluginMove plugin;
    int updates;
    int expectX, expectY;
    bool alive;  // still in the list after the updates
};

// Each update moves by the speed cut to a whole number, then adds the acceleration. Y speeds of 1,
// 1.5, 2 and 2.5 thus move 1 + 1 + 2 + 2 = 6. The lost fraction is not saved up, so 0.5 never
// moves. Life 16 allows 16 moves; the 17th update ends the plugin without moving.
TEST(GeneAnimePluginMove, MovesByTruncatedSpeedsAndEndsAfterItsLife) {
    const MoveCase cases[] = {
        {"life 16 speed 2: one tile", {1, 2.0f, 0.0f, 0.0f, 0.0f, 16}, 16, 32, 0, true},
        {"removed in the 17th update", {1, 2.0f, 0.0f, 0.0f, 0.0f, 16}, 17, 32, 0, false},
        {"speed 1.5 moves 1 per frame", {1, 1.5f, 0.0f, 0.0f, 0.0f, 0}, 10, 10, 0, true},
        {"speed -1.5 moves -1 per frame", {1, -1.5f, 0.0f, 0.0f, 0.0f, 0}, 10, -10, 0, true},
        {"speed 0.5 never moves", {1, 0.5f, 0.5f, 0.0f, 0.0f, 0}, 30, 0, 0, true},
        {"acceleration after the step", {1, 0.0f, 1.0f, 1.0f, 0.5f, 0}, 4, 0 + 1 + 2 + 3, 1 + 1 + 2 + 2, true},
        {"type 0 only counts", {0, 5.0f, 5.0f, 0.0f, 0.0f, 3}, 3, 0, 0, true},
        {"type 22 only counts, then ends", {22, 5.0f, 5.0f, 0.0f, 0.0f, 3}, 4, 0, 0, false},
        {"life 0 never ends", {0, 0.0f, 0.0f, 0.0f, 0.0f, 0}, 1000, 0, 0, true},
    };
    for (const auto& c : cases) {
        GeneAnimation gene(GeneDrawInfo(), 1);
        gene.m_arrMovePlugin.push_back(c.plugin);
        for (int i = 0; i < c.updates; ++i) gene.UpdatePluginList(gene.m_arrMovePlugin);
        EXPECT_EQ(gene.m_DrawInfo.x, c.expectX) << c.name;
        EXPECT_EQ(gene.m_DrawInfo.y, c.expectY) << c.name;
        EXPECT_EQ(gene.m_arrMovePlugin.size(), c.alive ? 1u : 0u) << c.name;
    }
}

// The speed acts before the acceleration is added, so both grow by 0.5, 0.75 and 1.0, scale from 1
// and rot from 0. The two constructors take speed and acceleration in opposite orders, which the
// compiler cannot catch when they are swapped.
TEST(GeneAnimePluginScaleRot, OnlyTypeOneActsAndNeitherEnds) {
    GeneDrawInfo d;
    GeneAnimePluginScale scale(1, 0.5f, 0.25f);
    GeneAnimePluginRot rot(1, 0.25f, 0.5f);  // accel first, then speed
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(scale.Update(d));
        EXPECT_TRUE(rot.Update(d));
    }
    EXPECT_FLOAT_EQ(d.scale, 1.0f + 0.5f + 0.75f + 1.0f);
    EXPECT_FLOAT_EQ(d.rot, 0.5f + 0.75f + 1.0f);

    GeneDrawInfo still;
    GeneAnimePluginScale scales[] = {{0, 1.0f, 1.0f}, {2, 1.0f, 1.0f}, {6, 1.0f, 1.0f}};
    GeneAnimePluginRot rots[] = {{0, 1.0f, 1.0f}, {2, 1.0f, 1.0f}, {4, 1.0f, 1.0f}};
    for (auto& p : scales) EXPECT_TRUE(p.Update(still));
    for (auto& p : rots) EXPECT_TRUE(p.Update(still));
    EXPECT_EQ(still.scale, 1.0f);
    EXPECT_EQ(still.rot, 0.0f);
}

// Types 22, 6, 4 and 7 are still accepted for move, scale, rot and colour in the other tests; 23,
// 7, 5 and 8 are the first ones past them.
TEST(GeneAnimePluginDeathTest, TypeOutOfRangeIsReported) {
    GeneDrawInfo d;
    EXPECT_FATAL((GeneAnimePluginMove(23, 0, 0, 0, 0, 0).Update(d)), "Func=Vok::GeneAnimePluginMove::Update\nmes=0");
    EXPECT_FATAL((GeneAnimePluginMove(-1, 0, 0, 0, 0, 0).Update(d)), "Func=Vok::GeneAnimePluginMove::Update\nmes=0");
    EXPECT_FATAL((GeneAnimePluginScale(7, 0, 0).Update(d)), "Func=Vok::GeneAnimePluginScale::Update\nmes=0");
    EXPECT_FATAL((GeneAnimePluginRot(5, 0, 0).Update(d)), "Func=Vok::GeneAnimePluginRot::Update\nmes=0");
    EXPECT_FATAL((GeneAnimePluginColor(8, 0, 0).Update(d)), "Func=Vok::GeneAnimePluginColor::Update\nmes=0");
    EXPECT_FATAL((GeneAnimePluginColor(-3, 0, 0).Update(d)), "Func=Vok::GeneAnimePluginColor::Update\nmes=0");

    // Move tests its life before its type: a spent plugin just ends.
    GeneAnimePluginMove spent(99, 0, 0, 0, 0, 1);
    spent.count = 1;
    EXPECT_FALSE(spent.Update(d));
}

struct ColorCase {
    const char* name;
    int type, life, age;
    uint32_t expectColor;
};

// The fades follow a cube. With t = age / life, type 2 gives 255 - trunc(255 * t^3) and type 1
// gives trunc(255 * (1 - (1 - t)^3)). With life 61, types 3 and 4 turn at age 30, so age 45 is
// halfway through the second part: 224 for type 3 and trunc(255 * 0.125) = 31 for type 4. The
// result replaces the old alpha of 0x80, which stays where no fade applies.
TEST(GeneAnimePluginColor, FadesAtTheirAges) {
    const ColorCase cases[] = {
        {"out, life 60, age 30", 2, 60, 30, 0xE0123456u},  // 255 - trunc(255 * 0.125) = 224
        {"out, life 60, age 60", 2, 60, 60, 0x00123456u},
        {"out, age 1", 2, 60, 1, 0xFF123456u},
        {"out, kept past its life", 2, 60, 120, 0x07123456u},  // 255 - 2040: low 8 bits
        {"in, life 60, age 30", 1, 60, 30, 0xDF123456u},       // trunc(0.875 * 255) = 223
        {"in, life 60, age 60", 1, 60, 60, 0xFF123456u},
        {"in, kept past its life", 1, 60, 120, 0xFE123456u},  // trunc(2 * 255) = 510: low 8 bits
        {"in-out, life 61, age 30: peak", 3, 61, 30, 0xFF123456u},
        {"in-out, life 61, age 60: gone", 3, 61, 60, 0x00123456u},
        {"in-out, kept at age 70", 3, 61, 70, 0x00123456u},
        {"in-out, age 45", 3, 61, 45, 0xE0123456u},
        {"out-in, life 61, age 30", 4, 61, 30, 0x00123456u},
        {"out-in, life 61, age 60", 4, 61, 60, 0xFF123456u},
        {"out-in, age 45", 4, 61, 45, 0x1F123456u},
        {"types 0 and 5 change nothing", 0, 60, 30, 0x80123456u},
        {"type 5", 5, 60, 30, 0x80123456u},
        // An endless element, or a life too short for the curve, keeps its colour.
        {"in, endless", 1, 0, 30, 0x80123456u},
        {"out, endless", 2, 0, 30, 0x80123456u},
        {"in-out, life 1", 3, 1, 1, 0x80123456u},
        {"out-in, endless", 4, 0, 7, 0x80123456u},
        {"out, life 1", 2, 1, 1, 0x00123456u},
    };
    for (const auto& c : cases) {
        GeneDrawInfo d;
        d.color = 0x80123456u;
        d.life = c.life;
        d.age = c.age;
        GeneAnimePluginColor plugin(c.type, 0, 0);
        EXPECT_TRUE(plugin.Update(d)) << c.name;
        EXPECT_EQ(d.color, c.expectColor) << c.name << std::hex << " got 0x" << d.color;
    }
}

// Flicker takes four values per update. The first is dropped and the next three stand for red,
// green and blue; a multiple of 5 inverts the channel. Inverting 0x30 gives 0xCF, and doing it
// again in the third update brings 0x30 back.
TEST(GeneAnimePluginColor, FlickerAndJitterFollowTheSharedRandomSequence) {
    // The sequence from seed 1: 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962,
    // 24464, 5705, 28145, ...
    Platform::Srand(1);
    GeneDrawInfo d;
    d.color = 0xFF102030u;
    GeneAnimePluginColor flicker(6, 0, 0);
    flicker.Update(d);  // 41 dropped; 18467 % 5, 6334 % 5 not 0; 26500 % 5 == 0: blue inverted
    EXPECT_EQ(d.color, 0xFF1020CFu);
    flicker.Update(d);  // 19169 dropped; 15724, 11478, 29358: no inversion
    EXPECT_EQ(d.color, 0xFF1020CFu);
    flicker.Update(d);  // 26962 dropped; 24464 no; 5705 and 28145: green and blue inverted
    EXPECT_EQ(d.color, 0xFF10DF30u);

    // Seeding again restarts the sequence at 41. The expected jitter steps are value % 10 - 5 with
    // no value dropped: 41, 18467 and 6334 give -4, +2 and -1. Steps therefore lie between -5 and
    // +4.
    Platform::Srand(1);
    GeneAnimePluginColor jitter(7, 0, 0);
    d.color = 0xFF102030u;
    jitter.Update(d);  // -4, +2, -1
    EXPECT_EQ(d.color, 0xFF0C222Fu);
    // Blue 0 - 1 has to stop at 0 here; otherwise it would borrow from green.
    d.color = 0x80020000u;
    jitter.Update(d);  // -5, +4, -1: clamped at 0
    EXPECT_EQ(d.color, 0x80000400u);
    d.color = 0x12FEFF05u;
    jitter.Update(d);  // +3, +3, -3: clamped at 255
    EXPECT_EQ(d.color, 0x12FFFF02u);
}

// The plugin's values are the pattern number, position, speed, limit and mode, in that order.
struct ImageCase {
    const char* name;
    GeneAnimePluginImage plugin;
    int frames;              // pattern length
    std::vector<int> srcXs;  // source x set by each update (10 * frame)
    int removedAt;           // update that returns false, 0 = none within the list
};

// An update shows the frame at the current position, then adds the speed. Mode 0 ends in the
// update after the limit, so limit 1 gives two updates. Mode 1 ends once the limit is reached and
// the advanced position is on frame 0 again: from 3.0 it goes to 4.0, which wraps to 0 in a
// pattern of 4. Position -1.5 is cut to -1, which as an unsigned number leaves 3 when divided by
// 4.
TEST(GeneAnimePluginImage, StepsThroughThePatternAndEndsByMode) {
    const ImageCase cases[] = {
        {"mode 0, limit 1, speed 0.1: two updates", {0, 0.0f, 0.1f, 1, 0}, 4, {0, 0}, 2},
        {"mode 0, limit 0 runs for ever", {0, 0.0f, 1.0f, 0, 0}, 3, {0, 10, 20, 0, 10, 20, 0}, 0},
        {"mode 1, limit 0 at frame 0: one update", {0, 0.0f, 0.1f, 0, 1}, 4, {0}, 1},
        {"mode 1 stops on the first frame", {0, 0.0f, 1.0f, 2, 1}, 4, {0, 10, 20, 30}, 4},
        {"mode 2 never ends", {0, 0.0f, 1.0f, 0, 2}, 2, {0, 10, 0, 10, 0}, 0},
        {"speed 0 stays", {0, 2.0f, 0.0f, 0, 0}, 4, {20, 20, 20}, 0},
        {"negative position wraps as unsigned", {0, -1.5f, 0.0f, 0, 0}, 4, {30}, 0},
    };
    for (const auto& c : cases) {
        GeneDrawInfo d = WithPattern(c.frames);
        GeneAnimePluginImage plugin = c.plugin;
        int removedAt = 0;
        for (size_t i = 0; i < c.srcXs.size(); ++i) {
            const bool alive = plugin.Update(d);
            // Checked before the return value, because the update that ends the plugin has to set
            // its frame too.
            EXPECT_EQ(d.srcX, c.srcXs[i]) << c.name << " update " << i + 1;
            EXPECT_EQ(d.srcY, 1);
            EXPECT_EQ(d.srcW, 8);
            EXPECT_EQ(d.srcH, 9);
            if (!alive) {
                removedAt = static_cast<int>(i) + 1;
                break;
            }
        }
        EXPECT_EQ(removedAt, c.removedAt) << c.name;
    }
}

// Updates 1 to 15 go from position 1.0 to 3.8, five on each of frames 1, 2 and 3. Updates 16 and
// 17 show frame 0; the limit of 16 holds back the end until the 17th.
TEST(GeneAnimePluginImage, WalkingCycleShowsEachFrameFiveTimes) {
    // The walk of a character: pattern of 4, position 1.0, speed 0.2, limit 16, mode 1.
    GeneDrawInfo d = WithPattern(4);
    GeneAnimePluginImage walk(0, 1.0f, 0.2f, 16, 1);
    std::vector<int> frames;
    while (walk.Update(d)) frames.push_back(d.srcX / 10);
    // The update that returned false also set a frame, which the loop did not record.
    frames.push_back(d.srcX / 10);
    std::vector<int> expected;
    for (int f : {1, 2, 3}) expected.insert(expected.end(), 5, f);
    expected.push_back(0);  // back at the first frame: the 16th update has pos 4.0
    expected.push_back(0);
    EXPECT_EQ(frames, expected);
}

TEST(GeneAnimePluginImageDeathTest, BadPatternsAreReported) {
    GeneDrawInfo none;
    EXPECT_FATAL(GeneAnimePluginImage(0, 0, 0, 0, 0).Update(none),
                 "Func=Vok::GeneAnimePluginImage::GetNowPattern\nmes=ref.pattern.empty\\(\\)==false && type < "
                 "static_cast<int>\\(ref.pattern.size\\(\\)\\)");
    GeneDrawInfo two = WithPattern(2);
    EXPECT_FATAL(GeneAnimePluginImage(1, 0, 0, 0, 0).Update(two), "GetNowPattern\nmes=ref.pattern.empty");
    EXPECT_FATAL(GeneAnimePluginImage(-1, 0, 0, 0, 0).Update(two), "GetNowPattern\nmes=type>=0");
    GeneDrawInfo empty = WithPattern(2);
    // Type 1 now exists and gets past GetNowPattern, but it has no frames to choose from.
    empty.pattern.push_back({});
    EXPECT_FATAL(GeneAnimePluginImage(1, 0, 0, 0, 0).Update(empty),
                 "Func=Vok::GeneAnimePluginImage::GetNowSrcIdx\nmes=patternNum>0");
    GeneDrawInfo bad = WithPattern(2);
    bad.pattern[0][1] = 2;
    // Position 1.0 selects frame 1, the entry spoilt above; frame 0 would still find a valid
    // rectangle.
    GeneAnimePluginImage second(0, 1.0f, 0, 0, 0);
    EXPECT_FATAL(second.Update(bad), "GetNowSrcIdx\nmes=srcIdx>=0 && srcIdx<");
    bad.pattern[0][1] = -1;
    EXPECT_FATAL(second.Update(bad), "GetNowSrcIdx\nmes=srcIdx>=0 && srcIdx<");
}

// The first update moves 1 + 1 + 10 = 12. In the second the two plugins of life 1 leave without
// moving, and the third must still add its 10 although both entries before it have just gone.
TEST(GeneAnimation, FinishedPluginsLeaveAndTheNextStillRunsThatFrame) {
    GeneAnimation gene(GeneDrawInfo(), 8);
    gene.m_arrMovePlugin.push_back({1, 1.0f, 0, 0, 0, 1});
    gene.m_arrMovePlugin.push_back({1, 1.0f, 0, 0, 0, 1});
    gene.m_arrMovePlugin.push_back({1, 10.0f, 0, 0, 0, 0});
    gene.UpdatePluginList(gene.m_arrMovePlugin);
    EXPECT_EQ(gene.m_DrawInfo.x, 12);
    gene.UpdatePluginList(gene.m_arrMovePlugin);
    EXPECT_EQ(gene.m_DrawInfo.x, 22);
    ASSERT_EQ(gene.m_arrMovePlugin.size(), 1u);
    EXPECT_EQ(gene.m_arrMovePlugin[0].speedX, 10.0f);

    // A plugin that ends in its first call has still set its frame.
    GeneAnimation img(WithPattern(3), 1);
    img.m_arrImagePlugin.push_back({0, 2.0f, 0.1f, 0, 1});
    img.m_arrImagePlugin.push_back({0, 1.0f, 0.0f, 0, 2});
    img.UpdatePlugins();
    EXPECT_EQ(img.m_DrawInfo.srcX, 10);  // the second plugin ran after the first
    EXPECT_EQ(img.m_arrImagePlugin.size(), 2u);
}

TEST(GeneAnimation, UpdatesTheListsInOrderMoveScaleRotColorImage) {
    // One frame of every kind at once, whatever the order they were appended in.
    GeneAnimation gene(WithPattern(2), 1);
    // The fade needs these: age 30 of 60 gives alpha 224. Age 31 would give 220, so UpdatePlugins
    // must not advance the age before the colours run.
    gene.m_DrawInfo.life = 60;
    gene.m_DrawInfo.age = 30;
    gene.m_arrColorPlugin.push_back({2, 0, 0});
    gene.m_arrMovePlugin.push_back({1, 3.0f, 4.0f, 0, 0, 0});
    gene.m_arrScalePlugin.push_back({1, 1.0f, 0});
    gene.m_arrRotPlugin.push_back({1, 0, 0.5f});
    gene.m_arrImagePlugin.push_back({0, 1.0f, 0, 0, 0});
    gene.UpdatePlugins();
    EXPECT_EQ(gene.m_DrawInfo.x, 3);
    EXPECT_EQ(gene.m_DrawInfo.y, 4);
    EXPECT_EQ(gene.m_DrawInfo.scale, 2.0f);
    EXPECT_EQ(gene.m_DrawInfo.rot, 0.5f);
    EXPECT_EQ(gene.m_DrawInfo.color >> 24, 224u);
    EXPECT_EQ(gene.m_DrawInfo.srcX, 10);
}

TEST(GeneAnimation, CopiesAreIndependentAndKeepTheirRoom) {
    GeneDrawInfo info = WithPattern(2);
    info.m_arrRecord.push_back({L"a", L"b", 1, 2, {}});
    GeneAnimation src(info, 8);
    src.m_arrMovePlugin.push_back({1, 2.0f, 0, 0, 0, 0});
    EXPECT_TRUE(src.m_arrRecord.empty());
    EXPECT_EQ(src.m_DrawInfo.m_arrRecord.size(), 1u);  // the draw state copies its records along

    GeneAnimation copy(src);
    // Copying a std::vector does not promise to keep its capacity, so the copy has to reserve its
    // room anew.
    EXPECT_GE(copy.m_arrMovePlugin.capacity(), 8u);
    EXPECT_GE(copy.m_arrImagePlugin.capacity(), 8u);
    // The copy's pattern, position, plugin progress and list are all changed; the source must show
    // none of it, down to the plugin's count of 0.
    copy.m_DrawInfo.pattern[0][0] = 1;
    copy.m_DrawInfo.x = 50;
    copy.UpdatePluginList(copy.m_arrMovePlugin);
    copy.m_arrMovePlugin.clear();
    EXPECT_EQ(src.m_DrawInfo.pattern[0][0], 0);
    EXPECT_EQ(src.m_DrawInfo.x, 0);
    ASSERT_EQ(src.m_arrMovePlugin.size(), 1u);
    EXPECT_EQ(src.m_arrMovePlugin[0].count, 0);

    GeneDrawInfo defaults;
    EXPECT_EQ(defaults.texIdx, -1);
    EXPECT_EQ(defaults.color, 0xFFFFFFFFu);
    EXPECT_EQ(defaults.scale, 1.0f);
    EXPECT_EQ(defaults.w, 0);
    EXPECT_EQ(defaults.h, 0);
}

}  // namespace
