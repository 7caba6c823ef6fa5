// Framed panels: the open and close timing, and the nine-slice frame drawn on a real GL context.
#include <gtest/gtest.h>

#include "support/DrawWorld.h"
#include "vok/graphics/Icon.h"

namespace {

using TestSupport::DrawWorld;
using Vok::Icon;

// Pixels of this colour count as not drawn, so the tests find a panel's extent by looking for
// anything else.
constexpr uint32_t BLACK = 0xFF000000u;

// The window image: a 32x32 frame part at (32, 32) whose texels tell where they came from (red =
// 8 x column, green = 8 x row inside the part); grey elsewhere, which must never show.
uint32_t PartTexel(int col, int row) {
    // The blue value 1 marks a texel as part of the frame and keeps texel (0, 0), 0xFF000001,
    // apart from BLACK. The largest column, 31, gives 31 * 8 = 248, which still fits its byte.
    return 0xFF000000u | (static_cast<uint32_t>(col * 8) << 16) | (static_cast<uint32_t>(row * 8) << 8) | 0x01u;
}
// Puts the image in the texture slot that Icon draws from, so it has to run before the first Draw
// of a test.
void MakeWindowImage(DrawWorld& world) {
    world.MakeTexture(Icon::TEXTURE_IDX, 64, 64, [](int x, int y) {
        if (x >= 32 && y >= 32) return PartTexel(x - 32, y - 32);
        return 0xFF808080u;
    });
}
// Undoes the red coding of PartTexel. The division rounds down, so a value blended between two
// columns reads as the lower one. The result means something only for a pixel that passes IsPart.
int ColOf(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF) / 8; }
int RowOf(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF) / 8; }
// Blending between two part texels leaves blue at 1, while any share of the grey surround raises
// it. An exact match therefore also catches sampling across the part's border.
bool IsPart(uint32_t p) { return (p & 0xFF) == 0x01u && (p >> 24) == 0xFF; }

// Sets the SHOW state directly, so a drawing test gets the full panel without running Open and
// Proc first. The part rectangle matches the one painted by MakeWindowImage.
Icon Panel(int x, int y, int w, int h) {
    Icon icon;
    icon.SetX(x);
    icon.SetY(y);
    icon.SetW(w);
    icon.SetH(h);
    icon.SetPartRect(32, 32, 32, 32);
    icon.SetState(Vok::ICON_STATE_SHOW);
    return icon;
}

// Checks a region of the screen against texels: expect(dx, dy) gives the texel's column and row
// (-1 for "one of the 16-pixel strip, 7 to 22").
template <class F>
void ExpectRegion(const std::vector<uint32_t>& px, int x, int y, int w, int h, const char* what, F expect) {
    // A failed ASSERT leaves only this function, so a wrong region gives one message and the
    // caller goes on to the next region.
    for (int dy = 0; dy < h; ++dy)
        for (int dx = 0; dx < w; ++dx) {
            const uint32_t p = DrawWorld::At(px, x + dx, y + dy);
            // Comes before the column and row checks, since those would decode meaningless numbers
            // from a pixel outside the part.
            ASSERT_TRUE(IsPart(p)) << what << " at " << x + dx << "," << y + dy << std::hex << " 0x" << p;
            auto [col, row] = expect(dx, dy);
            if (col >= 0) {
                ASSERT_EQ(ColOf(p), col) << what << " at " << dx << "," << dy;
            } else {
                // Along a stretched axis the texel depends on the scale, so only the range is
                // checked: 7 to 22 are the 16 texels around the middle of the 32-texel part.
                ASSERT_TRUE(ColOf(p) >= 7 && ColOf(p) <= 22) << what << " at " << dx << "," << dy;
            }
            if (row >= 0) {
                ASSERT_EQ(RowOf(p), row) << what << " at " << dx << "," << dy;
            } else {
                ASSERT_TRUE(RowOf(p) >= 7 && RowOf(p) <= 22) << what << " at " << dx << "," << dy;
            }
        }
}

