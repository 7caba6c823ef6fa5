// The message window on a real GL context: its frame, the typing of a message character by
// character with its sounds, the waiting cursor and choice caption, the portrait box, and a
// message typed before any layout was given.
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "support/DrawWorld.h"
#include "support/SoundProbe.h"
#include "vok/game/MessageWindow.h"
#include "vok/graphics/FontTable.h"
#include "vok/graphics/ImageFont.h"
#include "vok/system/TextureManager.h"

namespace {

using TestSupport::DrawWorld;
using Vok::MessageWindow;

constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t FRAME = 0xFF000040u;  // the whole window image: a dark blue frame

struct WindowWorld {
    WindowWorld() {
        if (!world.gl.Ok()) return;
        world.MakeTexture(Vok::Icon::TEXTURE_IDX, 64, 64, [](int, int) { return FRAME; });
        // The text's font type 1, from the data set's pages.
        for (size_t p = 0; p < Vok::GetFontTable(1).pages.size(); ++p) {
            std::wstring path =
                Platform::Utf8ToWide(HOROMEKI_DATASET_DIR) + L"/" + Vok::FontPageFileName(1, static_cast<int>(p));
            for (wchar_t& c : path)
                if (c == L'\\') c = L'/';
            Vok::TextureManager::Get().AddTexture(path, Vok::FontPageTextureBase[1] + static_cast<int>(p));
        }
    }
    DrawWorld world;
};

int GlyphW(wchar_t ch) { return Vok::ImageFont::GetGlyph(1, ch).w; }

// Whether a character cell shows anything but the frame: glyph ink or its flash.
bool CellDrawn(const std::vector<uint32_t>& px, int x, int y, int w, int h) {
    for (int dy = 0; dy < h; ++dy)
        for (int dx = 0; dx < w; ++dx)
            if ((DrawWorld::At(px, x + dx, y + dy) >> 16 & 0xFF) > 0x60) return true;
    return false;
}

TEST(MessageWindowDraw, TypesTheWorkedCaseInItsFrames) {
    WindowWorld ww;
    REQUIRE_GL(ww.world.gl);
    TestSupport::SoundProbe sound({10});
    MessageWindow w;
    w.SetDispStringInfo(1, 3, 16);
    const Vok::Icon& icon = *w.GetIcon();
    EXPECT_EQ((DrawWorld::Box{icon.GetX(), icon.GetY(), icon.GetW(), icon.GetH()}), (DrawWorld::Box{96, 376, 520, 81}));

    // The statement's two lines, "AB" and "C", waited for.
    w.SetMessage(L"AB");
    w.AddMessageLine(L"C");
    EXPECT_EQ(w.GetMessage(), L"AB\nC");
    w.SetState(Vok::MESSAGE_WINDOW_STATE_DISP);
    w.SetReady(false);

    // The frame opens in 19 updates (30 pixels a frame over 520); from then on a character
    // every third update: A, B, the line feed and C in the 3rd, 6th, 9th and 12th shown update.
    const int lh = Vok::ImageFont::GetCharHeight(1);
    ASSERT_EQ(lh, 21);
    struct Cell {
        int typedAt, x, y, w;
    };
    const Cell cells[] = {{21, 100, 380, GlyphW(L'A')},
                          {24, 100 + GlyphW(L'A'), 380, GlyphW(L'B')},
                          {30, 100, 380 + lh + 4, GlyphW(L'C')}};
    const int typedAt[] = {21, 24, 27, 30};
    for (int update = 1; update <= 40; ++update) {
        w.Proc();
        int typed = 0;
        for (int t : typedAt) typed += update >= t;
        const bool typing = std::find(std::begin(typedAt), std::end(typedAt), update) != std::end(typedAt);
        EXPECT_EQ(sound.Played(), typing ? std::set<int>{10} : std::set<int>{}) << "update " << update;
        EXPECT_EQ(w.GetDispCharCount(), typed) << "update " << update;
        EXPECT_EQ(w.GetIcon()->GetState(), update >= 19 ? Vok::ICON_STATE_SHOW : Vok::ICON_STATE_OPEN) << update;
        EXPECT_EQ(w.GetState(), update >= 30 ? Vok::MESSAGE_WINDOW_STATE_WAIT : Vok::MESSAGE_WINDOW_STATE_DISP)
            << "update " << update;
        EXPECT_EQ(w.IsReady(), update >= 30) << "update " << update;

        const auto px = ww.world.Frame([&] { w.Draw(); });
        for (const Cell& c : cells)
            EXPECT_EQ(CellDrawn(px, c.x, c.y, c.w, lh), update >= c.typedAt) << "update " << update << " x " << c.x;
        // A new character flashes white and fades by 24 a frame: 255 - 24 x (frame counter -
        // 3k - 1) over its cell (the counter is update - 18 while typing). The last character
        // ends the typing and never flashes.
        for (int k = 0; k < 2; ++k) {
            const Cell& c = cells[k];
            const int alpha = 255 - 24 * ((update - 18) - 3 * k - 1);
            if (update < c.typedAt || update >= 30 || alpha < 8) continue;
            int least = 255;
            for (int dy = 0; dy < lh; ++dy)
                for (int dx = 0; dx < c.w; ++dx)
                    least = std::min(least, static_cast<int>(DrawWorld::At(px, c.x + dx, c.y + dy) >> 16 & 0xFF));
            EXPECT_NEAR(least, alpha, 1) << "flash of " << k << " in update " << update;
        }
        // The half-white underline below the lines, as wide as the last line.
        if (update >= 21 && update < 27) {
            EXPECT_NEAR(static_cast<int>(DrawWorld::At(px, 101, 402) >> 16 & 0xFF), 128, 1) << update;
            EXPECT_EQ(DrawWorld::At(px, 100 + (update >= 24 ? cells[0].w + cells[1].w : cells[0].w) + 1, 402), FRAME);
        }
        if (update == 40) {
            EXPECT_EQ(DrawWorld::BoundsOf(px, [](uint32_t p) { return p != BLACK; }),
                      (DrawWorld::Box{96, 376, 520, 81}));
        }
    }
    ASSERT_EQ(w.GetDispLines().size(), 2u);
    EXPECT_EQ(w.GetDispLines()[0], L"AB\n");
    EXPECT_EQ(w.GetDispLines()[1], L"C");
    EXPECT_EQ(w.GetRestMessage(), L"");
    // The text leaves the font at type 1, spacing 4, white; the waiting caption at type 0.
    EXPECT_EQ(Vok::ImageFont::GetType(), 1);
    EXPECT_EQ(Vok::ImageFont::GetSpacing(), 4);
}

TEST(MessageWindowDraw, TheWaitingCursorBlinks) {
    WindowWorld ww;
    REQUIRE_GL(ww.world.gl);
    TestSupport::SoundProbe sound({10});
    MessageWindow w;
    w.SetDispStringInfo(1, 3, 16);
    w.SetMessage(L"AB");
    w.SetState(Vok::MESSAGE_WINDOW_STATE_DISP);
    for (int i = 0; i < 40 && w.GetState() != Vok::MESSAGE_WINDOW_STATE_WAIT; ++i) w.Proc();
    ASSERT_EQ(w.GetState(), Vok::MESSAGE_WINDOW_STATE_WAIT);
    // The cursor, 8 by 21, right after the last line's text.
    const int cx = 100 + GlyphW(L'A') + GlyphW(L'B');
    struct Case {
        int frame, alpha;
    };
    const Case table[] = {{0, 240}, {34, 138}, {35, 254}, {60, 223}, {120, 200}};
    for (const auto& k : table) {
        EXPECT_EQ(MessageWindow::CursorAlpha(k.frame), k.alpha) << k.frame;
        w.SetFrameCount(k.frame);
        const auto px = ww.world.Frame([&] { w.Draw(); });
        EXPECT_NEAR(static_cast<int>(DrawWorld::At(px, cx + 4, 390) >> 16 & 0xFF), k.alpha, 1) << k.frame;
        EXPECT_EQ(DrawWorld::At(px, cx + 8, 390), FRAME) << k.frame;
        EXPECT_EQ(DrawWorld::At(px, cx + 4, 380 + 21), FRAME) << k.frame;
    }
}

TEST(MessageWindowDraw, TheChoiceCaptionBlinksFromTheThirtyFirstFrame) {
    WindowWorld ww;
    REQUIRE_GL(ww.world.gl);
    MessageWindow w;
    w.SetMessage(L"");
    w.SetState(Vok::MESSAGE_WINDOW_STATE_WAIT);
    w.SetSelectString(L"はい");
    struct Case {
        int frame;
        wchar_t first;
    };
    const Case table[] = {{30, L'◇'}, {31, L'○'}, {39, L'○'}, {40, L'●'}, {49, L'●'},
                          {50, L'○'}, {60, L'●'}, {70, L'○'}, {81, L'●'}};
    for (const auto& k : table) {
        w.SetSelectString(L"はい");
        w.SetFrameCount(k.frame);
        ww.world.Frame([&] { w.Draw(); });
        EXPECT_EQ(w.GetSelectString(), std::wstring(1, k.first) + L"はい") << k.frame;
    }
    EXPECT_EQ(Vok::ImageFont::GetType(), 0);
    EXPECT_EQ(Vok::ImageFont::GetSpacing(), 0);
    EXPECT_EQ(Vok::ImageFont::GetColor(), static_cast<uint32_t>(MessageWindow::CursorAlpha(81)) << 24 | 0xFFFFFFu);
}

TEST(MessageWindow, SelectStringKeepsFourCharacters) {
    MessageWindow w;
    EXPECT_EQ(w.GetSelectString(), L"");
    const std::pair<const wchar_t*, const wchar_t*> table[] = {
        {L"", L"◇"}, {L"はい", L"◇はい"}, {L"はいはい", L"◇はいはい"}, {L"いいえです", L"◇いいえで…"}};
    for (auto [name, caption] : table) {
        w.SetSelectString(name);
        EXPECT_EQ(w.GetSelectString(), caption);
    }
}

TEST(MessageWindowDraw, AMessageBeforeAnyLayoutTypesOut) {
    WindowWorld ww;
    REQUIRE_GL(ww.world.gl);
    TestSupport::SoundProbe sound({10});
    MessageWindow w;  // no rows, no columns: 104 by 6 at (512, 451)
    EXPECT_EQ(w.GetColumn(), 0);
    EXPECT_EQ(w.GetIcon()->GetX(), 512);
    EXPECT_EQ(w.GetIcon()->GetY(), 451);
    EXPECT_EQ(w.GetIcon()->GetW(), 104);
    EXPECT_EQ(w.GetIcon()->GetH(), 6);
    w.SetMessage(L"AB");
    w.SetState(Vok::MESSAGE_WINDOW_STATE_DISP);
    int sounds = 0;
    for (int update = 0; update < 60; ++update) {
        w.Proc();
        sounds += static_cast<int>(sound.Played().size());
        ww.world.Frame([&] { w.Draw(); });  // the typing effect with 0 columns
    }
    EXPECT_EQ(w.GetState(), Vok::MESSAGE_WINDOW_STATE_WAIT);
    EXPECT_EQ(w.GetDispCharCount(), 2);
    EXPECT_EQ(sounds, 2);
}

TEST(MessageWindow, AnEmptyMessageWaitsAtOnceWithoutSound) {
    TestSupport::SoundProbe sound({10});
    MessageWindow w;
    w.SetMessage(L"");
    w.SetState(Vok::MESSAGE_WINDOW_STATE_DISP);
    w.SetReady(false);
    for (int update = 1; update <= 5; ++update) {
        w.Proc();
        EXPECT_EQ(sound.Played(), std::set<int>{});
        // 104 wide: the frame is shown in the fifth update.
        EXPECT_EQ(w.GetState(), update == 5 ? Vok::MESSAGE_WINDOW_STATE_WAIT : Vok::MESSAGE_WINDOW_STATE_DISP);
        EXPECT_EQ(w.IsReady(), update == 5);
    }
}

TEST(MessageWindow, ErasingTakesALineEveryTenStepsThenHides) {
    TestSupport::SoundProbe sound({10});
    MessageWindow w;
    w.SetMessage(L"A\nB");
    w.SetState(Vok::MESSAGE_WINDOW_STATE_DISP);
    while (w.GetState() == Vok::MESSAGE_WINDOW_STATE_DISP) w.Proc();
    sound.Played();
    ASSERT_EQ(w.GetDispLines().size(), 2u);
    w.SetState(Vok::MESSAGE_WINDOW_STATE_ERASE);
    w.SetReady(false);
    std::vector<int> removedAt;
    for (int step = 1; step <= 30 && w.GetState() == Vok::MESSAGE_WINDOW_STATE_ERASE; ++step) {
        const size_t before = w.GetDispLines().size();
        w.Proc();
        const bool played = !sound.Played().empty();
        if (w.GetDispLines().size() < before) removedAt.push_back(step);
        EXPECT_EQ(played, w.GetDispLines().size() < before) << step;
        if (w.GetState() == Vok::MESSAGE_WINDOW_STATE_HIDE) {
            EXPECT_EQ(step, 23);
            EXPECT_TRUE(w.IsReady());
            EXPECT_EQ(w.GetEraseCount(), -1);
        }
    }
    EXPECT_EQ(removedAt, (std::vector<int>{12, 22}));
    EXPECT_EQ(w.GetState(), Vok::MESSAGE_WINDOW_STATE_HIDE);
}

TEST(MessageWindowDraw, ThePortraitBoxShowsTheFirstTwoImages) {
    WindowWorld ww;
    REQUIRE_GL(ww.world.gl);
    const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    for (int i = 0; i < 4; ++i) ww.world.MakeTexture(101 + i, 64, 64, [&](int, int) { return colours[i]; });
    MessageWindow w;
    w.SetDispStringInfo(1, 3, 16);  // (96, 376), 520 by 81
    w.SetMessage(L"");
    w.SetState(Vok::MESSAGE_WINDOW_STATE_WAIT);
    Vok::ActorWindowInfo info;
    info.index = 1;
    info.mesWindowTextureNum = 4;
    info.mesWindowPartsCoord[2] = 40;
    info.mesWindowPartsCoord[3] = 50;
    w.SetActorInfo(info);
    // The box (56, 407) 40 by 50, the images one pixel up and left of it.
    auto px = ww.world.Frame([&] { w.Draw(); });
    EXPECT_EQ(DrawWorld::At(px, 70, 420), colours[1]);
    EXPECT_EQ(DrawWorld::At(px, 55, 406), colours[1]);
    EXPECT_EQ(DrawWorld::At(px, 95, 430), 0xFF998877u);
    EXPECT_EQ(DrawWorld::At(px, 70, 456), 0xFF998877u);
    EXPECT_EQ(DrawWorld::At(px, 70, 405), BLACK);
    EXPECT_EQ(DrawWorld::At(px, 54, 420), BLACK);

    // Without loaded images only the box; without images or without an actor nothing.
    info.index = 50;
    w.SetActorInfo(info);
    px = ww.world.Frame([&] { w.Draw(); });
    EXPECT_EQ(DrawWorld::At(px, 70, 420), 0xFFDDCCBBu);
    EXPECT_EQ(DrawWorld::At(px, 95, 430), 0xFF998877u);
    for (auto [index, num] : {std::pair{1, 0}, {0, 4}, {300, 2}}) {
        info.index = index;
        info.mesWindowTextureNum = num;
        w.SetActorInfo(info);
        px = ww.world.Frame([&] { w.Draw(); });
        if (index == 300) {
            EXPECT_EQ(DrawWorld::At(px, 70, 420), 0xFFDDCCBBu);  // its slots lie beyond the last
        } else {
            EXPECT_EQ(DrawWorld::BoundsOf(px, [](uint32_t p) { return p != BLACK; }).x, 96) << index << "," << num;
        }
    }
}

TEST(MessageWindowDraw, NothingWhileHiddenOrDecidedUnlessTheFrameCloses) {
    WindowWorld ww;
    REQUIRE_GL(ww.world.gl);
    MessageWindow w;
    w.SetDispStringInfo(1, 3, 16);
    w.SetMessage(L"");
    auto bounds = [&] {
        return DrawWorld::BoundsOf(ww.world.Frame([&] { w.Draw(); }), [](uint32_t p) { return p != BLACK; });
    };
    w.GetIcon()->SetState(Vok::ICON_STATE_SHOW);
    EXPECT_EQ(bounds(), DrawWorld::Box{});  // state 0
    w.SetState(Vok::MESSAGE_WINDOW_STATE_DECIDE);
    EXPECT_EQ(bounds(), DrawWorld::Box{});
    w.GetIcon()->Close();
    EXPECT_EQ(bounds().w, 520);
    w.SetState(Vok::MESSAGE_WINDOW_STATE_WAIT);
    EXPECT_EQ(bounds().w, 520);
}

TEST(MessageWindowDeathTest, AStateThatIsNoWindowStateIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the GL driver runs threads of its own
    WindowWorld ww;
    REQUIRE_GL(ww.world.gl);
    MessageWindow w;
    w.SetState(3);
    EXPECT_FATAL(w.Draw(), "Func=Vok::MessageWindow::Draw\nmes=0");
    EXPECT_FATAL(w.SetDispStringInfo(4, 1, 1), "Func=Vok::MessageWindow::SetDispStringInfo");
}

}  // namespace

