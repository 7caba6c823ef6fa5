/*
 * Runs a scene: a script event builds the actors, field, camera and texts through command
 * handlers, and the stage updates and draws them frame by frame. The handlers work on the stage in
 * m_pCallbackTarget, which is set before the event runs. In the event state Proc runs the script
 * and then the choice keys; when the event ends, the direction buttons lead the party instead. The
 * event's waitState, the message window's ready flag and the choice list together decide when a
 * held script goes on.
 */
#include "vok/game/Stage.h"

#include "vok/game/Camera2D.h"
#include "vok/game/Caption.h"
#include "vok/game/Character.h"
#include "vok/game/Event.h"
#include "vok/game/Field.h"
#include "vok/game/GameData.h"
#include "vok/game/MessageWindow.h"
#include "vok/game/Party.h"
#include "vok/game/SmallHeadSystem.h"
#include "vok/game/StageEffect.h"
#include "vok/system/AssertReport.h"
#include "vok/system/Audio.h"
#include "vok/system/Controller.h"
#include "vok/system/TextureManager.h"
#include "vok/utile/StringUtil.h"
#include "vok/utile/_Template.h"

namespace Vok {

// One pointer shared by all stages, so a stage has to put itself here before it runs its event;
// the handlers and value hooks assert it where they use it.
Stage* Stage::m_pCallbackTarget = nullptr;

namespace {

// The command names, in the order they are registered.
struct CommandEntry {
    const wchar_t* name;
    EventFunc func;
};

// Sound effects of the shared set.
constexpr int SE_DECIDE = 5;
constexpr int SE_CURSOR = 7;

// A script's effect number n is sound id n + 11, effect index n + 6.
constexpr int SCRIPT_SE_ID_OFFSET = 11;
constexpr int SCRIPT_SE_INDEX_OFFSET = 6;

// "east", "west", "south", "north" as 0 to 3; -1 for any other word.
int32_t DirectionOfWord(const std::wstring& word) {
    if (word == L"east") return CHARACTER_DIRECTION_EAST;
    if (word == L"west") return CHARACTER_DIRECTION_WEST;
    if (word == L"south") return CHARACTER_DIRECTION_SOUTH;
    if (word == L"north") return CHARACTER_DIRECTION_NORTH;
    return -1;
}

// An actor index read as an unsigned number. A text that is no unsigned number addresses no
// actor (0), never actor 1 (the reader's failure value).
uint32_t ReadActorIndex(const std::wstring& text) {
    const uint32_t value = StringToUInt(text);
    // The text "1" gives 1 from both readers and passes; a text for which only the unsigned reader
    // says 1 is a failed read and becomes 0.
    if (value == 1u && StringToInt(text) != 1) return 0u;
    return value;
}

// Shows the first frame of a direction's row.
void FaceDirection(Character* pCharacter, int32_t direction) {
    pCharacter->SetDirection(direction);
    pCharacter->GetAnimation()->AddImage(direction, 0.0f, 0.1f, 1, 0);
}

}  // namespace

// ---- construction ------------------------------------------------------------------------------

Stage::Stage()
    : m_State(STAGE_STATE_MADE),
      m_pCamera(nullptr),
      m_pWorldEvent(nullptr),
      m_pField(nullptr),
      m_pMessageWnd(nullptr),
      m_apCaption{nullptr, nullptr},
      m_pStageEffect(nullptr),
      m_pParty(nullptr) {
    m_pMessageWnd = new MessageWindow();
    ResetMessageWindow();
    // Create keeps an instance that already exists, hence the Clear and SetSelectActive(false)
    // further down: the list starts empty and unselected in either case.
    SmallHeadSystem::Create();
    m_apCaption[0] = new Caption();
    m_apCaption[0]->SetX(30);
    m_apCaption[0]->SetY(30);
    m_apCaption[1] = new Caption();
    m_apCaption[1]->SetX(30);
    m_apCaption[1]->SetY(330);
    for (Caption* pCaption : m_apCaption) {
        pCaption->SetW(0);
        pCaption->SetH(0);
        pCaption->SetPartRect(0, 0, 0, 0);
    }
    m_pStageEffect = new StageEffect();
    // Both names exist before the first script runs. ProcPart_Camera rewrites "frame" in each
    // Proc, and DecideSelect writes "select".
    m_mapVariable[L"frame"] = L"0";
    m_mapVariable[L"select"] = L"";
    SmallHeadSystem::Get().Clear();
    SmallHeadSystem::Get().SetSelectActive(false);
    m_pParty = new Party();
    m_pParty->Clear();
}

Stage::~Stage() {
    // The party only borrows its characters, so it goes first and the actors are deleted once,
    // through m_arrActor.
    delete m_pParty;
    delete m_pStageEffect;
    delete m_apCaption[0];
    delete m_apCaption[1];
    // The choice list ends with the stage; a call of SmallHeadSystem::Get after this trips its
    // assert until Create runs again.
    SmallHeadSystem::Destroy();
    for (Character* pActor : m_arrActor) delete pActor;
    delete m_pField;
    delete m_pWorldEvent;
    delete m_pCamera;
    delete m_pMessageWnd;
    // Nothing may reach a deleted stage through the handlers' pointer.
    if (m_pCallbackTarget == this) m_pCallbackTarget = nullptr;
}

void Stage::ResetMessageWindow() { m_pMessageWnd->Reset(); }

// ---- the event ------------------------------------------------------------------------------------

void Stage::LoadWorldEvent(const std::wstring& name) {
    // The name "intro" gives data\intro.txt. Only the event is replaced, the message window reset
    // and the party emptied: actors, field, camera and variables of the former event stay.
    const std::wstring path = L"data\\" + name + L".txt";
    delete m_pWorldEvent;
    // Null while the new event is made, so that a throw there leaves the destructor no pointer to
    // a deleted event.
    m_pWorldEvent = nullptr;
    m_pWorldEvent = new Event(path);
    m_pWorldEvent->m_pCheckFunction = &Stage::Callback_Check;
    m_pWorldEvent->m_pGetPairFunction = &Stage::Callback_GetPair;
    m_pWorldEvent->m_pSetValueFunction = &Stage::Callback_SetValue;
    m_pWorldEvent->m_pGetValueFunction = &Stage::Callback_GetValue;
    // Built on the first load and used again for later events. A new script command needs its
    // handler entered here as well.
    static const CommandEntry COMMANDS[] = {
        {L"index", &Stage::CallbackEvent_Index},     {L"input", &Stage::CallbackEvent_Input},
        {L"camera", &Stage::CallbackEvent_Camera},   {L"sound", &Stage::CallbackEvent_Sound},
        {L"caption", &Stage::CallbackEvent_Caption}, {L"actor", &Stage::CallbackEvent_Actor},
        {L"field", &Stage::CallbackEvent_Field},     {L"makeeventindex", &Stage::CallbackEvent_MakeEvent_Index},
        {L"window", &Stage::CallbackEvent_Window},   {L"message", &Stage::CallbackEvent_Message},
        {L"refresh", &Stage::CallbackEvent_Refresh}, {L"scroll", &Stage::CallbackEvent_Scroll},
        {L"action", &Stage::CallbackEvent_Action},   {L"select", &Stage::CallbackEvent_Select},
        {L"stage", &Stage::CallbackEvent_Stage},
    };
    for (const CommandEntry& c : COMMANDS) m_pWorldEvent->SetEvent(c.name, c.func);
    // Needs the new event in place, because it writes to the event's data.
    ResetForEvent();
    m_State = STAGE_STATE_EVENT;
}

void Stage::ResetForEvent() {
    ResetMessageWindow();
    // The value DecideSelect also leaves behind. It is not 1, so the new event does not start out
    // waiting for a decision.
    m_pWorldEvent->m_Data.waitState = 2;
    // The former members stay in m_arrActor, so they are still updated and drawn, but no longer as
    // a party.
    m_pParty->Clear();
}

// ---- the frame ------------------------------------------------------------------------------------

void Stage::Proc() {
    VOK_ASSERT_TEXT(m_State >= 0 && m_State <= STAGE_STATE_IDLE, "0");
    if (m_State == STAGE_STATE_FREE) {
        ProcPart_FreeInput();
    } else if (m_State == STAGE_STATE_EVENT) {
        // The event part runs first, since it switches the selection on or off and the keys then
        // act on the result. The keys are handled even in the frame in which the event has just
        // ended.
        ProcPart_Event();
        ProcPart_Select();
    }
    // Objects before camera, so the view is centred on where the leader stands after this frame's
    // update.
    ProcPart_Objects();
    ProcPart_Camera();
}

void Stage::ProcPart_FreeInput() {
    VOK_ASSERT(m_pParty);
    // Between two events the party has no leader until the next event's actors join it.
    Character* pLeader = m_pParty->GetPartyMember(0);
    if (pLeader == nullptr) return;
    VOK_ASSERT(m_pField);
    const Controller* pController = Controller::Get();
    static const struct {
        ButtonId button;
        int32_t direction;
        int dx, dy;
    } STEPS[] = {
        {BUTTON_RIGHT, CHARACTER_DIRECTION_EAST, 1, 0},
        {BUTTON_LEFT, CHARACTER_DIRECTION_WEST, -1, 0},
        {BUTTON_DOWN, CHARACTER_DIRECTION_SOUTH, 0, 1},
        {BUTTON_UP, CHARACTER_DIRECTION_NORTH, 0, -1},
    };
    // The first active button in table order wins, and the return below ends the search even when
    // its tile is blocked: with right and up together, up is not tried.
    for (const auto& step : STEPS) {
        if (!pController->IsPushOrRepeat(step.button, 0)) continue;
        const Point center = pLeader->GetCenter();
        // Integer division turns the centre in pixels into a tile. If a cell were 32 pixels, a
        // centre at x = 80 would be tile 2, and a step east would test tile 3.
        const int tileX = center.x / Character::CELL_SIZE + step.dx;
        const int tileY = center.y / Character::CELL_SIZE + step.dy;
        // A hit value of 0 blocks the tile and any other value lets the leader on. Only the
        // leader's target is tested here, not those of the followers.
        if (m_pField->GetHitData(tileX, tileY) != 0) m_pParty->Move(step.direction);
        return;
    }
}

void Stage::ProcPart_Event() {
    // A window that is not ready holds the script. CallbackEvent_Message takes the ready flag away
    // for lines with "aw" or "dw", and DecideSelect gives it back.
    if (m_pWorldEvent && (m_pMessageWnd == nullptr || m_pMessageWnd->IsReady())) {
        // Has to come before Proc, because the command handlers and value hooks of the event reach
        // the stage through this pointer.
        m_pCallbackTarget = this;
        m_pWorldEvent->Proc();
        // Kept as a copy, since LoadWorldEvent deletes the event the name came from.
        const std::wstring next = m_pWorldEvent->GetNextEventName();
        if (!next.empty()) LoadWorldEvent(next);
    }
    // Looks at the event after a possible load, so a chained event keeps the event state unless it
    // is at its own end already.
    if (m_pWorldEvent && m_pWorldEvent->IsEnd()) m_State = STAGE_STATE_FREE;

    // The choice list follows the message window: it is chosen from while the window waits.
    // An event that holds for a decision while no text is typed or waiting (an "input" outside a
    // message) is decided from the list as well, so that it never holds for ever.
    SmallHeadSystem& shs = SmallHeadSystem::Get();
    const int32_t windowState = m_pMessageWnd->GetState();
    const bool holdsWithoutText =
        m_pWorldEvent && m_pWorldEvent->m_Data.waitState == 1 &&
        (windowState == MESSAGE_WINDOW_STATE_HIDE || windowState == MESSAGE_WINDOW_STATE_DECIDE);
    if (windowState == MESSAGE_WINDOW_STATE_WAIT || holdsWithoutText) {
        // The name is handed over only when the selection goes from off to on; while it stays on,
        // ProcPart_Select passes the new name after each cursor move.
        if (!shs.IsSelectActive()) {
            shs.SetSelectActive(true);
            m_pMessageWnd->SetSelectString(shs.GetSelectName());
        }
    } else if (shs.IsSelectActive()) {
        shs.SetSelectActive(false);
    }
}

void Stage::ProcPart_Select() {
    const Controller* pController = Controller::Get();
    SmallHeadSystem& shs = SmallHeadSystem::Get();
    // Z comes first and ends the method, so a frame with this push never moves the cursor, even
    // when nothing waits for a decision.
    if (pController->IsPush(BUTTON_Z, 0)) {
        if (m_pWorldEvent) {
            m_pCallbackTarget = this;
            if (m_pWorldEvent->m_Data.waitState == 1) {
                DecideSelect();
                Audio().Play(SE_DECIDE);
            }
        }
        return;
    }
    // A short press steps the cursor once; holding steps it again on every repeat tick.
    if (pController->IsPushOrRepeat(BUTTON_UP, 0) && shs.PrevSelectShData()) {
        Audio().Play(SE_CURSOR);
        m_pMessageWnd->SetSelectString(shs.GetSelectName());
    }
    if (pController->IsPushOrRepeat(BUTTON_DOWN, 0) && shs.NextSelectShData()) {
        Audio().Play(SE_CURSOR);
        m_pMessageWnd->SetSelectString(shs.GetSelectName());
    }
}

void Stage::DecideSelect() {
    // Only an event that holds with waitState 1 can be decided, and only while the selection is
    // on; otherwise variable, window and event stay as they are.
    if (m_pWorldEvent == nullptr || m_pWorldEvent->m_Data.waitState != 1) return;
    SmallHeadSystem& shs = SmallHeadSystem::Get();
    if (!shs.IsSelectActive()) return;
    // The script reads this name through Callback_GetValue. With no entry under the cursor it is
    // empty.
    m_mapVariable[L"select"] = shs.GetSelectName();
    // A window that shows no waiting text (a decision outside a message) is left as it is.
    if (m_pMessageWnd->GetState() == MESSAGE_WINDOW_STATE_WAIT) {
        m_pMessageWnd->SetState(MESSAGE_WINDOW_STATE_DECIDE);
        m_pMessageWnd->ResetCounters();
        m_pMessageWnd->GetIcon()->Close();
    }
    // Without the ready flag ProcPart_Event would not run the script again after an "aw" line.
    m_pMessageWnd->SetReady(true);
    // Taking waitState away from 1 ends the wait, so a further push of Z decides nothing until a
    // command sets it again.
    m_pWorldEvent->m_Data.waitState = 2;
}

bool Stage::IsPartyMember(int32_t actorIndex) {
    if (m_pParty == nullptr) return false;
    // Counts only up to the first empty slot, so the pointers used in the loop are not null.
    const int n = m_pParty->GetMemberNum();
    for (int i = 0; i < n; ++i)
        if (m_pParty->GetPartyMember(i)->GetIndex() == actorIndex) return true;
    return false;
}

void Stage::ProcPart_Objects() {
    for (Character* pActor : m_arrActor) {
        if (pActor == nullptr) continue;
        // Party members are updated by the party further down; running them here as well would
        // advance them twice in one frame.
        if (IsPartyMember(pActor->GetIndex())) continue;
        pActor->Proc();
    }
    if (m_pCamera) m_pCamera->Update();
    if (m_pField) m_pField->Proc();
    m_apCaption[0]->Proc();
    m_apCaption[1]->Proc();
    m_pParty->Proc();
    m_pMessageWnd->Proc();
    m_pStageEffect->Proc();
}

void Stage::ProcPart_Camera() {
    CalcCamera();
    // Written at the end of Proc, so a script that reads "frame" in the next Proc gets the count
    // stored here.
    m_mapVariable[L"frame"] = IntToWString(GameData::Get()->m_FrameCount);
}

void Stage::CalcCamera() {
    // Between two events the party has no leader until the next event's actors join it: the
    // camera stays where it is.
    VOK_ASSERT(m_pParty);
    if (m_pParty->GetPartyMember(0) == nullptr) return;
    // With a leader present both are required: the view size comes from the camera and the limits
    // come from the field.
    VOK_ASSERT(m_pCamera && m_pField && m_pParty);
    VOK_ASSERT(m_pParty->GetPartyMember(0));
    const Point center = m_pParty->GetPartyMember(0)->GetCenter();
    const int fieldW = m_pField->m_FieldData.width * Character::CELL_SIZE;
    const int fieldH = m_pField->m_FieldData.height * Character::CELL_SIZE;
    const int hw = m_pCamera->GetViewWidth() / 2;
    const int hh = m_pCamera->GetViewHeight() / 2;
    // Keeps the view inside the field. With a view of 640 (half 320) and a field of 1000, a centre
    // of 100 becomes 320, 500 stays and 900 becomes 680, so the left edge lies between 0 and 360.
    // In a field of 400, narrower than the view, the result is 320 and the left edge is 0.
    auto clamp = [](int c, int half, int size) {
        if (c < half) return half;
        if (c <= size - half) return c;
        return size - half < half ? half : size - half;
    };
    const int X = clamp(center.x, hw, fieldW);
    const int Y = clamp(center.y, hh, fieldH);
    m_pCamera->SetRltLeftTopPos(X - hw, Y - hh);
    // The actor command creates characters without a camera and this is where they get it.
    // Repeating it in each call also reaches actors added later.
    for (Character* pActor : m_arrActor)
        if (pActor && pActor->GetAnimation()) pActor->GetAnimation()->m_pCamera = m_pCamera;
}

void Stage::Draw() {
    // Drawn from back to front. Party members are in m_arrActor too, and the party draws them
    // again after the loop, so they come out over the other actors; the stage effect covers
    // everything before it.
    if (m_pField) m_pField->Draw();
    for (Character* pActor : m_arrActor)
        if (pActor) pActor->Draw();
    m_pParty->Draw();
    m_apCaption[0]->Draw();
    m_apCaption[1]->Draw();
    SmallHeadSystem::Get().Draw();
    m_pMessageWnd->Draw();
    m_pStageEffect->Draw();
}

Camera2D* Stage::GetFieldCamera2D() {
    // The field holds the camera that existed when it was loaded, which is null if no camera
    // command had run by then.
    VOK_ASSERT(m_pField);
    return m_pField->m_pCamera2D;
}

const std::wstring& Stage::GetVariable(const std::wstring& name) const {
    // A lookup with find does not create the name, as operator[] would. The result is a reference,
    // so an unknown name needs a string that outlives this call.
    auto it = m_mapVariable.find(name);
    return it == m_mapVariable.end() ? GetEmptyString() : it->second;
}

void Stage::SetMessageWindowActor(int32_t actorIndex) {
    for (const ActorData& data : m_arrActorData) {
        // The first entry with the index is taken, and an unknown index leaves the window as it
        // is. This list also holds the actors without a field sprite, which m_arrActor lacks.
        if (data.index != actorIndex) continue;
        ActorWindowInfo info;
        info.index = data.index;
        info.name = data.name;
        info.mesWindowTextureNum = data.mesWindowTextureNum;
        info.mesWindowTextureName = data.mesWindowTextureName;
        for (int k = 0; k < 4; ++k) info.mesWindowPartsCoord[k] = data.mesWindowPartsCoord[k];
        m_pMessageWnd->SetActorInfo(info);
        return;
    }
}

// ---- the value hooks --------------------------------------------------------------------------------

bool Stage::Callback_Check() { return true; }

std::pair<int32_t, int32_t> Stage::Callback_GetPair() { return {-1, -1}; }

void Stage::Callback_SetValue(const std::wstring& name, const std::wstring& value) {
    VOK_ASSERT(m_pCallbackTarget);
    VOK_ASSERT(name.length()>0);
    // A name not seen before is created. A value a script gives to "frame" lasts only until
    // ProcPart_Camera writes the count again.
    m_pCallbackTarget->m_mapVariable[name] = value;
}

std::wstring Stage::Callback_GetValue(const std::wstring& name) {
    VOK_ASSERT(m_pCallbackTarget);
    VOK_ASSERT(name.length()>0);
    return m_pCallbackTarget->GetVariable(name);
}

// ---- commands that check their statement and change nothing -------------------------------------------

void Stage::CallbackEvent_Index(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    // In the handlers arrName[i] belongs to arrValue[i]; the loops run over the names, so a
    // shorter value list would be read past its end.
    VOK_ASSERT(arrName.size()==arrValue.size());
}

void Stage::CallbackEvent_MakeEvent_Index(const std::vector<std::wstring>& arrName,
                                          const std::vector<std::wstring>& arrValue) {
    VOK_ASSERT(arrName.size()==arrValue.size());
}

void Stage::CallbackEvent_Refresh(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    VOK_ASSERT(arrName.size()==arrValue.size());
    for (size_t i = 0; i < arrName.size(); ++i)
        if (arrName[i].empty()) (void)StringToBool(arrValue[i]);
}

void Stage::CallbackEvent_Scroll(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    VOK_ASSERT(arrName.size()==arrValue.size());
    for (size_t i = 0; i < arrName.size(); ++i)
        if (arrName[i].empty()) (void)StringToBool(arrValue[i]);
}

// ---- actors, field and camera -------------------------------------------------------------------------------

void Stage::CallbackEvent_Actor(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    VOK_ASSERT(arrName.size()==arrValue.size());
    VOK_ASSERT(m_pCallbackTarget);
    Stage* stage = m_pCallbackTarget;
    // Everything is collected here first, so the keys of the statement may come in any order.
    ActorData data;
    for (size_t i = 0; i < arrName.size(); ++i) {
        const std::wstring& key = arrName[i];
        const std::wstring& value = arrValue[i];
        if (key == L"index") {
            data.index = StringToInt(value);
        } else if (key == L"name") {
            data.name = value;
        } else if (key == L"mesWindowTextureNum") {
            data.mesWindowTextureNum = StringToInt(value);
            // Each actor index has four texture ids, because texture i gets base + 4 x index + i:
            // actor 2 starts at base + 8 and actor 3 at base + 12. The check lets at most four
            // through.
            VOK_ASSERT(data.mesWindowTextureNum>=0 && data.mesWindowTextureNum<5);
        } else if (key == L"mesWindowTextureName") {
            data.mesWindowTextureName = value;
        } else if (key == L"mesWindowPartsCoord") {
            const std::vector<std::wstring> pieces = SplitString(value, ',');
            // Fewer than four pieces leave the coordinates as they were, and pieces after the
            // fourth are ignored.
            if (pieces.size() >= 4)
                for (int k = 0; k < 4; ++k) data.mesWindowPartsCoord[k] = StringToInt(pieces[static_cast<size_t>(k)]);
        } else if (key == L"fieldAnimeType") {
            data.fieldAnimeType = StringToInt(value);
        } else if (key == L"fieldTextureName") {
            data.fieldTextureName = value;
        } else if (key == L"fieldX") {
            data.fieldX = StringToInt(value);
        } else if (key == L"fieldY") {
            data.fieldY = StringToInt(value);
        } else if (key == L"fieldDirection") {
            data.fieldDirection = DirectionOfWord(value);
            // An unknown word is refused here, so no negative direction gets as far as the
            // character.
            if (data.fieldDirection < 0) VOK_FAIL();
        } else {
            VOK_FAIL();
        }
    }

    // Index 0 loads no textures; it is also the value that the action and window commands take as
    // no actor.
    if (data.index != 0) {
        TextureManager& tm = TextureManager::Get();
        if (!data.mesWindowTextureName.empty()) {
            for (int32_t i = 0; i < data.mesWindowTextureNum; ++i)
                tm.AddTexture(L"image\\" + data.mesWindowTextureName + L"_" + IntToWStringZeroPad(i) + L".png",
                              ACTOR_WINDOW_TEXTURE_BASE + 4 * data.index + i);
        }
        if (!data.fieldTextureName.empty())
            tm.AddTexture(L"image\\" + data.fieldTextureName, ACTOR_SPRITE_TEXTURE_BASE + data.index);
    }
    // Kept for an actor with or without a sprite, as SetMessageWindowActor looks speakers up here.
    stage->m_arrActorData.push_back(data);

    // Only an actor with a field sprite has a character on the field, and only a character can
    // join the party: an actor with a portrait alone is a speaker in the message window.
    if (data.fieldTextureName.empty()) return;
    Character* pCharacter = new Character(data.index, ACTOR_SPRITE_TEXTURE_BASE + data.index);
    // CalcCamera hands the camera over in the frame's camera step.
    pCharacter->GetAnimation()->m_pCamera = nullptr;
    // The script gives tiles and the animation takes pixels, hence the cell size.
    pCharacter->GetAnimation()->SetPos(Point{data.fieldX * Character::CELL_SIZE, data.fieldY * Character::CELL_SIZE});
    // DirectionOfWord yields 0 to 3, so a 4 can only mean that the statement named no direction;
    // the character then keeps the facing it was created with.
    if (data.fieldDirection != 4) FaceDirection(pCharacter, data.fieldDirection);
    // From here on the stage owns the character, and the party only keeps the pointer. As the
    // party has three slots and is emptied when an event is loaded, one event can add three actors
    // with a sprite; a fourth trips the assert in AddMember.
    stage->m_arrActor.push_back(pCharacter);
    stage->m_pParty->AddMember(pCharacter);
}

void Stage::CallbackEvent_Action(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    VOK_ASSERT(arrName.size()==arrValue.size());
    VOK_ASSERT(m_pCallbackTarget);
    uint32_t actorIndex = 0;
    int32_t direction = -1;
    int32_t offsetX = 0, offsetY = 0, positionX = 0, positionY = 0;
    // Tells a statement that only turns the actor from one that names a movement.
    bool moveGiven = false;
    for (size_t i = 0; i < arrName.size(); ++i) {
        const std::wstring& key = arrName[i];
        const std::wstring& value = arrValue[i];
        if (key == L"actorIndex") {
            actorIndex = ReadActorIndex(value);
        } else if (key == L"direction") {
            direction = DirectionOfWord(value);
            if (direction < 0) VOK_FAIL();
        } else if (key == L"offsetX") {
            offsetX = StringToInt(value);
            moveGiven = true;
        } else if (key == L"offsetY") {
            offsetY = StringToInt(value);
            moveGiven = true;
        } else if (key == L"positionX") {
            positionX = StringToInt(value);
            moveGiven = true;
        } else if (key == L"positionY") {
            positionY = StringToInt(value);
            moveGiven = true;
        } else {
            VOK_FAIL();
        }
    }
    // Without a usable actorIndex the statement has no effect.
    if (actorIndex == 0) return;
    for (Character* pActor : m_pCallbackTarget->m_arrActor) {
        // The loop goes on after a match, so each character with this index takes part.
        if (pActor == nullptr || static_cast<uint32_t>(pActor->GetIndex()) != actorIndex) continue;
        if (direction >= 0) FaceDirection(pActor, direction);
        if (!moveGiven) continue;
        // A nonzero offset wins over a position given in the same statement. Both are in tiles: an
        // offsetX of 2 moves by 2 x CELL_SIZE pixels, a positionX of 2 goes to that pixel column.
        if (offsetX != 0 || offsetY != 0) {
            pActor->MoveBy(offsetX * Character::CELL_SIZE, offsetY * Character::CELL_SIZE);
        } else if (positionX != 0 || positionY != 0) {
            pActor->MoveTo(positionX * Character::CELL_SIZE, positionY * Character::CELL_SIZE);
        }
    }
}

void Stage::CallbackEvent_Field(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    VOK_ASSERT(arrName.size()==arrValue.size());
    VOK_ASSERT(m_pCallbackTarget);
    Stage* stage = m_pCallbackTarget;
    for (size_t i = 0; i < arrName.size(); ++i) {
        if (arrName[i] != L"load") VOK_FAIL();
        delete stage->m_pField;
        // Null for the same reason as the event pointer in LoadWorldEvent: a throw while the new
        // field is made must not leave a deleted one behind.
        stage->m_pField = nullptr;
        stage->m_pField = new Field();
        stage->m_pField->Load(arrValue[i]);
        // The field takes the camera that exists at this moment. The camera command does not pass
        // a later one on, so it has to run before the load for the field to have a camera.
        stage->m_pField->m_pCamera2D = stage->m_pCamera;
    }
}

void Stage::CallbackEvent_Camera(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    VOK_ASSERT(arrName.size()==arrValue.size());
    VOK_ASSERT(m_pCallbackTarget);
    Stage* stage = m_pCallbackTarget;
    // The move keys are only collected, since one CameraMove needs them all; the other keys act at
    // once, in the order of the statement.
    int32_t moveX = 0, moveY = 0, moveFrames = 0;
    EaseType moveEase = EASE_TYPE_LINEAR;
    for (size_t i = 0; i < arrName.size(); ++i) {
        const std::wstring& key = arrName[i];
        const int32_t value = StringToInt(arrValue[i]);
        // Keys other than "index" need a camera, so "index" has to come first in the first camera
        // statement.
        if (stage->m_pCamera == nullptr && key != L"index") VOK_ASSERT(m_pCallbackTarget->m_pCamera);
        Camera2D* camera = stage->m_pCamera;
        if (key == L"index") {
            // A camera that is already there is kept, with its position and view.
            if (camera == nullptr) stage->m_pCamera = new Camera2D();
        } else if (key == L"state") {
            if (arrValue[i] != L"play") VOK_FAIL();
            if (!camera->IsPlay()) camera->SetPlay(true);
        } else if (key == L"px") {
            // The position is set as a pair, so "px" passes the present y along and "py" the
            // present x.
            camera->SetRltLeftTopPos(value, camera->GetY());
        } else if (key == L"py") {
            camera->SetRltLeftTopPos(camera->GetX(), value);
        } else if (key == L"sx") {
            camera->SetViewX(value);
        } else if (key == L"sy") {
            camera->SetViewY(value);
        } else if (key == L"sw") {
            camera->SetViewWidth(value);
        } else if (key == L"sh") {
            camera->SetViewHeight(value);
        } else if (key == L"mc") {
            camera->ClearMoves();
        } else if (key == L"mx") {
            moveX = value;
        } else if (key == L"my") {
            moveY = value;
        } else if (key == L"mf") {
            moveFrames = value;
        } else if (key == L"me") {
            // Only the kinds the easing has (0 to 12) are taken.
            moveEase = SafeIntToEnumCast<EaseType>(value, EASE_TYPE_LINEAR, EASE_TYPE_MAX - 1);
        } else {
            VOK_FAIL();
        }
    }
    // Without "mf", or with 0 frames, the collected "mx", "my" and "me" have no effect.
    if (stage->m_pCamera && moveFrames != 0) {
        // A new move takes the place of those still queued instead of following them.
        stage->m_pCamera->ClearMoves();
        stage->m_pCamera->AddMove(CameraMove{0, 0, 0, static_cast<unsigned int>(moveFrames), moveX, moveY, moveEase});
    }
}

void Stage::CallbackEvent_Window(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    VOK_ASSERT(arrName.size()==arrValue.size());
    VOK_ASSERT(m_pCallbackTarget);
    VOK_ASSERT(m_pCallbackTarget->m_pMessageWnd);
    MessageWindow* wnd = m_pCallbackTarget->m_pMessageWnd;
    // Marks a key that was not given. As it is above 2, it also fails the font test below, so a
    // statement without a font keeps the present one.
    constexpr uint8_t NOT_GIVEN = 255;
    uint8_t row = NOT_GIVEN, column = NOT_GIVEN, font = NOT_GIVEN;
    uint32_t actorIndex = 0;
    // Only the keys tested here count; any other key is passed over without a report.
    for (size_t i = 0; i < arrName.size(); ++i) {
        const std::wstring& key = arrName[i];
        const std::wstring& value = arrValue[i];
        if (key == L"index") {
            (void)StringToUInt(value);
        } else if (key == L"type") {
            (void)StringToChar(value);
        } else if (key == L"row") {
            row = static_cast<uint8_t>(StringToChar(value));
        } else if (key == L"column") {
            column = static_cast<uint8_t>(StringToChar(value));
        } else if (key == L"font") {
            font = static_cast<uint8_t>(StringToChar(value));
        } else if (key == L"actorIndex") {
            actorIndex = ReadActorIndex(value);
        }
    }
    // Row and column take effect only together. This comes before the font, because the next call
    // reads the row and column back from the window and would otherwise apply the old ones.
    if (row != NOT_GIVEN && column != NOT_GIVEN) wnd->SetDispStringInfo(wnd->GetFontType(), row, column);
    if (font <= 2) wnd->SetDispStringInfo(font, wnd->GetRow(), wnd->GetColumn());
    if (actorIndex != 0) m_pCallbackTarget->SetMessageWindowActor(static_cast<int32_t>(actorIndex));
}

// ---- text, choices, sound and fades ---------------------------------------------------------------------------

void Stage::CallbackEvent_Message(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    VOK_ASSERT(arrName.size()==arrValue.size());
    VOK_ASSERT(m_pCallbackTarget);
    VOK_ASSERT(m_pCallbackTarget->m_pMessageWnd);
    VOK_ASSERT(m_pCallbackTarget->m_pWorldEvent);
    MessageWindow* wnd = m_pCallbackTarget->m_pMessageWnd;
    Event* event = m_pCallbackTarget->m_pWorldEvent;
    for (size_t i = 0; i < arrName.size(); ++i) {
        const std::wstring& value = arrValue[i];
        // The first line of the statement replaces the window's text, and the later ones are added
        // below it.
        if (i == 0) wnd->SetMessage(value);
        else wnd->AddMessageLine(value);
        wnd->SetState(MESSAGE_WINDOW_STATE_DISP);
        wnd->ResetCounters();
        // Each line sets the flag again before its key is looked at, so after the loop the ready
        // flag follows the key of the last line.
        wnd->SetReady(true);
        const std::wstring& key = arrName[i];
        if (key.empty()) {
        } else if (key == L"aw") {
            // The hold a decision ends: waitState 1 is what DecideSelect asks for, and it then
            // makes the window ready again.
            event->m_Data.waitState = 1;
            wnd->SetReady(false);
        } else if (key == L"dw") {
            // This hold does not set waitState to 1, so by itself it is not released by the Z
            // button in ProcPart_Select.
            event->SetStopFlag();
            wnd->SetReady(false);
        } else {
            VOK_FAIL();
        }
    }
}

void Stage::CallbackEvent_Input(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    VOK_ASSERT(arrName.size()==arrValue.size());
    VOK_ASSERT(m_pCallbackTarget);
    VOK_ASSERT(m_pCallbackTarget->m_pWorldEvent);
    for (size_t i = 0; i < arrName.size(); ++i) {
        if (!arrName[i].empty()) VOK_FAIL();
        // The window's ready flag is not touched, so ProcPart_Event goes on calling the event and
        // this hold rests on waitState alone.
        m_pCallbackTarget->m_pWorldEvent->m_Data.waitState = StringToBool(arrValue[i]) ? 1 : 0;
    }
}

void Stage::CallbackEvent_Select(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    VOK_ASSERT(arrName.size()==arrValue.size());
    SmallHeadSystem& shs = SmallHeadSystem::Get();
    IsEnableReference(&shs);
    // Collected and added in one call, because AddShData keeps the entries of one call in their
    // order within a level, while those of separate calls would come out newest first.
    std::vector<ShData> entries;
    for (size_t i = 0; i < arrName.size(); ++i) {
        const std::wstring& key = arrName[i];
        if (key == L"clear") {
            // Acts at once, while the additions wait until after the loop, so a "clear" that
            // follows an "add" in the same statement still empties only the earlier list.
            shs.Clear();
        } else if (key == L"add") {
            const std::vector<std::wstring> pieces = SplitString(arrValue[i], ',');
            if (pieces.size() < 2) VOK_FAIL();
            // The level comes first: a value of 2,"Yes" gives level 2 and the name Yes. Pieces
            // after the second are ignored.
            entries.emplace_back(StringToInt(pieces[0]), RemoveQuotes(pieces[1]));
        } else {
            VOK_FAIL();
        }
    }
    if (!entries.empty()) shs.AddShData(entries);
}

void Stage::CallbackEvent_Caption(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    VOK_ASSERT(arrName.size()==arrValue.size());
    VOK_ASSERT(m_pCallbackTarget);
    Caption* caption = nullptr;
    // The first pass finds the caption and refuses unknown keys, and the second applies the
    // values. The name may therefore follow the text, and a bad key is caught before the caption
    // changes.
    for (size_t i = 0; i < arrName.size(); ++i) {
        const std::wstring& key = arrName[i];
        if (key == L"name") {
            if (arrValue[i] == L"top") caption = m_pCallbackTarget->m_apCaption[0];
            else if (arrValue[i] == L"bottom") caption = m_pCallbackTarget->m_apCaption[1];
            else VOK_FAIL();
        } else if (key != L"text" && key != L"dispspeed" && key != L"state") {
            VOK_FAIL();
        }
    }
    // A statement that names no caption changes neither of them.
    if (caption == nullptr) return;
    for (size_t i = 0; i < arrName.size(); ++i) {
        const std::wstring& key = arrName[i];
        const std::wstring& value = arrValue[i];
        if (key == L"text") {
            caption->SetText(value);
        } else if (key == L"dispspeed") {
            caption->SetOneDispSpeed(StringToInt(value));
        } else if (key == L"state") {
            if (value == L"open") caption->Open();
            else if (value == L"close") caption->Close();
            else VOK_FAIL();
        }
    }
}

void Stage::CallbackEvent_Sound(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    VOK_ASSERT(arrName.size()==arrValue.size());
    // Applies to the loads that follow it in the same statement and starts again at 0 in the next
    // one, so "index" has to precede its load.
    int32_t index = 0;
    for (size_t i = 0; i < arrName.size(); ++i) {
        Audio audio;
        const std::wstring& key = arrName[i];
        const std::wstring& value = arrValue[i];
        bool loaded = true;
        if (key == L"index") {
            index = StringToInt(value);
        } else if (key == L"loadbgm") {
            loaded = audio.Load(L".\\sound\\" + value, static_cast<BgmIdx>(index));
        } else if (key == L"loadsound") {
            // With index 2 the effect is loaded under effect index 8, and "playse" with 2 then
            // plays sound id 13.
            loaded = audio.Load(L".\\sound\\" + value, static_cast<SeIdx>(index + SCRIPT_SE_INDEX_OFFSET));
        } else if (key == L"playbgm") {
            // Music ids are used as the script gives them, without the offset that effects get.
            audio.PlayLoop(StringToInt(value));
        } else if (key == L"playse") {
            audio.Play(StringToInt(value) + SCRIPT_SE_ID_OFFSET);
        } else if (key == L"pause" || key == L"stop") {
            // Both words do the same, and their value is not read.
            audio.Stop(RESERVED_SOUND_ID);
        } else {
            VOK_FAIL();
        }
        // A sound that does not load leaves its id silent; the script goes on.
        if (!loaded) AppendLog(L"sound: \".\\sound\\" + value + L"\" could not be loaded; it stays silent\n");
    }
}

void Stage::CallbackEvent_Stage(const std::vector<std::wstring>& arrName, const std::vector<std::wstring>& arrValue) {
    VOK_ASSERT(arrName.size()==arrValue.size());
    VOK_ASSERT(m_pCallbackTarget);
    VOK_ASSERT(m_pCallbackTarget->m_pStageEffect);
    StageEffect* effect = m_pCallbackTarget->m_pStageEffect;
    for (size_t i = 0; i < arrName.size(); ++i) {
        if (arrName[i] != L"state") VOK_FAIL();
        // The command only calls the effect's open or close; ProcPart_Objects then updates the
        // effect frame by frame.
        if (arrValue[i] == L"open") effect->Open();
        else if (arrValue[i] == L"close") effect->Close();
        else VOK_FAIL();
    }
}

}  // namespace Vok
