// The stage's black curtain: its fade curves read back from the screen over a white background,
// and the updates in which it plays its sounds and changes state.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/DrawWorld.h"
#include "support/SoundProbe.h"
#include "vok/game/StageEffect.h"

namespace {

using TestSupport::DrawWorld;
using Vok::StageEffect;

constexpr uint32_t WHITE = 0xFFFFFFFFu;

struct AlphaCase {
    int count;
    int alpha;
};

// Black at alpha a over white leaves 255 - a in every channel; alphas below 8 draw nothing.
void ExpectCurtain(const std::vector<uint32_t>& px, int alpha, const char* what, int count) {
    for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {320, 240}, {0, 479}, {639, 479}}) {
        const uint32_t p = DrawWorld::At(px, x, y);
        if (alpha < 8) {
            EXPECT_EQ(p, WHITE) << what << " t=" << count << " at " << x << "," << y;
            continue;
        }
        for (int sh = 0; sh < 24; sh += 8)
            EXPECT_NEAR(static_cast<int>(p >> sh & 0xFF), 255 - alpha, 1) << what << " t=" << count;
    }
}

TEST(StageEffectDraw, FadeCurvesReadBackFromTheScreen) {
    DrawWorld world;
    REQUIRE_GL(world.gl);
    StageEffect fx;
    const AlphaCase opening[] = {{0, 0}, {1, 0}, {30, 3}, {60, 31}, {90, 107}, {119, 248}, {120, 255}, {400, 255}};
    for (const auto& c : opening) {
        EXPECT_EQ(StageEffect::OpenAlpha(c.count), c.alpha) << "open t=" << c.count;
        fx.SetState(Vok::ICON_STATE_OPEN);
        fx.SetFrameCount(c.count);
        ExpectCurtain(world.Frame([&] { fx.Draw(); }, WHITE), c.alpha, "open", c.count);
    }
    const AlphaCase closing[] = {{0, 255}, {1, 250}, {45, 81}, {90, 16}, {135, 1}, {179, 1}, {180, 0}, {500, 0}};
    for (const auto& c : closing) {
        EXPECT_EQ(StageEffect::CloseAlpha(c.count), c.alpha) << "close t=" << c.count;
        for (auto state : {Vok::ICON_STATE_CLOSE, Vok::ICON_STATE_CLOSED}) {
            fx.SetState(state);
            fx.SetFrameCount(c.count);
            ExpectCurtain(world.Frame([&] { fx.Draw(); }, WHITE), c.alpha, "close", c.count);
        }
    }
    fx.SetState(Vok::ICON_STATE_SHOW);
    ExpectCurtain(world.Frame([&] { fx.Draw(); }, WHITE), 255, "shown", 0);
    fx.SetState(Vok::ICON_STATE_HIDE);
    ExpectCurtain(world.Frame([&] { fx.Draw(); }, WHITE), 0, "hidden", 0);
}

TEST(StageEffect, OpensAndClosesInItsFramesWithItsSounds) {
    TestSupport::SoundProbe sound({8, 9, 10});
    StageEffect fx;
    EXPECT_EQ(fx.GetState(), Vok::ICON_STATE_HIDE);
    // "close" on a hidden curtain starts from full black.
    fx.Close();
    EXPECT_EQ(StageEffect::CloseAlpha(fx.GetFrameCount()), 255);

    fx.Open();
    for (int update = 1; update <= 123; ++update) {
        fx.Proc();
        EXPECT_EQ(sound.Played(), update == 2 ? std::set<int>{8} : std::set<int>{}) << "opening update " << update;
        EXPECT_EQ(fx.GetState(), update >= 122 ? Vok::ICON_STATE_SHOW : Vok::ICON_STATE_OPEN) << update;
        // The draw after update n sees the count n: opaque from the draw of frame 120 on.
        if (update < 122) {
            EXPECT_EQ(StageEffect::OpenAlpha(fx.GetFrameCount()) == 255, update >= 120) << update;
        }
    }
    fx.Close();
    for (int update = 1; update <= 184; ++update) {
        fx.Proc();
        EXPECT_EQ(sound.Played(), update == 2 ? std::set<int>{9} : std::set<int>{}) << "closing update " << update;
        const auto expected =
            update < 182 ? Vok::ICON_STATE_CLOSE : (update == 182 ? Vok::ICON_STATE_CLOSED : Vok::ICON_STATE_HIDE);
        EXPECT_EQ(fx.GetState(), expected) << update;
    }
    // "open" during closing restarts from transparent.
    fx.Close();
    for (int i = 0; i < 50; ++i) fx.Proc();
    fx.Open();
    EXPECT_EQ(StageEffect::OpenAlpha(fx.GetFrameCount()), 0);
}

}  // namespace
