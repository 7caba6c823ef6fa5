// Captions: the typing, the fade-out read back from the screen, the updates in which the sounds
// play and the state changes, and the speed that cannot be 0. Font type 3 has no pages loaded
// here, so every character is drawn as a solid box of its glyph's size in the caption's colour.
#include <gtest/gtest.h>

#include "support/DrawWorld.h"
#include "support/SoundProbe.h"
#include "vok/game/Caption.h"
#include "vok/graphics/ImageFont.h"

namespace {

using TestSupport::DrawWorld;
using Vok::Caption;

constexpr uint32_t BLACK = 0xFF000000u;

Caption At(int x, int y, const std::wstring& text) {
    Caption c;
    c.SetX(x);
    c.SetY(y);
    c.SetText(text);
    return c;
}

// The number of boxes drawn in a row at the given left edges (a pixel in each box's middle).
int BoxesShown(const std::vector<uint32_t>& px, std::initializer_list<int> lefts, int y) {
    int n = 0;
    for (int left : lefts)
        if (DrawWorld::At(px, left + 8, y + 8) != BLACK) ++n;
    return n;
}

TEST(CaptionDraw, TypesOneCharacterEverySpeedFramesThenShows) {
    DrawWorld world;
    REQUIRE_GL(world.gl);
    TestSupport::SoundProbe sound({8, 10});
    // Full-width letters are 16 pixels wide in type 3: boxes at x = 35, 51 and 67.
    Caption c = At(30, 30, L"ＡＢＣ");
    ASSERT_EQ(Vok::ImageFont::GetGlyph(3, L'Ａ').w, 16);
    EXPECT_EQ(c.GetState(), Vok::ICON_STATE_CLOSED);  // a new text leaves it closed
    c.Open();
    for (int frame = 1; frame <= 16; ++frame) {
        c.Proc();
        const bool typing = frame == 1 || frame == 5 || frame == 9 || frame == 13;
        EXPECT_EQ(sound.Played(), typing ? std::set<int>{10} : std::set<int>{}) << "frame " << frame;
        EXPECT_EQ(c.GetState(), frame >= 14 ? Vok::ICON_STATE_SHOW : Vok::ICON_STATE_OPEN) << "frame " << frame;
        const auto px = world.Frame([&] { c.Draw(); });
        const int expected = frame >= 12 ? 3 : frame >= 8 ? 2 : frame >= 4 ? 1 : 0;
        EXPECT_EQ(BoxesShown(px, {35, 51, 67}, 30), expected) << "frame " << frame;
        if (frame == 16) {
            EXPECT_EQ(DrawWorld::BoundsOf(px, [](uint32_t p) { return p != BLACK; }),
                      (DrawWorld::Box{35, 30, 48, Vok::ImageFont::GetGlyph(3, L'Ａ').h}));
            EXPECT_EQ(DrawWorld::At(px, 40, 35), 0xFFFFFFFFu);
        }
    }
    // The font keeps what the caption set.
    EXPECT_EQ(Vok::ImageFont::GetType(), 3);
    EXPECT_EQ(Vok::ImageFont::GetSpacing(), 4);
}

TEST(CaptionDraw, ALineFeedNeitherDrawsNorMovesThePen) {
    DrawWorld world;
    REQUIRE_GL(world.gl);
    Caption c = At(30, 30, L"Ａ\nＢ");
    c.SetState(Vok::ICON_STATE_SHOW);
    const auto px = world.Frame([&] { c.Draw(); });
    EXPECT_EQ(DrawWorld::BoundsOf(px, [](uint32_t p) { return p != BLACK; }).w, 32);
    EXPECT_EQ(BoxesShown(px, {35, 51}, 30), 2);
}

TEST(CaptionDraw, FadesOutOverAHundredAndTwentyFrames) {
    DrawWorld world;
    REQUIRE_GL(world.gl);
    Caption c = At(30, 30, L"Ａ");
    struct Case {
        int t, alpha;
    };
    const Case table[] = {{0, 255}, {1, 247}, {10, 181}, {30, 81}, {60, 16}, {90, 1}, {119, 1}, {120, 0}, {300, 0}};
    for (const auto& k : table) {
        EXPECT_EQ(Caption::CloseAlpha(k.t), k.alpha) << "t=" << k.t;
        c.SetState(Vok::ICON_STATE_CLOSE);
        c.SetFrameCount(k.t);
        const uint32_t p = DrawWorld::At(world.Frame([&] { c.Draw(); }), 40, 35);
        // White at alpha a over black; alphas below 8 draw nothing.
        for (int sh = 0; sh < 24; sh += 8) {
            if (k.alpha < 8) {
                EXPECT_EQ(p, BLACK) << "t=" << k.t;
            } else {
                EXPECT_NEAR(static_cast<int>(p >> sh & 0xFF), k.alpha, 1) << "t=" << k.t;
            }
        }
    }
}

TEST(Caption, ClosesWithItsSoundAndHidesAfterwards) {
    TestSupport::SoundProbe sound({8, 10});
    Caption c = At(30, 330, L"AB");
    c.SetState(Vok::ICON_STATE_SHOW);
    c.Close();
    for (int update = 1; update <= 123; ++update) {
        c.Proc();
        EXPECT_EQ(sound.Played(), update == 2 ? std::set<int>{8} : std::set<int>{}) << update;
        const auto expected =
            update < 122 ? Vok::ICON_STATE_CLOSE : (update == 122 ? Vok::ICON_STATE_CLOSED : Vok::ICON_STATE_HIDE);
        EXPECT_EQ(c.GetState(), expected) << update;
    }
}

TEST(Caption, TypingSoundsAndShowingForEachSpeed) {
    struct Case {
        const wchar_t* text;
        int speed;      // as set
        int sounds;     // typing sounds while opening
        int shownFrom;  // the update in which it becomes shown
    };
    const Case table[] = {
        {L"ABC", 4, 4, 14},
        {L"AB", 1, 4, 4},
        {L"", 4, 1, 2},
        // Speeds of 0 and below are taken as 1: no division by 0, no fatal report.
        {L"AB", 0, 4, 4},
        {L"AB", -3, 4, 4},
    };
    TestSupport::SoundProbe sound({10});
    for (const auto& k : table) {
        Caption c = At(30, 30, k.text);
        c.SetOneDispSpeed(k.speed);
        EXPECT_GE(c.GetOneDispSpeed(), 1);
        c.Open();
        int sounds = 0, shownFrom = 0;
        for (int update = 1; update <= 40 && !shownFrom; ++update) {
            c.Proc();
            sounds += static_cast<int>(sound.Played().size());
            if (c.GetState() == Vok::ICON_STATE_SHOW) shownFrom = update;
        }
        EXPECT_EQ(sounds, k.sounds) << "speed " << k.speed;
        EXPECT_EQ(shownFrom, k.shownFrom) << "speed " << k.speed;
    }
    Caption fresh;
    EXPECT_EQ(fresh.GetOneDispSpeed(), 4);
    EXPECT_EQ(fresh.GetState(), Vok::ICON_STATE_HIDE);
}

TEST(CaptionDraw, ZeroSpeedDrawsWhileOpening) {
    DrawWorld world;
    REQUIRE_GL(world.gl);
    Caption c = At(30, 30, L"ＡＢ");
    c.SetOneDispSpeed(0);
    c.SetState(Vok::ICON_STATE_OPEN);
    c.SetFrameCount(1);
    EXPECT_EQ(BoxesShown(world.Frame([&] { c.Draw(); }), {35, 51}, 30), 1);
}

}  // namespace
