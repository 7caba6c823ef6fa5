#pragma once
// The running game world: the event script being run, the field (the walkability grid), the
// camera, the actors and the party, the message window, two captions, the full-screen fade panel
// and the choice list. Each frame it lets the player walk the party over the field (once the
// script has ended) or runs the script, then updates everything it owns and centres the camera
// on the party's leader. It gives its scripts fifteen commands and the variables "frame" and
// "select".
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vok {

class Camera2D;
class Caption;
class Character;
class Event;
class Field;
class MessageWindow;
class Party;
class StageEffect;

// One actor's settings as an "actor" statement gives them.
struct ActorData {
    int32_t index = 0;  // 0: no number
    std::wstring name;
    int32_t fieldAnimeType = 0;  // kept, read by nothing
    std::wstring fieldTextureName;
    int32_t fieldX = -1;  // start tile
    int32_t fieldY = -1;
    int32_t fieldDirection = 4;  // 0 east, 1 west, 2 south, 3 north, 4 none given
    int32_t mesWindowTextureNum = 0;
    std::wstring mesWindowTextureName;
    int32_t mesWindowPartsCoord[4] = {0, 0, 0, 0};
};

class Stage {
public:
    // The stage's states.
    enum StageState : int32_t {
        STAGE_STATE_MADE = 0,   // no event yet
        STAGE_STATE_FREE = 1,   // the script has ended: the player walks the party
        STAGE_STATE_EVENT = 2,  // the event is running
        STAGE_STATE_IDLE = 3,   // treated like 0
    };

    // Texture slots of an actor of index k: its sprite at 90 + k, its window images at 97 + 4k + i.
    static constexpr int ACTOR_SPRITE_TEXTURE_BASE = 90;
    static constexpr int ACTOR_WINDOW_TEXTURE_BASE = 97;

    Stage();
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // Loads "data\" + name + ".txt" as the event to run (the old one is deleted), installs the
    // value hooks and the fifteen commands, empties the party and makes the state 2.
    void LoadWorldEvent(const std::wstring& name);
    // One frame: free walk or the event and the choice input, then every object's update and the
    // camera step.
    void Proc();
    // Draws the field, the actors, the party, the captions, the choice list, the message window
    // and the fade panel, in that order.
    void Draw();

    Field* GetField() { return m_pField; }
    // The camera the field holds (the fatal report without a field).
    Camera2D* GetFieldCamera2D();

    // Copies the first actor record of the index into the message window; nothing when none has it.
    void SetMessageWindowActor(int32_t actorIndex);

    // For the hosts and the tests.
    int32_t GetState() const { return m_State; }
    Camera2D* GetCamera() { return m_pCamera; }
    Event* GetWorldEvent() { return m_pWorldEvent; }
    MessageWindow* GetMessageWindow() { return m_pMessageWnd; }
    Caption* GetCaption(int i) { return m_apCaption[i]; }
    StageEffect* GetStageEffect() { return m_pStageEffect; }
    Party* GetParty() { return m_pParty; }
    const std::vector<ActorData>& GetActorData() const { return m_arrActorData; }
    const std::vector<Character*>& GetActors() const { return m_arrActor; }
    // A script variable; the empty text when there is none.
    const std::wstring& GetVariable(const std::wstring& name) const;

    // The stage whose event is running or whose choice is being decided; null when none is.
    static Stage* m_pCallbackTarget;

    // The value hooks installed on every event.
    static bool Callback_Check();
    static std::pair<int32_t, int32_t> Callback_GetPair();
    static void Callback_SetValue(const std::wstring& name, const std::wstring& value);
    static std::wstring Callback_GetValue(const std::wstring& name);

    // The fifteen commands, in the order they are registered.
    static void CallbackEvent_Index(const std::vector<std::wstring>& arrName,
                                    const std::vector<std::wstring>& arrValue);
    static void CallbackEvent_Input(const std::vector<std::wstring>& arrName,
                                    const std::vector<std::wstring>& arrValue);
    static void CallbackEvent_Camera(const std::vector<std::wstring>& arrName,
                                     const std::vector<std::wstring>& arrValue);
    static void CallbackEvent_Sound(const std::vector<std::wstring>& arrName,
                                    const std::vector<std::wstring>& arrValue);
    static void CallbackEvent_Caption(const std::vector<std::wstring>& arrName,
                                      const std::vector<std::wstring>& arrValue);
    static void CallbackEvent_Actor(const std::vector<std::wstring>& arrName,
                                    const std::vector<std::wstring>& arrValue);
    static void CallbackEvent_Field(const std::vector<std::wstring>& arrName,
                                    const std::vector<std::wstring>& arrValue);
    static void CallbackEvent_MakeEvent_Index(const std::vector<std::wstring>& arrName,
                                              const std::vector<std::wstring>& arrValue);
    static void CallbackEvent_Window(const std::vector<std::wstring>& arrName,
                                     const std::vector<std::wstring>& arrValue);
    static void CallbackEvent_Message(const std::vector<std::wstring>& arrName,
                                      const std::vector<std::wstring>& arrValue);
    static void CallbackEvent_Refresh(const std::vector<std::wstring>& arrName,
                                      const std::vector<std::wstring>& arrValue);
    static void CallbackEvent_Scroll(const std::vector<std::wstring>& arrName,
                                     const std::vector<std::wstring>& arrValue);
    static void CallbackEvent_Action(const std::vector<std::wstring>& arrName,
                                     const std::vector<std::wstring>& arrValue);
    static void CallbackEvent_Select(const std::vector<std::wstring>& arrName,
                                     const std::vector<std::wstring>& arrValue);
    static void CallbackEvent_Stage(const std::vector<std::wstring>& arrName,
                                    const std::vector<std::wstring>& arrValue);

private:
    void ResetMessageWindow();
    void ResetForEvent();
    void ProcPart_FreeInput();
    void ProcPart_Event();
    void ProcPart_Select();
    void ProcPart_Objects();
    void ProcPart_Camera();
    void CalcCamera();
    void DecideSelect();
    bool IsPartyMember(int32_t actorIndex);

    int32_t m_State;
    Camera2D* m_pCamera;
    Event* m_pWorldEvent;
    Field* m_pField;
    MessageWindow* m_pMessageWnd;
    Caption* m_apCaption[2];  // top, bottom
    StageEffect* m_pStageEffect;
    std::vector<ActorData> m_arrActorData;
    std::vector<Character*> m_arrActor;
    std::map<std::wstring, std::wstring> m_mapVariable;
    Party* m_pParty;
};

}  // namespace Vok
