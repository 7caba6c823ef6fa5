// The stage's fifteen script commands called as the event calls them: one table of cases per
// command with its keys, failure values, order of application and fatal reports.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "StageTestSupport.h"
#include "vok/game/Camera2D.h"
#include "vok/game/Caption.h"
#include "vok/game/Character.h"
#include "vok/game/Event.h"
#include "vok/game/Field.h"
#include "vok/game/MessageWindow.h"
#include "vok/game/Party.h"
#include "vok/game/SmallHeadSystem.h"
#include "vok/game/Stage.h"
#include "vok/game/StageEffect.h"
#include "vok/system/TextureManager.h"

namespace {

using Vok::Stage;
using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;

// One statement: the handler and its pairs in order.
struct Statement {
    // The handlers are static functions without a stage argument. They reach the stage through
    // Stage::m_pCallbackTarget, which must be set before a statement runs.
    Vok::EventFunc func;
    // A vector and not a map, because the order of the pairs and repeated keys are part of what is
    // tested, such as two loads in one statement.
    Pairs pairs;
};

struct Case {
    const char* name;
    // At least one statement is needed. Those before the last prepare the stage, and the last one
    // is the one that may end in a report.
    std::vector<Statement> statements;
    std::function<void(Stage&)> check;  // after the statements (not for a fatal case)
    // Matched as a regular expression, so parentheses in it have to be escaped. When it is set,
    // check is left as nullptr and is not called.
    const char* fatal = nullptr;        // the report the last statement ends in
};

// Splits the pairs into the two parallel lists that a handler takes. They have equal length by
// construction, so the check for lists that disagree has to be tested without this helper.
void Exec(const Statement& s) {
    std::vector<std::wstring> names, values;
    for (const auto& [k, v] : s.pairs) {
        names.push_back(k);
        values.push_back(v);
    }
    s.func(names, values);
}

class StageCommand : public StageTest::StageWorld {
protected:
    void SetUp() override {
        StageWorld::SetUp();
        // A skip in the base SetUp returns from that function alone. Without this line the rest
        // would go on in a world that was not fully set up.
        if (IsSkipped()) return;
        // The files shared by the cases are written once per test, while the stage that loads them
        // is made anew for each case.
        WriteField("f", StageTest::OpenField(20, 15));
        WriteScript("empty", "");
        // Four images cover the largest number an actor may ask for. A statement gives the stem
        // "face" and a count, and the number is added to form the file name.
        for (const char* face : {"face_00", "face_01", "face_02", "face_03"})
            TestSupport::WriteFile(world.dir.Path() / "image" / (std::string(face) + ".png"),
                                   TestSupport::EncodePng(std::vector<uint32_t>(16, 0xFF808080u), 4, 4));
        // 44100 samples at a rate of 44100 make one second, long enough for a sound that was just
        // started to be still playing when the check looks.
        TestSupport::WriteFile(world.dir.Path() / "sound" / "tone.wav",
                               SoundMaker::Wave16(std::vector<int16_t>(44100, 500), 1, 44100));
    }
    // Each case on a fresh stage with an (empty) event loaded, as while its script runs.
    void RunCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Start("empty");
            // Both targets are static pointers and have to be set after Start, which provides the
            // stage of this case. A handler would otherwise work on an earlier one.
            Stage::m_pCallbackTarget = stage.get();
            // The message and input cases read the wait state from this stage's world event, so
            // the callbacks must point at the same object.
            Vok::Event::m_pCallbackTarget = stage->GetWorldEvent();
            // The subtraction is unsigned, so an empty statement list would wrap to a huge number
            // and the loop below would run past the end.
            const size_t last = c.statements.size() - 1;
            // The preparing statements run outside EXPECT_FATAL, so a report from one of them
            // cannot pass for the expected one.
            for (size_t i = 0; i < last; ++i) Exec(c.statements[i]);
            if (c.fatal) {
                EXPECT_FATAL(Exec(c.statements[last]), c.fatal);
            } else {
                Exec(c.statements[last]);
                // The check runs while the callback target is still set, so it may execute further
                // statements itself, as the sound case with stop does.
                c.check(*stage);
            }
            // The pointer is static and would otherwise go on pointing at the event of a case that
            // is over.
            Vok::Event::m_pCallbackTarget = nullptr;
        }
    }
};

// The handlers by name.
constexpr Vok::EventFunc INDEX = &Stage::CallbackEvent_Index;
constexpr Vok::EventFunc INPUT = &Stage::CallbackEvent_Input;
constexpr Vok::EventFunc CAMERA = &Stage::CallbackEvent_Camera;
constexpr Vok::EventFunc SOUND = &Stage::CallbackEvent_Sound;
constexpr Vok::EventFunc CAPTION = &Stage::CallbackEvent_Caption;
constexpr Vok::EventFunc ACTOR = &Stage::CallbackEvent_Actor;
constexpr Vok::EventFunc FIELD = &Stage::CallbackEvent_Field;
constexpr Vok::EventFunc MAKE_EVENT_INDEX = &Stage::CallbackEvent_MakeEvent_Index;
constexpr Vok::EventFunc WINDOW = &Stage::CallbackEvent_Window;
constexpr Vok::EventFunc MESSAGE = &Stage::CallbackEvent_Message;
constexpr Vok::EventFunc REFRESH = &Stage::CallbackEvent_Refresh;
constexpr Vok::EventFunc SCROLL = &Stage::CallbackEvent_Scroll;
constexpr Vok::EventFunc ACTION = &Stage::CallbackEvent_Action;
constexpr Vok::EventFunc SELECT = &Stage::CallbackEvent_Select;
constexpr Vok::EventFunc STAGE = &Stage::CallbackEvent_Stage;

