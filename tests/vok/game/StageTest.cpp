// A stage driven frame by frame on a real GL context with injected keys: the camera on the
// leader, free walk against walls, the choice handled with the arrows and Z, events chained with
// goto, and the stage's lifetime.
#include "vok/game/Stage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "StageTestSupport.h"
#include "vok/game/Camera2D.h"
#include "vok/game/Caption.h"
#include "vok/game/Character.h"
#include "vok/game/Event.h"
#include "vok/game/Field.h"
#include "vok/game/MessageWindow.h"
#include "vok/game/Party.h"
#include "vok/game/SmallHeadSystem.h"

namespace {

using StageTest::CellColor;
using StageTest::StageWorld;
using TestSupport::DrawWorld;
using Vok::BUTTON_DOWN;
using Vok::BUTTON_LEFT;
using Vok::BUTTON_RIGHT;
using Vok::BUTTON_UP;
using Vok::BUTTON_Z;

// The world statements every test script starts with: a camera of 640 x 480, the field "f" and
// the leader "hero" (index 1) at the tile.
std::string World(int tileX, int tileY, const std::string& more = "") {
    return "camera(\nindex=0\nsx=0\nsy=0\nsw=640\nsh=480\n)\n"
           "field(\nload=\"data\\f.txt\"\n)\n"
           "actor(\nindex=1\nfieldTextureName=\"hero.png\"\nfieldX=" +
           std::to_string(tileX) + "\nfieldY=" + std::to_string(tileY) + "\nfieldDirection=\"south\"\n)\n" + more;
}

class StageRun : public StageWorld {
protected:
    Vok::Character* Leader() { return stage->GetParty()->GetPartyMember(0); }
    // The leader's tile from its top-left corner.
    std::pair<int, int> LeaderTile() {
        const auto& info = Leader()->GetAnimation()->GetDrawInfo();
        return {static_cast<int>(info.x) / 32, static_cast<int>(info.y) / 32};
    }
    // The bounding box of the sheet's pixels on the screen.
    DrawWorld::Box SpriteBox(const std::vector<uint32_t>& px) {
        return DrawWorld::BoundsOf(px, StageTest::IsSheetPixel);
    }
};

TEST_F(StageRun, TheCameraCentresTheLeaderAndStopsAtTheFieldEdges) {
    WriteField("f", StageTest::OpenField(50, 30));
    struct Case {
        int tileX, tileY;
        int cameraX, cameraY;  // left top of the view in field pixels
    } const cases[] = {
        {25, 15, 25 * 32 + 16 - 320, 15 * 32 + 16 - 240},  // the middle: the leader centred
        {2, 15, 0, 15 * 32 + 16 - 240},                    // near the left edge: x held at 0
        {49, 29, 1600 - 640, 960 - 480},                   // the far corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tileX) + "," + std::to_string(c.tileY));
        WriteScript("walk", World(c.tileX, c.tileY));
        Start("walk");
        Frame();
        EXPECT_EQ(stage->GetCamera()->GetX(), c.cameraX);
        EXPECT_EQ(stage->GetCamera()->GetY(), c.cameraY);
        // The sprite is drawn where the camera puts it: at the centre for the middle case.
        const DrawWorld::Box box = SpriteBox(Draw());
        EXPECT_EQ(box, (DrawWorld::Box{c.tileX * 32 - c.cameraX, c.tileY * 32 - c.cameraY, 32, 32}));
    }
    // A field narrower than the view shows its top-left corner.
    WriteField("f", StageTest::OpenField(10, 5));
    WriteScript("walk", World(8, 3));
    Start("walk");
    Frame();
    EXPECT_EQ(stage->GetCamera()->GetX(), 0);
    EXPECT_EQ(stage->GetCamera()->GetY(), 0);
}

TEST_F(StageRun, FreeWalkStartsWhenTheScriptEndsAndWallsStopTheLeaderWithoutTurningIt) {
    // A wall east of the leader's start tile (5, 5).
    std::vector<std::string> rows = StageTest::OpenField(12, 10);
    rows[5][6] = '#';
    WriteField("f", rows);
    WriteScript("walk", World(5, 5, "wait(\nafterFrame=20\n)\n"));
    Start("walk");
    Frame();
    ASSERT_EQ(stage->GetState(), Vok::Stage::STAGE_STATE_EVENT);

    // While the script waits the arrows do nothing.
    Frames(10, {BUTTON_LEFT});
    Frames(1);
    EXPECT_EQ(LeaderTile(), std::make_pair(5, 5));
    ASSERT_TRUE(RunUntil([&] { return stage->GetState() == Vok::Stage::STAGE_STATE_FREE; }, 40));

    // Right runs into the wall: no step, no turn (still facing south, row 2 of the sheet).
    Frames(20, {BUTTON_RIGHT});
    Frames(20);
    EXPECT_EQ(LeaderTile(), std::make_pair(5, 5));
    EXPECT_EQ(Leader()->GetDirection(), Vok::CHARACTER_DIRECTION_SOUTH);
    const DrawWorld::Box box = SpriteBox(Draw());
    EXPECT_EQ(StageTest::RowOf(DrawWorld::At(Draw(), box.x + 16, box.y + 16)), Vok::CHARACTER_DIRECTION_SOUTH);

    // A short press of Left walks one tile west in 16 frames, facing west.
    Frame({BUTTON_LEFT});
    Frames(20);
    EXPECT_EQ(LeaderTile(), std::make_pair(4, 5));
    EXPECT_EQ(Leader()->GetDirection(), Vok::CHARACTER_DIRECTION_WEST);
    // Holding Down walks tile after tile; Up and Down held together: down wins (right, left,
    // down, up is the order).
    Frames(33, {BUTTON_DOWN, BUTTON_UP});
    Frames(20);
    EXPECT_EQ(LeaderTile(), std::make_pair(4, 8));
    // Outside the field every cell is a wall.
    Frames(100, {BUTTON_LEFT});
    Frames(20);
    EXPECT_EQ(LeaderTile(), std::make_pair(0, 8));
}

TEST_F(StageRun, ThePartyFollowsItsLeader) {
    WriteField("f", StageTest::OpenField(12, 10));
    WriteScript("walk", World(5, 5, "actor(\nindex=2\nfieldTextureName=\"friend.png\"\nfieldX=4\nfieldY=5\n)\n"));
    Start("walk");
    Frame();
    ASSERT_EQ(stage->GetParty()->GetMemberNum(), 2);
    Frame({BUTTON_DOWN});
    Frames(20);
    const auto& follower = stage->GetParty()->GetPartyMember(1)->GetAnimation()->GetDrawInfo();
    EXPECT_EQ(LeaderTile(), std::make_pair(5, 6));
    EXPECT_EQ(std::make_pair(static_cast<int>(follower.x) / 32, static_cast<int>(follower.y) / 32),
              std::make_pair(5, 5));
}

// Two choices and a message that waits for the decision; each branch leaves its own text.
const char* const CHOICE =
    "window(\nrow=3\ncolumn=10\n)\n"
    "select(\nclear=1\nadd=\"1,first\"\nadd=\"0,second\"\n)\n"
    "message(\naw=\"which\"\n)\n"
    "if(\nparam1=select\nparam2=\"second\"\noperator=\"equ\"\n)\n"
    "{\nindex(\n)\nmessage(\n=\"two\"\n)\n}\n"
    "else(\n)\n"
    "{\nindex(\n)\nmessage(\n=\"one\"\n)\n}\n";

TEST_F(StageRun, DownThenZChoosesTheSecondAnswerWithTheCursorSoundThenTheDecisionSound) {
    WriteField("f", StageTest::OpenField(20, 15));
    WriteScript("choice", World(5, 5, CHOICE));
    Start("choice");
    Vok::SmallHeadSystem& shs = Vok::SmallHeadSystem::Get();
    Vok::MessageWindow* wnd = stage->GetMessageWindow();
    ASSERT_TRUE(RunUntil([&] { return wnd->GetState() == Vok::MESSAGE_WINDOW_STATE_WAIT; }));
    Frame();
    EXPECT_TRUE(shs.IsSelectActive());
    EXPECT_EQ(shs.GetSelectName(), L"first");
    EXPECT_EQ(wnd->GetSelectString(), L"◇firs…");

    // Z before anything else would decide at once; first one short press of Down.
    Silence();
    Frame({BUTTON_DOWN});
    EXPECT_TRUE(audio.IsPlaying(7));
    EXPECT_FALSE(audio.IsPlaying(5));
    EXPECT_EQ(shs.GetSelectName(), L"second");
    EXPECT_EQ(wnd->GetSelectString(), L"◇seco…");
    Frames(3);
    EXPECT_EQ(shs.GetSelectName(), L"second");  // released: no further step

    Silence();
    Frame({BUTTON_Z});
    EXPECT_TRUE(audio.IsPlaying(5));
    EXPECT_FALSE(audio.IsPlaying(7));
    EXPECT_EQ(stage->GetVariable(L"select"), L"second");
    EXPECT_EQ(wnd->GetState(), Vok::MESSAGE_WINDOW_STATE_DECIDE);
    ASSERT_TRUE(RunUntil([&] { return stage->GetState() == Vok::Stage::STAGE_STATE_FREE; }));
    EXPECT_EQ(wnd->GetMessage(), L"two");
}

TEST_F(StageRun, TheChoiceCursorStepsOnPushAndOnRepeatTicks) {
    WriteField("f", StageTest::OpenField(20, 15));
    WriteScript("choice", World(5, 5,
                                "window(\nrow=3\ncolumn=10\n)\n"
                                "select(\nadd=\"2,a\"\nadd=\"1,b\"\nadd=\"0,c\"\n)\nmessage(\naw=\"which\"\n)\n"));
    Start("choice");
    Vok::SmallHeadSystem& shs = Vok::SmallHeadSystem::Get();
    ASSERT_TRUE(RunUntil([&] { return shs.IsSelectActive(); }));
    // Held: the push, then every 4th frame of the hold.
    std::wstring seen;
    for (int i = 0; i < 9; ++i) {
        Frame({BUTTON_DOWN});
        seen += shs.GetSelectName();
    }
    EXPECT_EQ(seen, L"bbbbcccca");
    Frame();
    Frame({BUTTON_UP});
    EXPECT_EQ(shs.GetSelectName(), L"c");
}

TEST_F(StageRun, ZWithoutAnActiveListPlaysTheDecisionSoundAndChangesNothing) {
    WriteField("f", StageTest::OpenField(20, 15));
    WriteScript("choice", World(5, 5, "window(\nrow=3\ncolumn=10\n)\nmessage(\naw=\"a long text to type\"\n)\n"));
    Start("choice");
    Frames(3);
    ASSERT_EQ(stage->GetMessageWindow()->GetState(), Vok::MESSAGE_WINDOW_STATE_DISP);
    Silence();
    Frame({BUTTON_Z});
    EXPECT_TRUE(audio.IsPlaying(5));
    EXPECT_EQ(stage->GetWorldEvent()->m_Data.waitState, 1);
    EXPECT_EQ(stage->GetMessageWindow()->GetState(), Vok::MESSAGE_WINDOW_STATE_DISP);
}

TEST_F(StageRun, AnInputHoldOutsideAMessageIsDecidedWithZ) {
    // No message: the window stays hidden; the hold is decided from the list all the same.
    WriteField("f", StageTest::OpenField(20, 15));
    WriteScript("hold",
                World(5, 5, "select(\nadd=\"0,only\"\n)\ninput(\n=true\n)\ncaption(\nname=\"top\"\ntext=\"x\"\n)\n"));
    Start("hold");
    Frames(5);
    EXPECT_EQ(stage->GetState(), Vok::Stage::STAGE_STATE_EVENT);
    EXPECT_EQ(stage->GetWorldEvent()->m_Data.waitState, 1);
    Frame({BUTTON_Z});
    EXPECT_EQ(stage->GetVariable(L"select"), L"only");
    EXPECT_EQ(stage->GetMessageWindow()->GetState(), Vok::MESSAGE_WINDOW_STATE_HIDE);
    EXPECT_TRUE(RunUntil([&] { return stage->GetState() == Vok::Stage::STAGE_STATE_FREE; }, 10));
}

TEST_F(StageRun, AGotoToAnotherEventRunsItToItsEnd) {
    WriteField("f", StageTest::OpenField(40, 30));
    WriteField("g", StageTest::OpenField(20, 20));
    WriteScript("first", World(5, 5, "wait(\nafterFrame=3\n)\ngoto(\nevent=\"second\"\n)\nmessage(\n=\"never\"\n)\n"));
    WriteScript("second",
                "field(\nload=\"data\\g.txt\"\n)\n"
                "wait(\nafterFrame=5\n)\n"
                "actor(\nindex=1\nfieldTextureName=\"friend.png\"\nfieldX=12\nfieldY=12\n)\n"
                "window(\nrow=3\ncolumn=10\n)\n"
                "message(\ndw=\"there\"\n)\n"
                "caption(\nname=\"bottom\"\ntext=\"end\"\nstate=\"open\"\n)\n");
    Start("first");
    ASSERT_TRUE(RunUntil([&] { return stage->GetState() == Vok::Stage::STAGE_STATE_FREE; }, 300));
    // The second event ran to its end: its field, its actor leading the party, its text.
    EXPECT_EQ(stage->GetField()->m_FieldData.width, 20);
    EXPECT_EQ(stage->GetParty()->GetMemberNum(), 1);
    EXPECT_EQ(stage->GetActors().size(), 2u);
    EXPECT_EQ(Leader(), stage->GetActors()[1]);
    EXPECT_EQ(stage->GetMessageWindow()->GetMessage(), L"there");
    // The camera follows the new leader on the new field (640 pixels wide: x stays 0).
    EXPECT_EQ(stage->GetCamera()->GetX(), 0);
    EXPECT_EQ(stage->GetCamera()->GetY(), 12 * 32 + 16 - 240);
    // The arrows walk the new leader.
    Frame({BUTTON_UP});
    Frames(20);
    EXPECT_EQ(LeaderTile(), std::make_pair(12, 11));
}

TEST_F(StageRun, TheFrameVariableLagsOneFrameBehindTheCounter) {
    WriteField("f", StageTest::OpenField(20, 15));
    WriteScript("frames", World(5, 5));
    Start("frames");
    EXPECT_EQ(stage->GetVariable(L"frame"), L"0");
    EXPECT_EQ(stage->GetVariable(L"select"), L"");
    Vok::Stage::m_pCallbackTarget = stage.get();
    Frames(3);
    EXPECT_EQ(stage->GetVariable(L"frame"), L"3");
    EXPECT_EQ(Vok::Stage::Callback_GetValue(L"frame"), L"3");
    EXPECT_EQ(Vok::Stage::Callback_GetValue(L"nothing"), L"");
    Vok::Stage::Callback_SetValue(L"x", L"7");
    EXPECT_EQ(stage->GetVariable(L"x"), L"7");
}

TEST_F(StageRun, DeletingTheStageClearsTheHandlersPointerAndTheChoiceList) {
    WriteField("f", StageTest::OpenField(20, 15));
    WriteScript("walk", World(5, 5));
    Start("walk");
    Frame();
    EXPECT_EQ(Vok::Stage::m_pCallbackTarget, stage.get());
    stage.reset();
    EXPECT_EQ(Vok::Stage::m_pCallbackTarget, nullptr);
    EXPECT_EQ(Vok::SmallHeadSystem::g_pInstance, nullptr);
    // A new stage after a restart runs as the first did.
    Start("walk");
    Frame();
    EXPECT_EQ(Vok::Stage::m_pCallbackTarget, stage.get());
    EXPECT_EQ(stage->GetState(), Vok::Stage::STAGE_STATE_FREE);
}

TEST_F(StageRun, DrawingOrderPutsTheFadeOverEverything) {
    WriteField("f", StageTest::OpenField(20, 15));
    WriteScript("fade", World(5, 5, "stage(\nstate=\"open\"\n)\n"));
    Start("fade");
    Frames(125);
    const std::vector<uint32_t> px = Draw();
    EXPECT_EQ(SpriteBox(px), DrawWorld::Box{});
    EXPECT_EQ(DrawWorld::At(px, 5 * 32 + 16, 5 * 32 + 16), 0xFF000000u);
}

TEST_F(StageRun, ALeaderWithoutCameraOrFieldEndsInTheFatalReportButNoLeaderIsNoFault) {
    WriteField("f", StageTest::OpenField(20, 15));
    // An actor but no camera: the first camera step stops the program.
    WriteScript("bare", "actor(\nfieldTextureName=\"hero.png\"\n)\n");
    Start("bare");
    EXPECT_FATAL(Frame(), "Func=Vok::Stage::CalcCamera\nmes=m_pCamera && m_pField && m_pParty\n");
    // Nobody on the field: the camera step waits for a leader, the script still runs to its end.
    WriteScript("empty", "caption(\nname=\"top\"\ntext=\"x\"\n)\n");
    Start("empty");
    Frames(3);
    EXPECT_EQ(stage->GetState(), Vok::Stage::STAGE_STATE_FREE);
    Frames(3, {BUTTON_RIGHT});
    EXPECT_EQ(stage->GetVariable(L"frame"), std::to_wstring(Vok::GameData::Get()->m_FrameCount));
}

// The sample game as shipped, played through on a stage: its first event to the choice, the
// second answer, the forest, the camp and the free walk at the end.
TEST_F(StageRun, TheSampleGamePlaysThroughItsThreeEvents) {
    // The data set beside the test's own files (the folder "image" holds both).
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(HOROMEKI_DATASET_DIR, ec)) {
        const fs::path here = world.dir.Path() / e.path().filename();
        if (!fs::is_directory(here)) {
            fs::create_symlink(e.path(), here, ec);
            continue;
        }
        for (const auto& f : fs::directory_iterator(e.path(), ec))
            fs::create_symlink(f.path(), here / f.path().filename(), ec);
    }
    Start("opening");
    Vok::SmallHeadSystem& shs = Vok::SmallHeadSystem::Get();
    Vok::MessageWindow* wnd = stage->GetMessageWindow();
    ASSERT_TRUE(RunUntil([&] { return shs.IsSelectActive() && shs.GetShData().size() == 2; }, 3000));
    EXPECT_EQ(stage->GetParty()->GetMemberNum(), 2);
    EXPECT_EQ(wnd->GetActorInfo().index, 2);
    // The window and the speaker's portrait box at its left stand inside the screen.
    EXPECT_GE(wnd->GetIcon()->GetX() - wnd->GetActorInfo().mesWindowPartsCoord[2], 0);
    EXPECT_LE(wnd->GetIcon()->GetX() + wnd->GetIcon()->GetW(), 640);
    Frame({BUTTON_DOWN});
    EXPECT_EQ(shs.GetSelectName(), L"川へ");
    Frame();
    Frame({BUTTON_Z});
    EXPECT_EQ(stage->GetVariable(L"select"), L"川へ");
    // The second branch: the frog speaks.
    ASSERT_TRUE(RunUntil([&] { return wnd->GetActorInfo().index == 4; }, 100));
    EXPECT_NE(wnd->GetMessage().find(L"ケロケロ"), std::wstring::npos);
    // Its words wait for Z.
    ASSERT_TRUE(RunUntil([&] { return shs.IsSelectActive(); }, 1000));
    Frames(100);
    EXPECT_EQ(wnd->GetActorInfo().index, 4);
    Frame({BUTTON_Z});