TEST(IconDraw, NineSlicesOfA200By100Panel) {
    DrawWorld world;
    REQUIRE_GL(world.gl);
    MakeWindowImage(world);
    Icon icon = Panel(100, 50, 200, 100);
    const auto px = world.Frame([&] { icon.Draw(); });
    // The drawn area has to fill the panel rectangle exactly, which also shows that nothing spills
    // outside it.
    EXPECT_EQ(DrawWorld::BoundsOf(px, [](uint32_t p) { return p != BLACK; }), (DrawWorld::Box{100, 50, 200, 100}));
    using P = std::pair<int, int>;
    // Corners are copied texel for texel. Each is half the part, 16 by 16, so the right ones start
    // at 100 + 200 - 16 = 284 and the bottom ones at 50 + 100 - 16 = 134.
    ExpectRegion(px, 100, 50, 16, 16, "top-left", [](int dx, int dy) { return P{dx, dy}; });
    ExpectRegion(px, 284, 50, 16, 16, "top-right", [](int dx, int dy) { return P{16 + dx, dy}; });
    ExpectRegion(px, 100, 134, 16, 16, "bottom-left", [](int dx, int dy) { return P{dx, 16 + dy}; });
    ExpectRegion(px, 284, 134, 16, 16, "bottom-right", [](int dx, int dy) { return P{16 + dx, 16 + dy}; });
    // Between the corners 200 - 32 = 168 columns and 100 - 32 = 68 rows remain. An edge is
    // stretched along its length only, so its other axis must still match texel for texel.
    ExpectRegion(px, 116, 50, 168, 16, "top edge", [](int, int dy) { return P{-1, dy}; });
    ExpectRegion(px, 116, 134, 168, 16, "bottom edge", [](int, int dy) { return P{-1, 16 + dy}; });
    ExpectRegion(px, 100, 66, 16, 68, "left edge", [](int dx, int) { return P{dx, -1}; });
    ExpectRegion(px, 284, 66, 16, 68, "right edge", [](int dx, int) { return P{16 + dx, -1}; });
    ExpectRegion(px, 116, 66, 168, 68, "centre", [](int, int) { return P{-1, -1}; });
    // The stretched strips use all 16 texels.
    EXPECT_EQ(ColOf(DrawWorld::At(px, 116, 50)), 7);
    // 283 is the last column of the top strip, 116 + 168 - 1, and has to show the last texel of
    // the stretched range.
    EXPECT_EQ(ColOf(DrawWorld::At(px, 283, 50)), 22);
    EXPECT_EQ(RowOf(DrawWorld::At(px, 100, 66)), 7);
    EXPECT_EQ(RowOf(DrawWorld::At(px, 100, 133)), 22);
}

TEST(IconDraw, APanelSmallerThanThePartIsFourCornersOnly) {
    DrawWorld world;
    REQUIRE_GL(world.gl);
    MakeWindowImage(world);
    // 20 by 10 is below the 32 by 32 part on both axes, so nothing is left for edges or a centre.
    Icon icon = Panel(10, 10, 20, 10);
    const auto px = world.Frame([&] { icon.Draw(); });
    EXPECT_EQ(DrawWorld::BoundsOf(px, [](uint32_t p) { return p != BLACK; }), (DrawWorld::Box{10, 10, 20, 10}));
    using P = std::pair<int, int>;
    // Each corner shrinks to half the panel, 10 by 5, and is cropped rather than scaled. The outer
    // border is kept: the right corners start at column 32 - 10 = 22 and the bottom ones at row 32
    // - 5 = 27.
    ExpectRegion(px, 10, 10, 10, 5, "top-left", [](int dx, int dy) { return P{dx, dy}; });
    ExpectRegion(px, 20, 10, 10, 5, "top-right", [](int dx, int dy) { return P{22 + dx, dy}; });
    ExpectRegion(px, 10, 15, 10, 5, "bottom-left", [](int dx, int dy) { return P{dx, 27 + dy}; });
    ExpectRegion(px, 20, 15, 10, 5, "bottom-right", [](int dx, int dy) { return P{22 + dx, 27 + dy}; });
}