// The index key is what makes the camera. The other camera keys need one to exist, so the cases
// put this statement first.
const Statement MAKE_CAMERA = {CAMERA, {{L"index", L"0"}}};
// Actor 1 at tile (5, 5) facing south.
const Statement HERO = {ACTOR,
                        {{L"index", L"1"},
                         {L"fieldTextureName", L"hero.png"},
                         {L"fieldX", L"5"},
                         {L"fieldY", L"5"},
                         {L"fieldDirection", L"south"}}};

// Builds the report of a failed check in a stage handler. The expression "0" is what a handler
// reports for a key or word it does not accept. The closing newline makes the match cover the
// whole expression and not just its beginning.
const char* Fatal(const char* handler, const char* expression) {
    // Case holds a bare pointer to the text, so the string has to outlive this call. The static
    // vector keeps it until the program ends.
    static std::vector<std::string> keep;
    keep.push_back(std::string("Func=Vok::Stage::") + handler + "\nmes=" + expression + "\n");
    return keep.back().c_str();
}

// One call per command proves two things. Two names against one value must trip the length check,
// and since the report carries the handler's own name, a command bound to the wrong handler would
// fail the match too. The commands that otherwise do nothing make the same check.
TEST_F(StageCommand, EveryCommandChecksThatItsListsAgreeAndIsBoundUnderItsName) {
    const std::pair<const wchar_t*, const char*> commands[] = {
        {L"index", "CallbackEvent_Index"},     {L"input", "CallbackEvent_Input"},
        {L"camera", "CallbackEvent_Camera"},   {L"sound", "CallbackEvent_Sound"},
        {L"caption", "CallbackEvent_Caption"}, {L"actor", "CallbackEvent_Actor"},
        {L"field", "CallbackEvent_Field"},     {L"makeeventindex", "CallbackEvent_MakeEvent_Index"},
        {L"window", "CallbackEvent_Window"},   {L"message", "CallbackEvent_Message"},
        {L"refresh", "CallbackEvent_Refresh"}, {L"scroll", "CallbackEvent_Scroll"},
        {L"action", "CallbackEvent_Action"},   {L"select", "CallbackEvent_Select"},
        {L"stage", "CallbackEvent_Stage"},
    };
    Start("empty");
    Stage::m_pCallbackTarget = stage.get();
    for (const auto& [name, handler] : commands) {
        SCOPED_TRACE(handler);
        // The call goes through the event's lookup by name, which the other tests bypass by
        // calling the handlers directly.
        EXPECT_FATAL(stage->GetWorldEvent()->CallEventFunc(name, {L"a", L"b"}, {L"1"}),
                     Fatal(handler, "arrName.size\\(\\)==arrValue.size\\(\\)"));
    }
}

