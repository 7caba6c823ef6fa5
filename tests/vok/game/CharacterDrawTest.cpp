// Walking characters and a party drawn on a real GL context and read back.
#include <gtest/gtest.h>

#include <memory>

#include "support/DrawWorld.h"
#include "vok/game/Character.h"
#include "vok/game/Party.h"

namespace {

using TestSupport::DrawWorld;
using Vok::Character;
using Vok::Party;

constexpr uint32_t BLACK = 0xFF000000u;

// A sheet whose cells are solid colours: red tells the member, green the column, blue the row.
void MakeSheet(DrawWorld& world, int slot, int member) {
    // The texture is 4 by 4 cells of 32 pixels. Member 0, column 2, row 1 gives red 0x40, green
    // 0xB0 and blue 0x70. The largest values, 0xC0 for red with three members and 0xF0 for green
    // and blue, still fit in a byte, so no channel spills into its neighbour.
    world.MakeTexture(slot, 128, 128, [member](int x, int y) {
        const uint32_t col = static_cast<uint32_t>(x / 32), row = static_cast<uint32_t>(y / 32);
        return 0xFF000000u | (0x40u * (member + 1)) << 16 | (0x30u + 0x40u * col) << 8 | (0x30u + 0x40u * row);
    });
}

// The place where one member shows on the screen and the sheet cell it was drawn from; col and row
// stay -1 when no pixel of that member is visible.
struct Seen {
    DrawWorld::Box box;
    int col = -1, row = -1;
};

// Picks out one member by its exact red value, so several members can be told apart in one frame.
// The cell is then read back from the pixel in the middle of the box by undoing the colour formula
// of MakeSheet: green 0xB0 gives (0xB0 - 0x30) / 0x40 = column 2.
Seen Find(const std::vector<uint32_t>& px, int member) {
    Seen s;
    const uint32_t red = 0x40u * (member + 1);
    s.box = DrawWorld::BoundsOf(px, [red](uint32_t p) { return p != BLACK && ((p >> 16) & 0xFF) == red; });
    if (s.box.w > 0) {
        const uint32_t p = DrawWorld::At(px, s.box.x + s.box.w / 2, s.box.y + s.box.h / 2);
        s.col = static_cast<int>((((p >> 8) & 0xFF) - 0x30) / 0x40);
        s.row = static_cast<int>(((p & 0xFF) - 0x30) / 0x40);
    }
    return s;
}

TEST(CharacterDraw, HoldingADirectionWalksOneTilePer16FramesThroughTheWalkingCells) {
    DrawWorld world;
    REQUIRE_GL(world.gl);
    MakeSheet(world, 91, 0);
    Character hal(1, 91);
    hal.GetAnimation()->SetPos({64, 96});
    Party party;
    party.AddMember(&hal);

    // The direction is held for 16 frames, as the free walk tries a step every frame.
    std::vector<int> cols;
    for (int frame = 1; frame <= 20; ++frame) {
        // Only the call in frame 1 starts a step; the repeated ones arrive while it is still
        // running and must not disturb it.
        if (frame <= 16) party.Move(2);
        party.Proc();
        const auto px = world.Frame([&] { party.Draw(); });
        const Seen s = Find(px, 0);
        // Two pixels a frame make 32 after 16 frames. Proc runs before the drawing, so frame 1
        // already shows the character at y = 98.
        const int moved = std::min(frame, 16) * 2;
        EXPECT_EQ(s.box, (DrawWorld::Box{64, 96 + moved, 32, 32})) << "frame " << frame;
        EXPECT_EQ(s.row, 2) << "frame " << frame;
        cols.push_back(s.col);
    }
    // Columns 1, 2 and 3 last five frames each, which covers frames 1 to 15; frames 16 to 20 show
    // column 0.
    std::vector<int> expected;
    for (int col : {1, 2, 3}) expected.insert(expected.end(), 5, col);
    expected.insert(expected.end(), 5, 0);  // standing from the 16th frame on
    EXPECT_EQ(cols, expected);
}

TEST(CharacterDraw, MagentaOfTheSheetIsTransparent) {
    DrawWorld world;
    REQUIRE_GL(world.gl);
    // The first 8 columns and rows of every cell are magenta, so a 24 by 24 white square remains,
    // 8 pixels in from the cell's corner. Drawn at (10, 10), it must start at (18, 18).
    world.MakeTexture(91, 128, 128,
                      [](int x, int y) { return (x % 32 < 8 || y % 32 < 8) ? 0xFFFF00FFu : 0xFFFFFFFFu; });
    Character ch(1, 91);
    ch.GetAnimation()->SetPos({10, 10});
    ch.Proc();
    const auto px = world.Frame([&] { ch.Draw(); });
    EXPECT_EQ(DrawWorld::BoundsOf(px, [](uint32_t p) { return p != BLACK; }), (DrawWorld::Box{18, 18, 24, 24}));
}

TEST(PartyDraw, ALineOfThreeTurnsACornerOneTileAtATime) {
    DrawWorld world;
    REQUIRE_GL(world.gl);
    std::vector<std::unique_ptr<Character>> members;
    Party party;
    const int startX[] = {5, 4, 3};
    for (int m = 0; m < 3; ++m) {
        MakeSheet(world, 91 + m, m);
        // The party is handed plain pointers, so each character has its own allocation and keeps
        // its address while the vector grows.
        members.push_back(std::make_unique<Character>(m + 1, 91 + m));
        members.back()->GetAnimation()->SetPos({startX[m] * 32, 5 * 32});
        party.AddMember(members.back().get());
    }
    struct Tile {
        int x, y;
    };
    // East, then south three times: each member follows the tile the one ahead stood on.
    const int steps[] = {0, 2, 2, 2};
    const Tile after[][3] = {
        {{6, 5}, {5, 5}, {4, 5}},
        {{6, 6}, {6, 5}, {5, 5}},
        {{6, 7}, {6, 6}, {6, 5}},
        {{6, 8}, {6, 7}, {6, 6}},
    };
    // Sheet rows match directions, 0 for east and 2 for south. The turn south moves back through
    // the line by one member a step, because a follower first has to reach the corner tile.
    const int rows[][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {2, 2, 2}};
    for (int s = 0; s < 4; ++s) {
        party.Move(steps[s]);
        // Sixteen updates finish the step; a Move made earlier would find the leader still walking
        // and be refused.
        for (int f = 0; f < 16; ++f) party.Proc();
        const auto px = world.Frame([&] { party.Draw(); });
        for (int m = 0; m < 3; ++m) {
            const Seen seen = Find(px, m);
            EXPECT_EQ(seen.box, (DrawWorld::Box{after[s][m].x * 32, after[s][m].y * 32, 32, 32}))
                << "step " << s + 1 << " member " << m;
            EXPECT_EQ(seen.row, rows[s][m]) << "step " << s + 1 << " member " << m;
            EXPECT_EQ(seen.col, 0) << "standing after the step";
        }
    }
}

TEST(PartyDraw, TheLeaderIsDrawnOverItsFollowers) {
    DrawWorld world;
    REQUIRE_GL(world.gl);
    MakeSheet(world, 91, 0);
    MakeSheet(world, 92, 1);
    Character leader(1, 91), follower(2, 92);
    leader.GetAnimation()->SetPos({64, 64});
    // Both stand on the same tile and the sheets have no transparent pixels, so whichever is drawn
    // last hides the other completely and the follower's box must come back empty.
    follower.GetAnimation()->SetPos({64, 64});
    Party party;
    party.AddMember(&leader);
    party.AddMember(&follower);
    party.Proc();
    const auto px = world.Frame([&] { party.Draw(); });
    EXPECT_EQ(Find(px, 0).box, (DrawWorld::Box{64, 64, 32, 32}));
    EXPECT_EQ(Find(px, 1).box, DrawWorld::Box{});
}

}  // namespace