TEST(IconDraw, TheFrameTakesThePanelColourAtFullAlpha) {
    DrawWorld world;
    REQUIRE_GL(world.gl);
    MakeWindowImage(world);
    Icon icon = Panel(100, 50, 200, 100);
    // The alpha of this colour is 0, yet the frame has to come out opaque. Only the green channel
    // passes, so red and the blue marker vanish and IsPart cannot be used here.
    icon.SetColor(0x0000FF00u);
    const auto px = world.Frame([&] { icon.Draw(); });
    // In column 0 the green value is 8 times the row, so row 1 gives 0xFF000800. Row 0 gives plain
    // black, the same as the background.
    for (int dy = 0; dy < 16; ++dy) EXPECT_EQ(DrawWorld::At(px, 100, 50 + dy), 0xFF000000u | (dy * 8u) << 8);
}

TEST(IconDraw, ATitleSplitsTheTopEdge) {
    DrawWorld world;
    REQUIRE_GL(world.gl);
    MakeWindowImage(world);
    // Spacing is shared font state and counts towards the string width, so it is fixed before
    // measuring.
    Vok::ImageFont::SetSpacing(0);
    const int t = Vok::ImageFont::GetStringWidth(2, L"AB");
    // All positions below rest on this width, so the test stops here if it differs.
    ASSERT_EQ(t, 24);
    // 200 wide with a 32-wide part: the middle is 168, each side piece (168 - 24) / 2 = 72.
    // The text itself is made invisible here, so the title's background shows.
    auto px = world.Frame(
        [&] { Icon::DrawWindowFrameWithTitle(L"AB", 100, 50, 200, 100, 32, 32, 32, 32, 0xFFFFFFFFu, 0x00FFFFFFu); });
    // Drawing a title leaves the shared font type at 2.
    EXPECT_EQ(Vok::ImageFont::GetType(), 2);
    using P = std::pair<int, int>;
    ExpectRegion(px, 100, 50, 16, 16, "top-left", [](int dx, int dy) { return P{dx, dy}; });
    // The top edge is now three pieces after the corner: 116 + 72 = 188 starts the title and 188 +
    // 24 = 212 starts the right piece.
    ExpectRegion(px, 116, 50, 72, 16, "left piece", [](int, int dy) { return P{-1, dy}; });
    // Behind the title the rows come from the stretched middle of the part and not from its top
    // edge, hence -1 on both axes.
    ExpectRegion(px, 188, 50, 24, 16, "title background", [](int, int) { return P{-1, -1}; });
    ExpectRegion(px, 212, 50, 72, 16, "right piece", [](int, int dy) { return P{-1, dy}; });
    ExpectRegion(px, 116, 66, 168, 68, "centre", [](int, int) { return P{-1, -1}; });
    // Nothing above the frame while the text is invisible.
    EXPECT_EQ(DrawWorld::At(px, 190, 48), BLACK);

    // With a panel's title the text is drawn at (x + 88, y - 2) in the frame colour.
    Icon icon = Panel(100, 50, 200, 100);
    icon.SetTitle(L"AB");
    px = world.Frame([&] { icon.Draw(); });
    // Row 48 lies two pixels above the frame, so only the title text can light it. The value stays
    // -1 if no text is found.
    int textLeft = -1;
    for (int x = 100; x < 300 && textLeft < 0; ++x)
        if (DrawWorld::At(px, x, 48) != BLACK) textLeft = x;
    // 100 + 16 for the corner + 72 for the left piece = 188.
    EXPECT_EQ(textLeft, 188);

    // A title wider than the panel suppresses the whole frame.
    Icon narrow = Panel(100, 50, 20, 100);
    narrow.SetTitle(L"AB");
    px = world.Frame([&] { narrow.Draw(); });
    EXPECT_EQ(DrawWorld::BoundsOf(px, [](uint32_t p) { return p != BLACK; }), DrawWorld::Box{});
}