// Covers the creation of the camera, its position and view, its moves and the play flag. Apart
// from the index key, a statement needs an existing camera: px alone reports the null pointer.
// Values out of range and unknown words are reported by the handler instead of being stored.
TEST_F(StageCommand, Camera) {
    RunCases({
        {"a first statement of px alone",
         {{CAMERA, {{L"px", L"10"}}}},
         nullptr,
         Fatal("CallbackEvent_Camera", "m_pCallbackTarget->m_pCamera")},
        {"index, then px 10 in one statement",
         {{CAMERA, {{L"index", L"0"}, {L"px", L"10"}}}},
         [](Stage& s) {
             // An assertion and not an expectation, because the lines below dereference the
             // camera.
             ASSERT_NE(s.GetCamera(), nullptr);
             EXPECT_EQ(s.GetCamera()->GetX(), 10);
             // The keys that the statement leaves out keep the values of a new camera: no offset,
             // no view size, not playing and no moves.
             EXPECT_EQ(s.GetCamera()->GetY(), 0);
             EXPECT_EQ(s.GetCamera()->GetViewWidth(), 0);
             EXPECT_FALSE(s.GetCamera()->IsPlay());
             EXPECT_TRUE(s.GetCamera()->GetMoves().empty());
         }},
        {"a second index changes nothing, sx only the view x",
         {{CAMERA, {{L"index", L"0"}, {L"py", L"3"}, {L"sw", L"640"}, {L"sh", L"480"}, {L"sy", L"2"}}},
          {CAMERA, {{L"index", L"9"}, {L"sx", L"5"}}}},
         [](Stage& s) {
             // The value 3 comes from the first statement. Had the second index made a new camera,
             // this would be 0 again.
             EXPECT_EQ(s.GetCamera()->GetY(), 3);
             EXPECT_EQ(s.GetCamera()->GetViewX(), 5);
             // The second statement gives sx alone, so sy and the view size must survive from the
             // first.
             EXPECT_EQ(s.GetCamera()->GetViewY(), 2);
             EXPECT_EQ(s.GetCamera()->GetViewWidth(), 640);
             EXPECT_EQ(s.GetCamera()->GetViewHeight(), 480);
         }},
        {"a number that is none reads -1",
         {MAKE_CAMERA, {CAMERA, {{L"px", L"left"}}}},
         [](Stage& s) { EXPECT_EQ(s.GetCamera()->GetX(), -1); }},
        {"mf 30 replaces the moves by one starting at 0 from (0, 0); mf 0 keeps them",
         {MAKE_CAMERA,
          {CAMERA, {{L"mx", L"10"}, {L"mf", L"20"}}},
          {CAMERA, {{L"mx", L"5"}, {L"my", L"7"}, {L"me", L"12"}, {L"mf", L"30"}}},
          {CAMERA, {{L"mx", L"9"}, {L"mf", L"0"}}}},
         [](Stage& s) {
             // Three statements carry an mf, yet one move is left: mf 30 threw out the move of 20
             // frames, and mf 0 added nothing and removed nothing, so its mx 9 is lost.
             ASSERT_EQ(s.GetCamera()->GetMoves().size(), 1u);
             const Vok::CameraMove& m = s.GetCamera()->GetMoves()[0];
             EXPECT_EQ(m.startFrame, 0u);
             // The move starts from the camera's own position, which no px or py has changed. The
             // 10 pixels of the replaced move leave no trace.
             EXPECT_EQ(m.startX, 0);
             EXPECT_EQ(m.startY, 0);
             EXPECT_EQ(m.frames, 30u);
             // The result is 5 and not 15, so the mx 10 of the earlier statement is not added in.
             EXPECT_EQ(m.dx, 5);  // mx and my start at 0 in every statement
             EXPECT_EQ(m.dy, 7);
             // The highest kind that is accepted. One more is refused, as a later case shows.
             EXPECT_EQ(m.easeType, 12);
         }},
        {"mc empties the moves at once",
         {MAKE_CAMERA, {CAMERA, {{L"mx", L"10"}, {L"mf", L"20"}}}, {CAMERA, {{L"mc", L"1"}}}},
         [](Stage& s) { EXPECT_TRUE(s.GetCamera()->GetMoves().empty()); }},
        {"state play sets the play flag",
         {MAKE_CAMERA, {CAMERA, {{L"state", L"play"}}}},
         [](Stage& s) { EXPECT_TRUE(s.GetCamera()->IsPlay()); }},
        {"a state other than play",
         {MAKE_CAMERA, {CAMERA, {{L"state", L"stop"}}}},
         nullptr,
         Fatal("CallbackEvent_Camera", "0")},
        // The easing has the kinds 0 to 12: 13 is refused here, not when the camera plays it.
        {"easing kind 13", {MAKE_CAMERA, {CAMERA, {{L"me", L"13"}}}}, nullptr, "mes=value<=sentryEnum\n"},
        {"easing kind -1", {MAKE_CAMERA, {CAMERA, {{L"me", L"-1"}}}}, nullptr, "mes=value>=startEnum\n"},
        {"an unknown key", {MAKE_CAMERA, {CAMERA, {{L"pz", L"1"}}}}, nullptr, Fatal("CallbackEvent_Camera", "0")},
        // The field takes the camera of the moment it is loaded.
        {"field before camera: the field holds no camera",
         {{FIELD, {{L"load", L"data\\f.txt"}}}, MAKE_CAMERA},
         [](Stage& s) { EXPECT_EQ(s.GetFieldCamera2D(), nullptr); }},
        {"camera before field: the field holds the camera",
         {MAKE_CAMERA, {FIELD, {{L"load", L"data\\f.txt"}}}},
         [](Stage& s) { EXPECT_EQ(s.GetFieldCamera2D(), s.GetCamera()); }},
    });
}

TEST_F(StageCommand, FieldAndTheNoOpCommands) {
    // A size unlike the 20 by 15 of the other field, so that the check can tell which of the two
    // loads remained.
    WriteField("g", StageTest::OpenField(7, 3));
    RunCases({
        {"load twice in one statement: the second field remains",
         {{FIELD, {{L"load", L"data\\f.txt"}, {L"load", L"data\\g.txt"}}}},
         [](Stage& s) {
             // Pairs apply in the order given, so the later load replaces the field of the earlier
             // one.
             EXPECT_EQ(s.GetField()->m_FieldData.width, 7);
             EXPECT_EQ(s.GetField()->m_FieldData.height, 3);
         }},
        {"a key other than load", {{FIELD, {{L"path", L"data\\f.txt"}}}}, nullptr, Fatal("CallbackEvent_Field", "0")},
        {"index, makeeventindex, refresh and scroll take any keys and change nothing",
         {{INDEX, {{L"zz", L"1"}, {L"", L"true"}}},
          {MAKE_EVENT_INDEX, {{L"index", L"1"}}},
          {REFRESH, {{L"", L"true"}, {L"x", L"y"}}},
          {SCROLL, {{L"", L"false"}}}},
         [](Stage& s) {
             // An index key makes a camera only in the camera command. Here two of the statements
             // use it or a similar name, and the stage stays without camera, field and actors.
             EXPECT_EQ(s.GetCamera(), nullptr);
             EXPECT_EQ(s.GetField(), nullptr);
             EXPECT_TRUE(s.GetActorData().empty());
         }},
    });
}

