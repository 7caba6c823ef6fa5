/*
 * Checks walking and following by numbers alone, reading position and sheet cell from each
 * character's draw info without drawing. A move is started first and then advanced by Proc, 2
 * pixels a call, so a tile of 32 pixels takes 16 calls; until it ends, further moves are refused.
 * The party tests place characters on tiles, order steps for the leader and compare where everyone
 * ends up. The last tests cover how the party's slots are filled, counted and guarded.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/TestSupport.h"
#include "vok/game/Character.h"
#include "vok/game/Party.h"

namespace {

using Vok::Character;
using Vok::Party;

// A column and row of the sheet, comparable and printable so that a failed check on a list of
// cells shows readable values.
struct Cell {
    int col, row;
    bool operator==(const Cell&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Cell& c) { return os << "(" << c.col << "," << c.row << ")"; }

// Turns the source rectangle into a cell by dividing by the cell size. The division drops
// remainders, so this does not notice a rectangle lying off the 32-pixel grid; it checks only the
// rectangle's size.
Cell SheetCell(const Character& ch) {
    const auto& d = ch.GetAnimation()->GetDrawInfo();
    EXPECT_EQ(d.srcW, 32);
    EXPECT_EQ(d.srcH, 32);
    return {d.srcX / 32, d.srcY / 32};
}

Vok::Point Pos(const Character& ch) {
    const auto& d = ch.GetAnimation()->GetDrawInfo();
    return {d.x, d.y};
}

void PlaceOnTile(Character& ch, int tx, int ty) { ch.GetAnimation()->SetPos({tx * 32, ty * 32}); }

TEST(Character, StartsStandingEastOnACellOfTheSheet) {
    Character ch(3, 93);
    EXPECT_EQ(ch.GetIndex(), 3);
    EXPECT_EQ(ch.GetDirection(), 0);
    EXPECT_EQ(ch.GetMoveFrame(), 0);
    const auto& d = ch.GetAnimation()->GetDrawInfo();
    EXPECT_EQ(d.texIdx, 93);
    EXPECT_EQ(d.w, 32);
    EXPECT_EQ(d.h, 32);
    ASSERT_EQ(d.pattern.size(), 4u);
    ASSERT_EQ(d.srcRectList.size(), 16u);
    // Each direction has a pattern of four consecutive cells, numbered row by row: direction 2
    // starts at 2 * 4 = 8. Cell 6 is therefore column 2 of row 1, at (64, 32).
    EXPECT_EQ(d.pattern[2], (std::vector<int32_t>{8, 9, 10, 11}));
    EXPECT_EQ(d.srcRectList[6].x, 64);
    EXPECT_EQ(d.srcRectList[6].y, 32);
    ch.Proc();
    EXPECT_EQ(SheetCell(ch), (Cell{0, 0}));
    ch.Proc();
    ch.Proc();
    EXPECT_EQ(ch.GetAnimation()->m_arrGene[0].m_arrImagePlugin.size(), 0u);  // the standing frame is set
    EXPECT_EQ(ch.GetCenter(), (Vok::Point{16, 16}));
}

TEST(Character, OneTileIn16FramesThroughTheWalkingCellsEndingStanding) {
    for (int dir = 0; dir < 4; ++dir) {
        Character ch(1, 91);
        PlaceOnTile(ch, 5, 5);
        ASSERT_TRUE(ch.MoveDirection(dir));
        // A different direction is asked for on purpose: were it accepted, or only turned toward,
        // the cells and the final position below would come out wrong.
        EXPECT_FALSE(ch.MoveDirection((dir + 1) % 4));  // refused while moving, no turn
        std::vector<Cell> cells;
        for (int f = 0; f < 16; ++f) {
            ch.Proc();
            cells.push_back(SheetCell(ch));
        }
        std::vector<Cell> expected;
        // Fifteen frames walk through columns 1 to 3, and the 16th, which completes the tile,
        // already shows the standing cell.
        for (int col : {1, 2, 3}) expected.insert(expected.end(), 5, Cell{col, dir});
        expected.push_back({0, dir});
        EXPECT_EQ(cells, expected) << "direction " << dir;
        // Indexed by direction: east, west, south, north, with y growing downwards.
        const int dx[] = {32, -32, 0, 0}, dy[] = {0, 0, 32, -32};
        EXPECT_EQ(Pos(ch), (Vok::Point{160 + dx[dir], 160 + dy[dir]}));
        EXPECT_EQ(ch.GetDirection(), dir);
        EXPECT_EQ(ch.GetMoveFrame(), 0);
        for (int f = 0; f < 5; ++f) ch.Proc();
        EXPECT_EQ(Pos(ch), (Vok::Point{160 + dx[dir], 160 + dy[dir]}));
        EXPECT_EQ(SheetCell(ch), (Cell{0, dir}));
    }
}

struct MoveByCase {
    const char* name;
    int dx, dy;
    int frames;  // frames until standing
    int endX, endY;
    int direction;
};

TEST(Character, MoveByWalksOneAxisAndAlwaysReachesItsTarget) {
    // The frame count is half the distance rounded up: 33 pixels take 16 frames of 2 and a last
    // one of 1, hence 17. As soon as dx is not 0 the dy is ignored, so (-3, 5) ends at (-3, 0)
    // after 2 frames.
    const MoveByCase cases[] = {
        {"64 down", 0, 64, 32, 0, 64, 2},
        {"one tile up", 0, -32, 16, 0, -32, 3},
        {"x wins over y", 64, 32, 32, 64, 0, 0},
        {"left", -96, 0, 48, -96, 0, 1},
        // A distance of one pixel, or an odd one, still ends, on its target.
        {"one pixel", 1, 0, 1, 1, 0, 0},
        {"odd, up", 0, -33, 17, 0, -33, 3},
        {"three left", -3, 5, 2, -3, 0, 1},
    };
    for (const auto& c : cases) {
        Character ch(1, 91);
        ASSERT_TRUE(ch.MoveBy(c.dx, c.dy)) << c.name;
        EXPECT_EQ(ch.GetMoveFrame(), c.frames) << c.name;
        EXPECT_EQ(ch.GetDirection(), c.direction) << c.name;
        for (int f = 0; f < c.frames; ++f) {
            // A new move is tried before every frame, the last one included, so a move must stay
            // locked until its final pixel.
            EXPECT_FALSE(ch.MoveBy(32, 0)) << c.name;
            ch.Proc();
        }
        EXPECT_EQ(ch.GetMoveFrame(), 0) << c.name;
        EXPECT_EQ(Pos(ch), (Vok::Point{c.endX, c.endY})) << c.name;
        // More updates than any of these walks' animation phases last, to show that nothing left
        // over keeps moving the character or changing its cell.
        for (int f = 0; f < 40; ++f) ch.Proc();
        EXPECT_EQ(Pos(ch), (Vok::Point{c.endX, c.endY})) << c.name << ": no drift";
        EXPECT_TRUE(ch.GetAnimation()->m_arrGene[0].m_arrImagePlugin.empty()) << c.name;
        EXPECT_EQ(SheetCell(ch), (Cell{0, c.direction})) << c.name;
    }
}

TEST(Character, MoveToTheSamePlaceWalksOnceInPlace) {
    Character ch(1, 91);
    PlaceOnTile(ch, 2, 3);
    ch.SetDirection(2);
    ASSERT_TRUE(ch.MoveTo(64, 96));
    EXPECT_EQ(ch.GetMoveFrame(), 0);
    std::vector<int> cols;
    for (int f = 0; f < 17; ++f) {
        ch.Proc();
        cols.push_back(SheetCell(ch).col);
    }
    // No move runs, so nothing brings back the standing frame: the walk stops on its last frame.
    std::vector<int> expected;
    // Three columns of five frames fill 15 of the 17 updates; the remaining two repeat column 3.
    for (int col : {1, 2, 3}) expected.insert(expected.end(), 5, col);
    expected.insert(expected.end(), 2, 3);
    EXPECT_EQ(cols, expected);
    EXPECT_EQ(SheetCell(ch).row, 2);
    EXPECT_EQ(Pos(ch), (Vok::Point{64, 96}));
    EXPECT_EQ(ch.GetCenter(), (Vok::Point{80, 112}));

    // The target differs on both axes, 64 across and 32 down. Only the horizontal part is walked,
    // in 32 frames, so y stays at 96. It also shows that a walk in place does not block the next
    // move.
    ASSERT_TRUE(ch.MoveTo(64 + 64, 96 + 32));
    for (int f = 0; f < 32; ++f) ch.Proc();
    EXPECT_EQ(Pos(ch), (Vok::Point{128, 96}));
}

TEST(CharacterDeathTest, UnknownDirectionIsReported) {
    Character ch(1, 91);
    EXPECT_FATAL(ch.MoveDirection(4), "Func=Vok::Character::MoveDirection\nmes=0");
}

// A party on tiles: each member placed, one step, then the frames of the step.
struct Tile {
    int x, y;
    bool operator==(const Tile&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Tile& t) { return os << "(" << t.x << "," << t.y << ")"; }

// Owns a row of characters and the party that points at them, the first tile being the leader's.
// All of them use the same sheet slot, since only positions and directions matter here.
class PartyOnTiles {
public:
    // Every character is allocated separately because the party keeps the pointer, which must stay
    // valid while the vector grows.
    explicit PartyOnTiles(const std::vector<Tile>& tiles) {
        for (const auto& t : tiles) {
            m_chars.push_back(std::make_unique<Character>(static_cast<int>(m_chars.size()) + 1, 91));
            PlaceOnTile(*m_chars.back(), t.x, t.y);
            m_party.AddMember(m_chars.back().get());
        }
    }
    // Starts one step and runs it to its end, so that every member stands on a tile again before
    // the next call.
    void Step(int direction) {
        m_party.Move(direction);
        for (int f = 0; f < 16; ++f) m_party.Proc();
    }
    // Checks that each position is a whole multiple of 32 before dividing; otherwise a member
    // stopped between tiles would pass as standing on one.
    std::vector<Tile> Tiles() const {
        std::vector<Tile> out;
        for (const auto& c : m_chars) {
            const Vok::Point p = Pos(*c);
            EXPECT_EQ(p.x % 32, 0);
            EXPECT_EQ(p.y % 32, 0);
            out.push_back({p.x / 32, p.y / 32});
        }
        return out;
    }
    Party m_party;
    std::vector<std::unique_ptr<Character>> m_chars;
};

struct PartyCase {
    const char* name;
    std::vector<Tile> start;
    std::vector<int> steps;
    std::vector<Tile> end;
};

TEST(Party, FollowersStepTowardWhereTheMemberAheadStood) {
    // A follower heads for the tile the member ahead held before the step, one axis at a time.
    // From (4, 6) toward (5, 5) it goes across first and ends at (5, 6). On the leader's own tile
    // the distance is 0, so it stays for one step and follows from the second. When the leader
    // walks back into the line, the two swap tiles.
    const PartyCase cases[] = {
        {"alone", {{5, 5}}, {0}, {{6, 5}}},
        {"a line east", {{5, 5}, {4, 5}, {3, 5}}, {0}, {{6, 5}, {5, 5}, {4, 5}}},
        {"diagonal: horizontal first", {{5, 5}, {4, 6}}, {3}, {{5, 4}, {5, 6}}},
        {"same tile waits one step", {{5, 5}, {5, 5}}, {2}, {{5, 6}, {5, 5}}},
        {"then follows one behind", {{5, 5}, {5, 5}}, {2, 2}, {{5, 7}, {5, 6}}},
        {"a line of three turns a corner", {{5, 5}, {4, 5}, {3, 5}}, {0, 2, 2, 2}, {{6, 8}, {6, 7}, {6, 6}}},
        {"walking back into the line", {{5, 5}, {4, 5}}, {1}, {{4, 5}, {5, 5}}},
    };
    for (const auto& c : cases) {
        PartyOnTiles p(c.start);
        for (int d : c.steps) p.Step(d);
        EXPECT_EQ(p.Tiles(), c.end) << c.name;
    }
}

TEST(Party, TheCornerIsTurnedOneTileAtATime) {
    PartyOnTiles p({{5, 5}, {4, 5}, {3, 5}});
    p.Step(2);
    EXPECT_EQ(p.Tiles(), (std::vector<Tile>{{5, 6}, {5, 5}, {4, 5}}));
    // The second member went from (4, 5) to (5, 5), so it still faces east although the leader
    // already walks south; it turns in the next step, and the third member one step after that.
    EXPECT_EQ(p.m_chars[1]->GetDirection(), 0);
    p.Step(2);
    EXPECT_EQ(p.Tiles(), (std::vector<Tile>{{5, 7}, {5, 6}, {5, 5}}));
    EXPECT_EQ(p.m_chars[1]->GetDirection(), 2);
    EXPECT_EQ(p.m_chars[2]->GetDirection(), 0);
    p.Step(2);
    EXPECT_EQ(p.Tiles(), (std::vector<Tile>{{5, 8}, {5, 7}, {5, 6}}));
    EXPECT_EQ(p.m_chars[2]->GetDirection(), 2);
}

TEST(Party, StepsOnlyWhenTheLeaderTakesThem) {
    PartyOnTiles p({{5, 5}, {4, 5}});
    p.m_party.Move(0);
    p.m_party.Proc();
    p.m_party.Move(2);  // the leader is still walking: nobody turns
    // One update ran before the refused order, so 15 more complete the 16 of the first step.
    for (int f = 0; f < 15; ++f) p.m_party.Proc();
    EXPECT_EQ(p.Tiles(), (std::vector<Tile>{{6, 5}, {5, 5}}));
    EXPECT_EQ(p.m_chars[0]->GetDirection(), 0);
}

TEST(Party, SlotsFillInOrderAndCountToTheFirstEmpty) {
    Character a(1, 91), b(2, 92), c(3, 93);
    Party party;
    EXPECT_EQ(party.GetMemberNum(), 0);
    EXPECT_EQ(party.GetPartyMember(0), nullptr);
    party.AddMember(&a);
    party.AddMember(&b);
    EXPECT_EQ(party.GetMemberNum(), 2);
    EXPECT_EQ(party.GetPartyMember(1), &b);
    // Emptying the first slot leaves b in the second, yet the count is 0 because counting stops at
    // the first gap. The next AddMember fills that gap instead of appending.
    party.m_aPartyMember[0] = nullptr;
    EXPECT_EQ(party.GetMemberNum(), 0);
    party.AddMember(&c);
    EXPECT_EQ(party.GetPartyMember(0), &c);
    party.Clear();
    party.AddMember(&b);
    EXPECT_EQ(party.GetPartyMember(0), &b);
    EXPECT_EQ(party.GetMemberNum(), 1);
}

TEST(PartyDeathTest, RefusesNullAFourthMemberAndSlotsBeyondThree) {
    Character a(1, 91);
    Party party;
    EXPECT_FATAL(party.AddMember(nullptr), "Func=Vok::Party::AddMember\nmes=pRefData");
    // The same character may be added repeatedly; only null and a full party are refused, so one
    // object is enough to fill all three slots.
    party.AddMember(&a);
    party.AddMember(&a);
    party.AddMember(&a);
    EXPECT_FATAL(party.AddMember(&a), "Func=Vok::Party::AddMember\nmes=i!=m_aPartyMember.GetSize\\(\\)");
    // An index past the last slot is fatal, unlike an empty slot within range, which gives null.
    EXPECT_FATAL(party.GetPartyMember(3), "Func=Vok::Party::GetPartyMember\nmes=m_aPartyMember.GetSize\\(\\)>lineIdx");
}

}  // namespace