    // The forest: a camera pan while nobody stands there yet, then three in the party.
    ASSERT_TRUE(RunUntil([&] { return stage->GetField()->m_FieldData.name == L"forest"; }, 2000));
    EXPECT_EQ(stage->GetParty()->GetMemberNum(), 0);
    Frames(60);
    EXPECT_GT(stage->GetCamera()->GetX(), 0);
    ASSERT_TRUE(RunUntil([&] { return stage->GetParty()->GetMemberNum() == 3; }, 400));
    EXPECT_EQ(stage->GetCamera()->GetX(), 19 * 32 + 16 - 320);

    // The camp: two lines that wait for Z, then the free walk.
    ASSERT_TRUE(RunUntil([&] { return stage->GetField()->m_FieldData.name == L"camp"; }, 2000));
    for (int line = 0; line < 2; ++line) {
        ASSERT_TRUE(RunUntil([&] { return shs.IsSelectActive(); }, 1000)) << line;
        Frame({BUTTON_Z});
        Frame();
    }
    ASSERT_TRUE(RunUntil([&] { return stage->GetState() == Vok::Stage::STAGE_STATE_FREE; }, 100));
    EXPECT_EQ(stage->GetCaption(1)->GetText(), L"おしまい　やじるしキーで　あるけます");
    // The game draws no field: where the player walks, the field fills the view and every tile
    // in it is ground, so only the screen's edges stop the party.
    const Vok::Field* camp = stage->GetField();
    EXPECT_EQ(camp->m_FieldData.width * 32, 640);
    EXPECT_EQ(camp->m_FieldData.height * 32, 480);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x) EXPECT_NE(camp->GetHitData(x, y), 0) << x << "," << y;
    Frame({BUTTON_DOWN});
    Frames(20);
    EXPECT_EQ(LeaderTile(), std::make_pair(7, 7));
    // The followers step after the leader.
    const auto& second = stage->GetParty()->GetPartyMember(1)->GetAnimation()->GetDrawInfo();
    EXPECT_EQ(std::make_pair(static_cast<int>(second.x) / 32, static_cast<int>(second.y) / 32), std::make_pair(7, 6));
}

}  // namespace