// Each actor statement adds a record. A sprite name also makes a character on the field and adds
// it to the party, which takes three. The fourth sprite is therefore reported by the party and not
// by the handler. Indices may repeat: the party cases use index 1 three times.
TEST_F(StageCommand, Actor) {
    using Vok::TextureManager;
    RunCases({
        {"a start tile, a direction, a sprite in slot 90 + index, the party's leader",
         {HERO},
         [](Stage& s) {
             // The size is asserted because the next line takes the first element.
             ASSERT_EQ(s.GetActors().size(), 1u);
             Vok::Character* c = s.GetActors()[0];
             EXPECT_EQ(c->GetIndex(), 1);
             EXPECT_EQ(c->GetDirection(), Vok::CHARACTER_DIRECTION_SOUTH);
             // Tile 5 times 32 pixels a tile gives 160. The same holds for y.
             EXPECT_EQ(c->GetAnimation()->GetDrawInfo().x, 160);
             EXPECT_EQ(c->GetAnimation()->GetDrawInfo().y, 160);
             // Slot 90 plus index 1. The next line checks that a texture was really loaded there,
             // since the number alone would not show it.
             EXPECT_EQ(c->GetAnimation()->GetDrawInfo().texIdx, 91);
             EXPECT_NE(TextureManager::Get().GetTexture(91), nullptr);
             // The first actor with a sprite takes place 0 of the party.
             EXPECT_EQ(s.GetParty()->GetPartyMember(0), c);
         }},
        {"three window-image pieces leave the coordinates 0; five take the first four",
         {{ACTOR, {{L"index", L"3"}, {L"mesWindowPartsCoord", L"1,2,3"}}},
          {ACTOR, {{L"index", L"4"}, {L"mesWindowPartsCoord", L"1,2,3,4,5"}}}},
         [](Stage& s) {
             // Records are counted here and not characters, since neither statement names a
             // sprite.
             ASSERT_EQ(s.GetActorData().size(), 2u);
             const int32_t* a = s.GetActorData()[0].mesWindowPartsCoord;
             const int32_t* b = s.GetActorData()[1].mesWindowPartsCoord;
             // With fewer than four pieces none is taken over, not even the three that were given.
             EXPECT_EQ(std::vector<int32_t>(a, a + 4), (std::vector<int32_t>{0, 0, 0, 0}));
             EXPECT_EQ(std::vector<int32_t>(b, b + 4), (std::vector<int32_t>{1, 2, 3, 4}));
         }},
        {"index 2 with three window images: slots 105 to 107, the sprite in 92",
         {{ACTOR,
           {{L"index", L"2"},
            {L"mesWindowTextureNum", L"3"},
            {L"mesWindowTextureName", L"face"},
            {L"fieldTextureName", L"hero.png"}}}},
         [](Stage&) {
             // Window images get four slots per actor, starting at 97: index 2 gives 97 + 2 x 4 =
             // 105, and three images fill 105 to 107. The sprite has its own slot, 90 + 2.
             for (int slot : {105, 106, 107, 92}) EXPECT_NE(TextureManager::Get().GetTexture(slot), nullptr) << slot;
             // The fourth slot of this actor stays empty, because the count was 3. The slots of
             // index 3 begin at 109.
             EXPECT_EQ(TextureManager::Get().GetTexture(108), nullptr);
         }},
        {"index 0 loads nothing, keeps its record and draws from slot 90",
         {{ACTOR,
           {{L"fieldTextureName", L"hero.png"}, {L"mesWindowTextureNum", L"1"}, {L"mesWindowTextureName", L"face"}}}},
         [](Stage& s) {
             // An actor without an index is still recorded and still gets a character. Just the
             // loading of its images is left out.
             EXPECT_EQ(s.GetActorData().size(), 1u);
             EXPECT_EQ(TextureManager::Get().GetTexture(90), nullptr);
             // Slot 97 would be the first window image of index 0, by the same sum of 97 + 4 x
             // index.
             EXPECT_EQ(TextureManager::Get().GetTexture(97), nullptr);
             ASSERT_EQ(s.GetActors().size(), 1u);
             // The character refers to slot 90 although nothing was loaded there, so what it shows
             // depends on what else fills that slot.
             EXPECT_EQ(s.GetActors()[0]->GetAnimation()->GetDrawInfo().texIdx, 90);
         }},
        {"no start tile: at (-32, -32), facing as made",
         {{ACTOR, {{L"index", L"1"}, {L"fieldTextureName", L"hero.png"}}}},
         [](Stage& s) {
             // One tile left of and above the field's corner, so the character stands outside the
             // field until it is placed.
             EXPECT_EQ(s.GetActors()[0]->GetAnimation()->GetDrawInfo().x, -32);
             EXPECT_EQ(s.GetActors()[0]->GetAnimation()->GetDrawInfo().y, -32);
             EXPECT_EQ(s.GetActorData()[0].fieldDirection, 4);
         }},
        // A speaker of the message window only: its record, no character, no party member.
        {"an actor with a portrait but no sprite",
         {{ACTOR,
           {{L"index", L"4"},
            {L"name", L"voice"},
            {L"mesWindowTextureNum", L"1"},
            {L"mesWindowTextureName", L"face"}}}},
         [](Stage& s) {
             EXPECT_EQ(s.GetActorData().size(), 1u);
             EXPECT_EQ(s.GetActorData()[0].name, L"voice");
             // No sprite name means no character, and without a character nobody joins the party.
             // Such actors therefore do not count toward its limit of three.
             EXPECT_TRUE(s.GetActors().empty());
             EXPECT_EQ(s.GetParty()->GetMemberNum(), 0);
             // Index 4 gives 97 + 4 x 4 = 113.
             EXPECT_NE(TextureManager::Get().GetTexture(113), nullptr);
         }},
        {"three actors fill the party",
         {HERO, HERO, HERO},
         [](Stage& s) { EXPECT_EQ(s.GetParty()->GetMemberNum(), 3); }},
        {"a fourth actor",
         {HERO, HERO, HERO, {ACTOR, {{L"fieldTextureName", L"hero.png"}}}},
         nullptr,
         "Func=Vok::Party::AddMember\nmes=i!=m_aPartyMember.GetSize\\(\\)\n"},
        {"five window images",
         {{ACTOR, {{L"mesWindowTextureNum", L"5"}}}},
         nullptr,
         Fatal("CallbackEvent_Actor", "data.mesWindowTextureNum>=0 && data.mesWindowTextureNum<5")},
        {"a direction that is no direction",
         {{ACTOR, {{L"fieldDirection", L"up"}}}},
         nullptr,
         Fatal("CallbackEvent_Actor", "0")},
        {"an unknown key", {{ACTOR, {{L"Index", L"1"}}}}, nullptr, Fatal("CallbackEvent_Actor", "0")},
    });
}