TEST(IconDraw, ShowsAndHidesAtItsFrameCounts) {
    DrawWorld world;
    REQUIRE_GL(world.gl);
    MakeWindowImage(world);
    Icon icon = Panel(100, 50, 100, 40);
    // Replaces the SHOW state set by Panel, so that Open starts from a hidden panel.
    icon.SetState(Vok::ICON_STATE_HIDE);
    // Draws one frame, tells whether anything appeared, and checks that the clip rectangle shared
    // by all 2-D drawing is back at the full 640 by 480 screen. A clip left behind would cut off
    // whatever is drawn next.
    auto drawn = [&] {
        const auto px = world.Frame([&] { icon.Draw(); });
        const bool any = DrawWorld::BoundsOf(px, [](uint32_t p) { return p != BLACK; }).w > 0;
        EXPECT_EQ(Vok::Draw2D::m_pImpl->clipX, 0);
        EXPECT_EQ(Vok::Draw2D::m_pImpl->clipY, 0);
        EXPECT_EQ(Vok::Draw2D::m_pImpl->clipW, 640);
        EXPECT_EQ(Vok::Draw2D::m_pImpl->clipH, 480);
        return any;
    };
    EXPECT_FALSE(drawn());

    // What is expected after one Proc: the state, the frame count, and whether the Draw that
    // follows shows anything.
    struct Step {
        Vok::IconState state;
        int count;
        bool drawn;
    };
    icon.Open();
    // 30 pixels a frame against the width of 100: shown on the fifth Proc.
    const Step opening[] = {{Vok::ICON_STATE_OPEN, 1, true}, {Vok::ICON_STATE_OPEN, 2, true},
                            {Vok::ICON_STATE_OPEN, 3, true}, {Vok::ICON_STATE_OPEN, 4, true},
                            {Vok::ICON_STATE_SHOW, 5, true}, {Vok::ICON_STATE_SHOW, 6, true}};
    // Proc runs before each draw, so the first drawn frame already has count 1. Four steps cover 4
    // * 30 = 120, past the width of 100, but the state changes only on the Proc after that. The
    // count keeps running in SHOW.
    for (const auto& s : opening) {
        icon.Proc();
        EXPECT_EQ(icon.GetState(), s.state) << "count " << s.count;
        EXPECT_EQ(icon.GetFrameCount(), s.count);
        EXPECT_EQ(drawn(), s.drawn) << "count " << s.count;
    }
    icon.Close();
    // Closing counts from 1 again. CLOSED keeps the count at 4 for one last drawn frame, then HIDE
    // resets it to 0 and further calls change nothing.
    const Step closing[] = {{Vok::ICON_STATE_CLOSE, 1, true},  {Vok::ICON_STATE_CLOSE, 2, true},
                            {Vok::ICON_STATE_CLOSE, 3, true},  {Vok::ICON_STATE_CLOSE, 4, true},
                            {Vok::ICON_STATE_CLOSED, 4, true},  // drawn once more while closed
                            {Vok::ICON_STATE_HIDE, 0, false},  {Vok::ICON_STATE_HIDE, 0, false}};
    for (const auto& s : closing) {
        icon.Proc();
        EXPECT_EQ(icon.GetState(), s.state) << "count " << s.count;
        EXPECT_EQ(icon.GetFrameCount(), s.count);
        EXPECT_EQ(drawn(), s.drawn) << "count " << s.count;
    }
}

TEST(Icon, StartsHiddenAndKeepsItsTitleShort) {
    Icon icon;
    EXPECT_EQ(icon.GetState(), Vok::ICON_STATE_HIDE);
    EXPECT_EQ(icon.GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(icon.GetTitle()[0], L'\0');
    // A title that is too long is cut to its first 63 characters and not rejected.
    icon.SetTitle(std::wstring(100, L'x'));
    EXPECT_EQ(std::wstring(icon.GetTitle()), std::wstring(63, L'x'));
    // A 400-wide panel is shown on its 15th Proc.
    icon.SetW(400);
    icon.Open();
    // 14 * 30 = 420 is the first step to pass 400, and SHOW again follows one Proc later. No GL
    // context is needed, as Proc draws nothing.
    for (int i = 0; i < 14; ++i) icon.Proc();
    EXPECT_EQ(icon.GetState(), Vok::ICON_STATE_OPEN);
    icon.Proc();
    EXPECT_EQ(icon.GetState(), Vok::ICON_STATE_SHOW);
}

TEST(IconDeathTest, NegativeSizesAreReported) {
    Icon icon;
    // The expected text holds the qualified function name and the failed condition, so renaming
    // either changes the result. The condition w>=0 accepts a width of 0.
    EXPECT_FATAL(icon.SetW(-1), "Func=Vok::Icon::SetW\nmes=w>=0");
    EXPECT_FATAL(icon.SetH(-1), "Func=Vok::Icon::SetH\nmes=h>=0");
}

}  // namespace