namespace {

TEST(MessageWindowDraw, TheEraseEffectGrowsWithTheEraseCounter) {
    WindowWorld ww;
    REQUIRE_GL(ww.world.gl);
    TestSupport::SoundProbe sound({10});
    MessageWindow w;
    w.SetDispStringInfo(1, 3, 16);  // (96, 376), 520 by 81
    w.SetMessage(L"A\nB");
    w.SetState(Vok::MESSAGE_WINDOW_STATE_DISP);
    while (w.GetState() == Vok::MESSAGE_WINDOW_STATE_DISP) w.Proc();
    w.SetState(Vok::MESSAGE_WINDOW_STATE_ERASE);
    for (int i = 0; i < 11; ++i) w.Proc();
    ASSERT_EQ(w.GetEraseCount(), 10);
    // c = 10 / 10 x 21: a gradient 21 high from y + 21 - c - 4 = 372, white lines at 372 and 382.
    const auto px = ww.world.Frame([&] { w.Draw(); });
    for (int x : {100, 300, 611}) {
        EXPECT_EQ(DrawWorld::At(px, x, 372), 0xFFFFFFFFu) << x;
        EXPECT_EQ(DrawWorld::At(px, x, 382), 0xFFFFFFFFu) << x;
    }
    EXPECT_EQ(DrawWorld::At(px, 99, 372), BLACK);
    EXPECT_EQ(DrawWorld::At(px, 612, 382), FRAME);
    EXPECT_LT(DrawWorld::At(px, 300, 391) & 0xFF, 0x08u);  // near black at the gradient's foot
}

}  // namespace