// An action looks up the characters by index and then turns or moves them. An offset is used
// before a position, and the position (0, 0) counts as none given, so the hero stays on tile (5,
// 5). A missing index, 0 or a word that is no number matches nobody and is not reported, while an
// unknown key or direction is.
TEST_F(StageCommand, Action) {
    // Valid in these cases because each runs HERO first, which makes the character.
    auto hero = [](Stage& s) { return s.GetActors()[0]; };
    RunCases({
        {"direction turns the actor",
         {HERO, {ACTION, {{L"actorIndex", L"1"}, {L"direction", L"north"}}}},
         [=](Stage& s) { EXPECT_EQ(hero(s)->GetDirection(), Vok::CHARACTER_DIRECTION_NORTH); }},
        // A failed read addresses no actor, not actor 1.
        {"an actor index that is no number",
         {HERO, {ACTION, {{L"actorIndex", L"hero"}, {L"direction", L"north"}, {L"offsetX", L"1"}}}},
         [=](Stage& s) {
             // HERO faces south, so this shows that neither the direction nor the offset reached
             // actor 1.
             EXPECT_EQ(hero(s)->GetDirection(), Vok::CHARACTER_DIRECTION_SOUTH);
             EXPECT_EQ(hero(s)->GetMoveFrame(), 0);
         }},
        {"actorIndex 0 or absent does nothing",
         {HERO, {ACTION, {{L"direction", L"north"}, {L"offsetX", L"1"}}}},
         [=](Stage& s) { EXPECT_EQ(hero(s)->GetMoveFrame(), 0); }},
        {"an offset wins over a position: one tile east",
         {HERO, {ACTION, {{L"actorIndex", L"1"}, {L"offsetX", L"1"}, {L"positionX", L"5"}}}},
         [=](Stage& s) {
             // A tile of 32 pixels at 2 pixels a frame takes 16 frames. The position given beside
             // the offset names the tile the hero is already on and has no effect.
             EXPECT_EQ(hero(s)->GetMoveFrame(), 16);
             EXPECT_EQ(hero(s)->GetDirection(), Vok::CHARACTER_DIRECTION_EAST);
         }},
        {"a position walks there along x first: from tile 5 to 3, 64 pixels west",
         {HERO, {ACTION, {{L"actorIndex", L"1"}, {L"positionX", L"3"}, {L"positionY", L"9"}}}},
         [=](Stage& s) {
             // From tile 5 to 3 is 64 pixels, or 32 frames at 2 pixels each. The four tiles down
             // to row 9 are not part of this move: one statement walks along one axis.
             EXPECT_EQ(hero(s)->GetMoveFrame(), 32);
             EXPECT_EQ(hero(s)->GetDirection(), Vok::CHARACTER_DIRECTION_WEST);
         }},
        {"position (0, 0) moves nothing",
         {HERO, {ACTION, {{L"actorIndex", L"1"}, {L"positionX", L"0"}, {L"positionY", L"0"}}}},
         [=](Stage& s) { EXPECT_EQ(hero(s)->GetMoveFrame(), 0); }},
        {"every character of the index acts",
         {HERO, HERO, {ACTION, {{L"actorIndex", L"1"}, {L"offsetY", L"-1"}}}},
         [](Stage& s) {
             // Both characters were made with index 1, so the action must not stop at the first
             // match. A negative y offset leads north, as y grows downward.
             for (Vok::Character* c : s.GetActors()) EXPECT_EQ(c->GetDirection(), Vok::CHARACTER_DIRECTION_NORTH);
         }},
        {"a direction that is no direction",
         {HERO, {ACTION, {{L"actorIndex", L"1"}, {L"direction", L"up"}}}},
         nullptr,
         Fatal("CallbackEvent_Action", "0")},
        {"an unknown key",
         {HERO, {ACTION, {{L"actorIndex", L"1"}, {L"speed", L"2"}}}},
         nullptr,
         Fatal("CallbackEvent_Action", "0")},
    });
}

