// The choice list: how added entries merge, the cursor arithmetic, selection and names, and
// the rows drawn on a real GL context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DrawWorld.h"
#include "vok/game/SmallHeadSystem.h"

namespace {

using TestSupport::DrawWorld;
using Vok::CursorStep;
using Vok::ScrollCursor;
using Vok::ShData;
using Vok::SmallHeadSystem;

// The list singleton for one test.
struct ListFixture : ::testing::Test {
    // The list lives in one process-wide instance, so creating and destroying it around each test
    // keeps entries, cursor and the active flag from leaking into the next one. Destroying it also
    // leaves none behind for the test that expects Get to report a missing instance.
    void SetUp() override { SmallHeadSystem::Create(); }
    void TearDown() override { SmallHeadSystem::Destroy(); }
    SmallHeadSystem& List() { return SmallHeadSystem::Get(); }
    // "B2 A1 D1": the names with their levels, in list order.
    std::string Contents() {
        // Each wide character is narrowed by a plain cast, so this reads correctly for ASCII names
        // alone. An empty list gives an empty string, without a leading or trailing space.
        std::string s;
        for (const ShData& e : List().GetShData()) {
            if (!s.empty()) s += ' ';
            for (const wchar_t* p = e.name; *p; ++p) s += static_cast<char>(*p);
            s += std::to_string(e.level);
        }
        return s;
    }
};

// The input order is kept, because the merge depends on it. The level is passed on unchecked,
// which lets a test build an entry that AddShData must refuse.
std::vector<ShData> Entries(std::initializer_list<std::pair<int, const wchar_t*>> list) {
    std::vector<ShData> v;
    for (auto [level, name] : list) v.emplace_back(level, name);
    return v;
}

using Calls = std::vector<std::vector<ShData>>;

// The list holds three entries, highest level first. Adding F1 to B2 A1 D1 puts F ahead of A, as
// the newer entry of level 1, and pushes D out. Adding G0 instead finds three higher entries and
// is dropped. With A2 B2 C2 in place, X1 and Y0 are dropped without using up the limit of three
// insertions, so Z2 still gets in and evicts C.
TEST_F(ListFixture, AddShDataMergesByNameLevelAndAge) {
    struct Case {
        const char* what;
        // The outer vector is a series of AddShData calls. The grouping matters: entries of one
        // call stay in input order within a level, while those of a later call go ahead of older
        // ones.
        Calls calls;
        const char* expected;
    };
    const Case table[] = {
        {"levels first, one call in input order", {Entries({{1, L"A"}, {2, L"B"}, {1, L"D"}})}, "B2 A1 D1"},
        {"a full list gives its last entry to an equal level",
         {Entries({{1, L"A"}, {2, L"B"}, {1, L"D"}}), Entries({{1, L"F"}})},
         "B2 F1 A1"},
        {"and keeps it against a lower level",
         {Entries({{1, L"A"}, {2, L"B"}, {1, L"D"}}), Entries({{0, L"G"}})},
         "B2 A1 D1"},
        {"a name added again replaces its entry, newer first in its level",
         {Entries({{1, L"A"}, {2, L"B"}, {1, L"D"}}), Entries({{2, L"A"}})},
         "A2 B2 D1"},
        {"a later call comes first within a level", {Entries({{1, L"A"}}), Entries({{1, L"B"}})}, "B1 A1"},
        {"at most three inserted per call", {Entries({{0, L"A"}, {0, L"B"}, {0, L"C"}, {0, L"D"}})}, "A0 B0 C0"},
        {"dropped entries do not count toward the three",
         {Entries({{2, L"A"}, {2, L"B"}, {2, L"C"}}), Entries({{1, L"X"}, {0, L"Y"}, {2, L"Z"}})},
         "Z2 A2 B2"},
        {"a higher level evicts the lowest",
         {Entries({{0, L"A"}, {0, L"B"}, {0, L"C"}}), Entries({{2, L"D"}})},
         "D2 A0 B0"},
        {"the same name twice in one call", {Entries({{1, L"A"}, {1, L"A"}})}, "A1"},
        {"nothing added", {Entries({})}, ""},
    };
    for (const auto& k : table) {
        // The fixture's list lasts for the whole table, so leftovers of the previous case would
        // merge into this one.
        List().Clear();
        for (const auto& call : k.calls) List().AddShData(call);
        EXPECT_EQ(Contents(), k.expected) << k.what;
        const ScrollCursor* sc = List().GetScroll();
        EXPECT_EQ(sc->count, static_cast<int>(List().GetShData().size())) << k.what;
        // With the whole list visible the cursor wraps inside the window and the top stays at 0.
        EXPECT_EQ(sc->visible, sc->count) << k.what;
    }
}

// Two modes are covered. When count exceeds visible, the cursor first moves inside the window and
// the rest of the step scrolls the top round the ring: step +4 from cursor 0 uses 2 for the cursor
// and 2 for the top. When everything fits, the cursor alone wraps: 2 + 2 = 4, and 4 mod 3 is row
// 1. The step is first limited to count - 1 either way.
TEST(CursorStep, ClampsWrapsAndScrolls) {
    struct Case {
        ScrollCursor before;  // top, cursor, count, visible
        int step;
        int top, cursor;
        bool moved;
    };
    const Case table[] = {
        // The window scrolls round the ring.
        {{0, 0, 5, 3}, -1, 4, 0, true},
        {{0, 2, 5, 3}, +1, 1, 2, true},
        {{0, 0, 5, 3}, +7, 2, 2, true},  // the step is taken as 4
        {{0, 2, 5, 3}, -9, 3, 0, true},  // -4: top 0 + (2 - 4) = -2, then 5 - 2
        {{1, 0, 5, 3}, -4, 2, 0, true},  // top -3 becomes 5 - (3 mod 5)
        {{4, 2, 5, 3}, +1, 0, 2, true},  // top 5 wraps to 0
        {{0, 1, 5, 3}, +1, 0, 2, true},
        // The whole list fits: the cursor wraps inside the window.
        {{0, 2, 3, 3}, +1, 0, 0, true},
        {{0, 0, 3, 3}, -1, 0, 2, true},
        {{0, 2, 3, 3}, +2, 0, 1, true},
        {{0, 0, 3, 3}, -2, 0, 1, true},
        {{0, 0, 1, 1}, +1, 0, 0, false},  // the step is clamped to 0
        {{0, 0, 1, 1}, -1, 0, 0, false},
        // Nothing to move over.
        {{0, 0, 0, 0}, +1, 0, 0, false},
        {{0, 0, 3, 0}, +1, 0, 0, false},
        {{0, 0, -1, 3}, -1, 0, 0, false},
    };
    for (const auto& k : table) {
        // CursorStep changes its argument in place, so it gets a copy and the starting values
        // remain for the failure text and the last two checks.
        ScrollCursor sc = k.before;
        const bool moved = CursorStep(sc, k.step);
        const std::string what = "top " + std::to_string(k.before.top) + " cursor " + std::to_string(k.before.cursor) +
                                 " count " + std::to_string(k.before.count) + " visible " +
                                 std::to_string(k.before.visible) + " step " + std::to_string(k.step);
        EXPECT_EQ(sc.top, k.top) << what;
        EXPECT_EQ(sc.cursor, k.cursor) << what;
        EXPECT_EQ(moved, k.moved) << what;
        // A step may change top and cursor but must leave the size of the list and of the window
        // alone.
        EXPECT_EQ(sc.count, k.before.count) << what;
        EXPECT_EQ(sc.visible, k.before.visible) << what;
    }
}

TEST_F(ListFixture, SelectionMovesOnlyWhileActive) {
    EXPECT_FALSE(List().IsSelectActive());
    EXPECT_EQ(List().GetSelectName(), L"");
    // The list order is B2 A1 D1, so cursor 0 stands on B, not on A, which was given first.
    List().AddShData(Entries({{1, L"A"}, {2, L"B"}, {1, L"D"}}));
    // Three entries would leave room to move, so it is the inactive state that makes both calls
    // return false and leave the cursor alone.
    EXPECT_FALSE(List().NextSelectShData());
    EXPECT_FALSE(List().PrevSelectShData());
    EXPECT_EQ(List().GetScroll()->cursor, 0);
    EXPECT_EQ(List().GetSelectName(), L"B");

    List().SetSelectActive(true);
    EXPECT_TRUE(List().NextSelectShData());
    EXPECT_TRUE(List().NextSelectShData());
    EXPECT_EQ(List().GetSelectName(), L"D");
    EXPECT_TRUE(List().NextSelectShData());  // row 2 to row 0
    EXPECT_EQ(List().GetScroll()->cursor, 0);
    EXPECT_TRUE(List().PrevSelectShData());
    EXPECT_EQ(List().GetSelectName(), L"D");

    // The cursor beyond the entries gives no name.
    List().GetScroll()->cursor = 3;
    // GetScroll hands out the live cursor for writing, so the name lookup has to check the range
    // itself. Rows 0 to 2 are filled here.
    EXPECT_EQ(List().GetSelectName(), L"");

    // The cursor still stands at 3 from the step above, so this shows that Clear resets it along
    // with the entries.
    List().Clear();
    EXPECT_TRUE(List().GetShData().empty());
    EXPECT_EQ(List().GetScroll()->cursor, 0);
    EXPECT_EQ(List().GetScroll()->count, 0);
    // With one entry the step is limited to 0, so the move reports false whether or not selection
    // is still active.
    List().AddShData(Entries({{0, L"only"}}));
    EXPECT_FALSE(List().NextSelectShData());
    EXPECT_EQ(List().GetSelectName(), L"only");
}

// Fourteen letters and a two-unit character make 16 units. Cutting at 15 would leave half of the
// pair, so the name ends after the letters. With thirteen letters the pair just fits and the y
// after it is lost.
TEST(ShData, NamesAreCutToFifteenUnits) {
    struct Case {
        std::wstring given, kept;
    };
    const std::wstring fifteen = L"abcdefghijklmno";
    const Case table[] = {
        {L"", L""},
        {fifteen, fifteen},
        {fifteen + L"p", fifteen},
        {std::wstring(40, L'あ'), std::wstring(15, L'あ')},
        // A character beyond U+FFFF takes two units and is never split.
        {std::wstring(14, L'x') + L"\U0001F600", std::wstring(14, L'x')},
        {std::wstring(13, L'x') + L"\U0001F600y", std::wstring(13, L'x') + L"\U0001F600"},
    };
    for (const auto& k : table) {
        ShData e(1, k.given);
        EXPECT_EQ(e.GetName(), k.kept);
        // The terminator is there even when all fifteen units are used. Contents relies on it to
        // find the end of a name.
        EXPECT_EQ(e.name[ShData::NAME_SIZE - 1], L'\0');
    }
}

TEST_F(ListFixture, LevelsOutsideZeroToTwoAreRefusedWhenAdded) {
    List().AddShData(Entries({{2, L"keep"}}));
    for (int level : {3, -1, 100}) {
        EXPECT_FATAL(List().AddShData(Entries({{1, L"A"}, {level, L"bad"}})),
                     "Func=Vok::SmallHeadSystem::AddShData\nmes=e.level>=0 && e.level<=ShData::LEVEL_MAX");
    }
    // Neither the bad entry nor the valid A listed before it in the same call shows up afterwards.
    EXPECT_EQ(Contents(), "keep2");
}

// This uses no fixture on purpose, since the fixture would create the instance.
TEST(SmallHeadSystemDeathTest, GetWithoutTheInstanceIsReported) {
    EXPECT_FATAL(SmallHeadSystem::Get(), "Func=Vok::SmallHeadSystem::Get\nmes=g_pInstance");
}

TEST_F(ListFixture, DrawsRowsInLevelColoursAndTheCursorOutline) {
    TestSupport::DrawWorld world;
    REQUIRE_GL(world.gl);
    // An opaque grey that no row, outline or text uses, so every pixel that differs from it was
    // drawn by the list.
    constexpr uint32_t BACK = 0xFF202020u;
    List().AddShData(Entries({{1, L"A"}, {2, L"B"}, {0, L"D"}}));
    auto px = world.Frame([&] { List().Draw(); }, BACK);
    const uint32_t levelColour[3] = {0xFFCC3300u, 0xFFCC9900u, 0xFF009900u};  // rows B2, A1, D0
    for (int i = 0; i < 3; ++i) {
        // Rows start at y 60 and follow 15 pixels apart. Seven pixels down is well inside a row,
        // where x 505 hits the level colour and x 600 the white part.
        const int y = 60 + 15 * i;
        EXPECT_EQ(DrawWorld::At(px, 505, y + 7), levelColour[i]) << "row " << i;
        EXPECT_EQ(DrawWorld::At(px, 600, y + 7), 0xFFFFFFFFu) << "row " << i;
        // Inactive: the cursor row (0) has no outline, the others one in brown.
        EXPECT_EQ(DrawWorld::At(px, 560, y - 1), i == 0 ? BACK : 0xFF554433u) << "row " << i;
    }
    // The drawn area starts at y 60, not 59, because row 0 has the inactive cursor and so no
    // outline above it.
    EXPECT_EQ(DrawWorld::BoundsOf(px, [&](uint32_t p) { return p != BACK; }), (DrawWorld::Box{500, 60, 120, 106 - 60}));
    // The names in black, 14 pixels into the row.
    EXPECT_EQ(DrawWorld::BoundsOf(px, [](uint32_t p) { return p == 0xFF000000u; }).x, 514);

    List().SetSelectActive(true);
    // The cursor moves from row 0 to row 1, so the outlines of both rows must change in the next
    // frame.
    List().NextSelectShData();
    px = world.Frame([&] { List().Draw(); }, BACK);
    // A 2-pixel green outline round row 1: (500, 73), 120 by 18.
    for (auto [x, y] : {std::pair{560, 73}, {560, 74}, {500, 80}, {619, 80}, {560, 90}, {560, 89}})
        EXPECT_EQ(DrawWorld::At(px, x, y), 0xFF66CC00u) << x << "," << y;
    EXPECT_EQ(DrawWorld::At(px, 560, 59), 0xFF554433u);  // row 0 has its outline now
}

}  // namespace