// Row and column take effect together, so one without the other is ignored. Unlike most commands,
// this one passes over keys it does not know without a report. An actor index that matches no
// record, or is no number, leaves the window's actor as it was.
TEST_F(StageCommand, Window) {
    auto wnd = [](Stage& s) { return s.GetMessageWindow(); };
    // Two records with one index and different names, so that the name tells which of them was
    // copied. They have no sprite and so leave the party alone.
    const Statement actor7a = {ACTOR, {{L"index", L"7"}, {L"name", L"first"}}};
    const Statement actor7b = {ACTOR, {{L"index", L"7"}, {L"name", L"second"}}};
    RunCases({
        {"row alone changes nothing",
         {{WINDOW, {{L"row", L"3"}}}},
         [=](Stage& s) {
             // Row 3 was given but not applied, since the column is missing. The font is the one
             // the window starts with.
             EXPECT_EQ(wnd(s)->GetRow(), 0);
             EXPECT_EQ(wnd(s)->GetFontType(), 1);
         }},
        {"row and column apply; font 3 is skipped; unknown keys are skipped",
         {{WINDOW, {{L"row", L"3"}, {L"column", L"16"}, {L"font", L"3"}, {L"colour", L"red"}, {L"type", L"x"}}}},
         [=](Stage& s) {
             EXPECT_EQ(wnd(s)->GetRow(), 3);
             EXPECT_EQ(wnd(s)->GetColumn(), 16);
             // Font 3 is passed over while the row and column of the same statement still apply.
             EXPECT_EQ(wnd(s)->GetFontType(), 1);
             // The icon follows the new size: 16 columns of 26 pixels are 416, and with 104 added
             // the width is 520, which leaves 96 of 616.
             EXPECT_EQ(wnd(s)->GetIcon()->GetX(), 96);  // 616 - (16 x 26 + 104)
         }},
        {"row, column and font together",
         {{WINDOW, {{L"font", L"0"}, {L"row", L"2"}, {L"column", L"4"}}}},
         [=](Stage& s) {
             // Font 0 is a real choice and not taken for a missing value. It stands first in the
             // statement, so it does not depend on row and column coming before it.
             EXPECT_EQ(wnd(s)->GetFontType(), 0);
             EXPECT_EQ(wnd(s)->GetRow(), 2);
             EXPECT_EQ(wnd(s)->GetColumn(), 4);
         }},
        {"an actor index without a record keeps the window's actor",
         {actor7a, {WINDOW, {{L"actorIndex", L"8"}}}},
         [=](Stage& s) { EXPECT_EQ(wnd(s)->GetActorInfo().index, 0); }},
        {"of two records of the index the first is copied",
         {actor7a, actor7b, {WINDOW, {{L"actorIndex", L"7"}}}},
         [=](Stage& s) {
             // The search stops at the first record with the index, so the actor added later under
             // the same index is not reached.
             EXPECT_EQ(wnd(s)->GetActorInfo().index, 7);
             EXPECT_EQ(wnd(s)->GetActorInfo().name, L"first");
         }},
        {"an actor index that is no number addresses no actor",
         {{ACTOR, {{L"index", L"1"}, {L"name", L"one"}}}, {WINDOW, {{L"actorIndex", L"one"}}}},
         [=](Stage& s) { EXPECT_EQ(wnd(s)->GetActorInfo().index, 0); }},
    });
}

// The pairs of a message statement become one text, while their keys set how the script waits and
// whether the window is ready. Input sets the wait state directly: the word true gives 1, and
// another word gives 0 without a report. An unknown key is reported by both commands.
TEST_F(StageCommand, MessageAndInput) {
    auto wnd = [](Stage& s) { return s.GetMessageWindow(); };
    // Read from the event and not from the window, because it is the script that waits: 0 lets it
    // run, 1 holds it for a decision, and dw sets 2.
    auto wait = [](Stage& s) { return s.GetWorldEvent()->m_Data.waitState; };
    RunCases({
        {"two plain lines and an aw line: one text of three lines, held for a decision",
         {{MESSAGE, {{L"", L"a"}, {L"", L"b"}, {L"aw", L"c"}}}},
         [=](Stage& s) {
             // The lines are joined by a newline in the order of the pairs, whatever their keys
             // are. No newline follows the last one.
             EXPECT_EQ(wnd(s)->GetMessage(), L"a\nb\nc");
             // Nothing has been typed yet, so the rest is still the whole text.
             EXPECT_EQ(wnd(s)->GetRestMessage(), L"a\nb\nc");
             EXPECT_EQ(wnd(s)->GetState(), Vok::MESSAGE_WINDOW_STATE_DISP);
             EXPECT_EQ(wait(s), 1);
             EXPECT_FALSE(wnd(s)->IsReady());
         }},
        {"aw and then a plain line: held, the ready flag that of the last pair",
         {{MESSAGE, {{L"aw", L"a"}, {L"", L"b"}}}},
         [=](Stage& s) {
             // The wait set by aw outlasts the plain line after it, so a statement is held if an
             // aw line comes before a plain one.
             EXPECT_EQ(wait(s), 1);
             // The ready flag is written again by each pair. The plain line comes last and sets
             // it, although the aw line had cleared it.
             EXPECT_TRUE(wnd(s)->IsReady());
         }},
        {"dw: not held, not ready",
         {{MESSAGE, {{L"dw", L"a"}}}},
         [=](Stage& s) {
             // A state of its own, unlike the 1 of aw, though both leave the window not ready.
             EXPECT_EQ(wait(s), 2);
             EXPECT_FALSE(wnd(s)->IsReady());
         }},
        {"a message key that is none", {{MESSAGE, {{L"wait", L"a"}}}}, nullptr, Fatal("CallbackEvent_Message", "0")},
        {"input true holds", {{INPUT, {{L"", L"true"}}}}, [=](Stage& s) { EXPECT_EQ(wait(s), 1); }},
        {"input false lets it run",
         {{INPUT, {{L"", L"true"}}}, {INPUT, {{L"", L"false"}}}},
         [=](Stage& s) { EXPECT_EQ(wait(s), 0); }},
        {"input of another word lets it run", {{INPUT, {{L"", L"yes"}}}}, [=](Stage& s) { EXPECT_EQ(wait(s), 0); }},
        {"an input key that is none", {{INPUT, {{L"hold", L"true"}}}}, nullptr, Fatal("CallbackEvent_Input", "0")},
    });
}

// The value of add is split at commas into a level and a name. From 0,"a"b,c the pieces are 0,
// "a"b and c: the third is dropped and the quotes are taken out, which leaves ab. Without a comma
// there is no name, and the handler reports it.
TEST_F(StageCommand, Select) {
    // Returns a copy of the list as it is at the call. The list belongs to the singleton and not
    // to the stage, so the argument is there just to match the other helpers.
    auto list = [](Stage&) { return Vok::SmallHeadSystem::Get().GetShData(); };
    RunCases({
        {"a level, a comma and a name",
         {{SELECT, {{L"add", L"2,森へ"}}}},
         [=](Stage& s) {
             ASSERT_EQ(list(s).size(), 1u);
             EXPECT_EQ(list(s)[0].level, 2);
             EXPECT_EQ(list(s)[0].GetName(), L"森へ");
             // The command goes through the merging add, so the scroll count follows the number of
             // entries.
             EXPECT_EQ(Vok::SmallHeadSystem::Get().GetScroll()->count, 1);
         }},
        {"a third piece is ignored and quotes are removed",
         {{SELECT, {{L"add", L"0,\"a\"b,c"}}}},
         [=](Stage& s) { EXPECT_EQ(list(s)[0].GetName(), L"ab"); }},
        {"a name of 20 characters keeps 15",
         {{SELECT, {{L"add", L"0,abcdefghijklmnopqrst"}}}},
         [=](Stage& s) { EXPECT_EQ(list(s)[0].GetName(), L"abcdefghijklmno"); }},
        {"add before clear in one statement keeps the added entry",
         {{SELECT, {{L"add", L"0,old"}}}, {SELECT, {{L"add", L"1,new"}, {L"clear", L"1"}}}},
         [=](Stage& s) {
             // The entry of the first statement is gone and the one added beside the clear is
             // there. The clear therefore takes effect before the add, although it is written
             // after it.
             ASSERT_EQ(list(s).size(), 1u);
             EXPECT_EQ(list(s)[0].GetName(), L"new");
         }},
        {"a number alone", {{SELECT, {{L"add", L"2"}}}}, nullptr, Fatal("CallbackEvent_Select", "0")},
        {"an unknown key", {{SELECT, {{L"remove", L"a"}}}}, nullptr, Fatal("CallbackEvent_Select", "0")},
    });
}

// A caption statement needs a name to have an effect, but the name may stand anywhere in it, as
// the case with bottom at the end shows. Text and state do depend on their order: text that comes
// after open closes the caption again.
TEST_F(StageCommand, CaptionAndStage) {
    // Number 0 is the caption called top, and 1 is the one called bottom.
    auto top = [](Stage& s) { return s.GetCaption(0); };
    RunCases({
        {"text and then open types the text in the top caption",
         {{CAPTION, {{L"name", L"top"}, {L"text", L"abc"}, {L"dispspeed", L"7"}, {L"state", L"open"}}}},
         [=](Stage& s) {
             EXPECT_EQ(top(s)->GetText(), L"abc");
             EXPECT_EQ(top(s)->GetOneDispSpeed(), 7);
             EXPECT_EQ(top(s)->GetState(), Vok::ICON_STATE_OPEN);
             // The caption that was not named stays hidden, as it was at the start.
             EXPECT_EQ(s.GetCaption(1)->GetState(), Vok::ICON_STATE_HIDE);
         }},
        {"open and then text leaves it closed",
         {{CAPTION, {{L"state", L"open"}, {L"text", L"abc"}, {L"name", L"bottom"}}}},
         [](Stage& s) {
             // The text is stored all the same, so a later open has something to type.
             EXPECT_EQ(s.GetCaption(1)->GetState(), Vok::ICON_STATE_CLOSED);
             EXPECT_EQ(s.GetCaption(1)->GetText(), L"abc");
         }},
        {"without a name nothing changes",
         {{CAPTION, {{L"text", L"abc"}, {L"state", L"open"}}}},
         [=](Stage& s) {
             // Leaving out the name is not reported. The text and the state are simply not used.
             EXPECT_EQ(top(s)->GetText(), L"");
             EXPECT_EQ(top(s)->GetState(), Vok::ICON_STATE_HIDE);
         }},
        {"close",
         {{CAPTION, {{L"name", L"top"}, {L"state", L"close"}}}},
         [=](Stage& s) { EXPECT_EQ(top(s)->GetState(), Vok::ICON_STATE_CLOSE); }},
        {"a name other than top and bottom",
         {{CAPTION, {{L"name", L"middle"}}}},
         nullptr,
         Fatal("CallbackEvent_Caption", "0")},
        {"a state other than open and close",
         {{CAPTION, {{L"name", L"top"}, {L"state", L"shut"}}}},
         nullptr,
         Fatal("CallbackEvent_Caption", "0")},
        {"an unknown key",
         {{CAPTION, {{L"name", L"top"}, {L"font", L"1"}}}},
         nullptr,
         Fatal("CallbackEvent_Caption", "0")},
        {"stage open twice starts the fade again from frame 0",
         {{STAGE, {{L"state", L"open"}}}, {STAGE, {{L"state", L"open"}}}},
         [](Stage& s) {
             EXPECT_EQ(s.GetStageEffect()->GetState(), Vok::ICON_STATE_OPEN);
             // No frame has passed between the two statements, so this alone cannot show a
             // restart. The steps after the table run the fade first.
             EXPECT_EQ(s.GetStageEffect()->GetFrameCount(), 0);
         }},
        {"stage close",
         {{STAGE, {{L"state", L"close"}}}},
         [](Stage& s) { EXPECT_EQ(s.GetStageEffect()->GetState(), Vok::ICON_STATE_CLOSE); }},
        {"a stage state other than open and close",
         {{STAGE, {{L"state", L"black"}}}},
         nullptr,
         Fatal("CallbackEvent_Stage", "0")},
        {"an unknown stage key", {{STAGE, {{L"fade", L"open"}}}}, nullptr, Fatal("CallbackEvent_Stage", "0")},
    });
    // Opening again restarts a running fade.
    Start("empty");
    // Done by hand, because frames have to pass between the two statements and a case in the table
    // can hold nothing but statements.
    Stage::m_pCallbackTarget = stage.get();
    Exec({STAGE, {{L"state", L"open"}}});
    for (int i = 0; i < 10; ++i) stage->GetStageEffect()->Proc();
    // Each Proc counts one frame. This check proves that the fade was running, without which the 0
    // below would mean nothing.
    EXPECT_EQ(stage->GetStageEffect()->GetFrameCount(), 10);
    Exec({STAGE, {{L"state", L"open"}}});
    // An open on a fade that is already opening is not ignored: it goes back to the first frame.
    EXPECT_EQ(stage->GetStageEffect()->GetFrameCount(), 0);
}

// Music and effects share one range of ids. Music uses its index as the id, and an effect adds 11,
// so index -6 gives 5, the first id after the music ids 0 to 4. An index beyond the range is
// reported by the audio class and not by the command.
TEST_F(StageCommand, Sound) {
    RunCases({
        {"index 2 and loadsound load id 13; playse 2 plays it",
         {{SOUND, {{L"index", L"2"}, {L"loadsound", L"tone.wav"}, {L"playse", L"2"}}}},
         [this](Stage&) {
             // Effect index 2 gives id 11 + 2 = 13. The load comes before playse in the statement,
             // so the sound is there when it is to be played.
             EXPECT_TRUE(audio.IsLoaded(13));
             EXPECT_TRUE(audio.IsPlaying(13));
         }},
        {"loadbgm without index loads music 0; playbgm loops it; stop stops everything",
         {{SOUND, {{L"loadbgm", L"tone.wav"}, {L"playbgm", L"0"}}}},
         [this](Stage&) {
             // Without an index key the load uses 0.
             EXPECT_TRUE(audio.IsLoaded(0));
             EXPECT_TRUE(audio.IsPlaying(0));
             // Stopping inside the check lets the playing state be seen first. As a second
             // statement in the table it would hide whether the music had ever started.
             Exec({SOUND, {{L"stop", L"1"}}});
             EXPECT_FALSE(audio.IsPlaying(0));
         }},
        {"index -6 reaches the first shared effect",
         {{SOUND, {{L"index", L"-6"}, {L"loadsound", L"tone.wav"}}}},
         [this](Stage&) { EXPECT_TRUE(audio.IsLoaded(5)); }},
        // A sound that cannot be loaded leaves its id silent, says so in log.txt, and the script
        // goes on.
        {"a missing file",
         {{SOUND, {{L"index", L"1"}, {L"loadsound", L"missing.wav"}, {L"playse", L"1"}}}},
         [this](Stage&) {
             // Index 1 gives id 12. Playing it while nothing is loaded ends in no report, so a
             // script survives a missing file.
             EXPECT_FALSE(audio.IsLoaded(12));
             // The log is the only place where the failed load can be noticed, so the test looks
             // for the file name there.
             const std::string log = TestSupport::ReadFile(world.dir.Path() / "log.txt");
             EXPECT_NE(log.find("missing.wav"), std::string::npos) << log;
         }},
        {"effect index 6",
         {{SOUND, {{L"index", L"6"}, {L"loadsound", L"tone.wav"}}}},
         nullptr,
         "Func=Vok::Audio::Load\nmes=seIdx>=0 && seIdx<=SE_MAX\n"},
        {"music index 5",
         {{SOUND, {{L"index", L"5"}, {L"loadbgm", L"tone.wav"}}}},
         nullptr,
         "Func=Vok::Audio::Load\nmes=bgmIdx>=0 && bgmIdx<BGM_MAX\n"},
        {"an unknown key", {{SOUND, {{L"volume", L"3"}}}}, nullptr, Fatal("CallbackEvent_Sound", "0")},
    });
}

}  // namespace
