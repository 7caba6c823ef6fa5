/*
 * Runs an editor in which stamps (images or plain rectangles) are placed in groups on a stage's
 * field, then saved and loaded. Proc updates either the main state, where menus, keys, mouse and
 * wheel change m_CursorStamp or the current group, or the command state, which waits on the
 * command menu. Edits go straight into the FieldData of the stage's field, and Draw paints the
 * groups from it layer by layer. A stamp names its image by index, and imageList entry i belongs
 * to texture slot STAMP_TEXTURE_BASE + i; after slots are refilled, ReloadImageList runs last to
 * restore that match.
 */
#include "vok/scene/SceneMakeField.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/Device.h"
#include "platform/ImageRead.h"
#include "platform/Input.h"
#include "platform/Path.h"
#include "platform/Window.h"
#include "vok/file/FileOutput.h"
#include "vok/game/Camera2D.h"
#include "vok/game/GameData.h"
#include "vok/game/SimpleMenu.h"
#include "vok/game/Stage.h"
#include "vok/graphics/Draw2D.h"
#include "vok/graphics/ImageFileList.h"
#include "vok/graphics/ImageFont.h"
#include "vok/system/AssertReport.h"
#include "vok/system/Audio.h"
#include "vok/system/Controller.h"
#include "vok/system/SystemOffer.h"
#include "vok/system/TextureManager.h"
#include "vok/system/TmCharaInput.h"
#include "vok/utile/HashStructure.h"
#include "vok/utile/StringUtil.h"
#include "vok/utile/_Template.h"
#include "wbt/InputManager.h"

namespace Vok {

// clang-format off
const uint32_t g_StampColorTable[STAMP_COLOR_NUM] = {
    0x000000, 0x808080, 0x800000, 0x808040, 0x008000, 0x008080, 0x000080, 0x800080, 0x004040, 0x0080FF,
    0x004080, 0x804000, 0xFFFFFF, 0xC0C0C0, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF,
    0xFFFF80, 0x00FF80, 0xFF0080, 0xFF8000,  // row 0
    0x000000, 0x0F0F0F, 0x1E1E1E, 0x2D2D2D, 0x3C3C3C, 0x4B4B4B, 0x555555, 0x5F5F5F, 0x696969, 0x737373,
    0x7D7D7D, 0x878787, 0x919191, 0x9B9B9B, 0xA5A5A5, 0xAFAFAF, 0xB9B9B9, 0xC3C3C3, 0xCDCDCD, 0xD7D7D7,
    0xE1E1E1, 0xEBEBEB, 0xF5F5F5, 0xFFFFFF,  // row 1
    0x99C4DE, 0x74C1DB, 0xB8BBC3, 0x054B6C, 0x0C419A, 0x073867, 0xCCE0EE, 0x74A3CC, 0x8F9CAC, 0x0571B0,
    0x0A50A1, 0x09467C, 0xCBD5E8, 0x9ACED8, 0x80A6CE, 0x376A92, 0x576B92, 0x0C2071, 0xCCE0D7, 0x99B8C5,
    0x6685A5, 0x2F98AB, 0x083371, 0x093F7F,  // row 2
    0xFBB4CE, 0xFC9A5C, 0xFB6B47, 0x985E2C, 0xA92155, 0x5C2D2F, 0xF1DAC4, 0xF881AC, 0xD7602E, 0xD92F01,
    0xB23938, 0x973030, 0xF2FA7F, 0xD79D91, 0xFA8086, 0xFF5900, 0xD90000, 0x6B1817, 0xFFFF00, 0xEE7E7C,
    0xF768A9, 0x8E2E2D, 0xFF002C, 0x88001B,  // row 3
    0xFFFF11, 0xD0016C, 0xF21478, 0xCB000D, 0xB30F09, 0x8C0E0F, 0xE6E72A, 0xEA2966, 0xF70046, 0xE11242,
    0x8C0165, 0xB20026, 0xFE3310, 0xF31D80, 0xE60000, 0xC5016C, 0xCC0000, 0x510038, 0xFE0009, 0xF21478,
    0xFA4248, 0xFD1B15, 0xC5016C, 0x5C0D42,  // row 4
    0xFEE6AA, 0xBFE6C3, 0x67A9CF, 0x35AACD, 0x3698C5, 0x20659E, 0xFED98E, 0xD9F1EA, 0xA6DDCB, 0x99D8C9,
    0xB3E2D8, 0x99C3C0, 0xFFFFD9, 0xFCC0D3, 0xBFE47F, 0xB3DE69, 0x8DD09E, 0x67AE8B, 0xFFF2AE, 0xFFFF99,
    0xBFE47F, 0x99B57F, 0x86A9AA, 0x5BA08F,  // row 5
    0xE6EDB4, 0xE5D6C2, 0xA7DDE0, 0xBFCFA5, 0xB3DE69, 0x67B8A1, 0xFEE692, 0xFDD9C9, 0xCBD5E8, 0x99D8C9,
    0x8DD09E, 0x74A2C3, 0xF1E2F0, 0xA7DDE0, 0xBFE7E5, 0x9AD9DD, 0xE6DC62, 0x9D9AC3, 0xF2EDE9, 0x8DC9E0,
    0xFDCDA1, 0x8DD09E, 0x8DD3C7, 0x6EA2A4,  // row 6
    0xA68C31, 0x674B24, 0x3B4C2D, 0x5B1324, 0x353122, 0x1C2E2A, 0x99732F, 0x7F3F09, 0x1E575B, 0x4E3C15,
    0x452D55, 0x11282C, 0x747544, 0x5B4B58, 0x7F3C17, 0x2E3C77, 0x2D4474, 0x3B0A13, 0x655E68, 0x0C41A4,
    0x672515, 0x153E58, 0x443552, 0x112247,  // row 7
    0xFEE692, 0xB3DE69, 0xFB9A7A, 0x7FC31C, 0x67B8A1, 0xCB241E, 0xFED9A6, 0xB3D6BD, 0x8DD3C7, 0x5AC1DA,
    0xFB6747, 0xFA343D, 0xD9F0B0, 0xCCD12C, 0xF98199, 0xFA5B5E, 0xF768A9, 0xFF4100, 0xFFF263, 0x8DD09E,
    0x73C692, 0xFF7F0D, 0xFD9A47, 0x28A47E,  // row 8
    0xFEE6E6, 0xEC8BC4, 0xC41284, 0x1B328D, 0xC9001A, 0x40110C, 0xD9F0B0, 0xFF990E, 0x008D54, 0x335016,
    0x1A4316, 0xBD1028, 0xBFE48A, 0x67C5CA, 0x66BF7F, 0xE51485, 0x8C1F02, 0x284731, 0xFFE619, 0xA6D85F,
    0x1395C1, 0x4F9C8F, 0x2F1A62, 0x343122,  // row 9
};
// clang-format on

SceneMakeField* SceneMakeField::m_pInstance = nullptr;
bool SceneMakeField::m_MergeStampDraws = true;

namespace {

// Sound ids.
constexpr int SOUND_DECIDE = 5;
constexpr int SOUND_DELETE = 6;
constexpr int SOUND_CURSOR = 7;
constexpr int SOUND_OPEN = 8;
constexpr int SOUND_CLOSE = 9;

// The text entry's texture slot and the colour its strip is shown in.
constexpr int TEXT_ENTRY_TEXTURE = 900;
constexpr uint32_t TEXT_ENTRY_COLOR = 0xFFFFEEDD;

const wchar_t* const EVENT_NAME = L"eventMakeField";
const wchar_t* const LATEST_SAVE = L"save\\latest.txt";

// Indexed by m_WheelMode. The mode menu lists its entries in the same order, because a picked
// entry's index becomes the mode directly. Index 0 is the menu's minimise entry, which is why the
// comma and period keys step through 1 to 5 only.
const wchar_t* const WHEEL_MODE_NAME[SceneMakeField::WHEEL_MODE_MAX] = {
    L"最小化／最大化", L"拡縮調節", L"回転調節", L"カラー選択", L"アルファ調節", L"画像選択",
};
// Indexed by m_DispSetting, which the W key cycles through 0 to 3.
const wchar_t* const DISP_SETTING_NAME[SceneMakeField::DISP_SETTING_MAX] = {
    L"非表示",
    L"通常表示",
    L"升目表示",
    L"当たり判定表示",
};
// Indexed by a group's type: 0 is drawn first, 1 is sorted by depth, 2 is drawn last.
const wchar_t* const LAYER_NAME[3] = {L"背景層", L"プライオリティ層", L"前面層"};
const wchar_t* const STATE_NAME[2] = {L"メイン", L"コマンド"};

void PlaySound(int id) { Audio().Play(id); }

Controller& Pad() { return *Controller::Get(); }

// Counts the frame a button goes down as well as the frames it stays down, so the two keys of the
// quit chord need not be pressed in the same frame.
bool IsDown(ButtonState s) { return s == ButtonState::Push || s == ButtonState::Hold; }

// 4.28 fixed point to a 32-bit float.
float FixedToFloat(uint32_t v) { return static_cast<float>(v) * (1.0f / 268435456.0f); }

// Whether the path names an image file that the texture slots can take.
bool IsLoadableImage(const std::wstring& path) {
    // The whole image is decoded just to learn whether it can be, so a file with a fitting name
    // but broken contents is refused here, before it takes a slot. Paths of 260 characters or more
    // are refused without touching the disk.
    if (path.empty() || path.size() >= 260) return false;
    Platform::DecodedImage image;
    return Platform::ReadImageFile(Platform::NativePath(path), image);
}

// A stamp image that is not loaded: a line in log.txt.
void LogSkippedImage(const std::wstring& path, const wchar_t* why) {
    AppendLog(L"SceneMakeField: " + path + L": " + why + L"\n");
}

}  // namespace

// ---- construction and life cycle ---------------------------------------------------------------

SceneMakeField::SceneMakeField()
    : m_State(STATE_MAIN),
      m_WheelMode(WHEEL_SCALE),
      m_DispSetting(1),
      m_CursorStamp(),
      m_NowStampIndex(0),
      m_pStage(nullptr),
      m_pModeMenu(nullptr),
      m_pCommandButton(nullptr),
      m_pCommandMenu(nullptr) {
    // 1. The frame counter the stage reads.
    GameData::Create();
    // 2. A text entry (only where a host made one; the program makes none) starts disabled.
    if (g_pCharaInput) g_pCharaInput->SetEnable(false);
    // 3. The three menus.
    m_pModeMenu = new SimpleMenu(560, 60, 6);
    // An item's position is the value that ProcPart_MainStateMain takes as the wheel mode, so a
    // new entry has to be placed to match the mode numbers.
    const wchar_t* const modeItems[] = {L"＿最小化", L"拡縮", L"回転", L"カラー", L"アルファ", L"画像"};
    for (uint32_t i = 0; i < 6; ++i) m_pModeMenu->SetMenuItem(i, modeItems[i]);
    m_pModeMenu->m_MinX = 560;
    m_pModeMenu->m_MinY = 0;
    m_pModeMenu->m_MinWidth = 64;
    m_pModeMenu->m_MinHeight = 24;

    m_pCommandButton = new SimpleMenu(560, 200, 2);
    m_pCommandButton->SetMenuItem(0, L"＿最小化");
    m_pCommandButton->SetMenuItem(1, L"コマンド");
    m_pCommandButton->m_MinX = 560;
    // Minimised, the mode menu covers rows 0 to 23, so starting at 28 keeps the two minimised
    // menus apart.
    m_pCommandButton->m_MinY = 28;
    m_pCommandButton->m_MinWidth = 64;
    m_pCommandButton->m_MinHeight = 24;

    m_pCommandMenu = new SimpleMenu(520, 60, 5);
    // The positions are the case numbers in ProcPart_MainStateCommand; both have to change
    // together.
    const wchar_t* const commandItems[] = {L"×閉じる", L"クリア", L"セーブ", L"ロード", L"画像の更新"};
    for (uint32_t i = 0; i < 5; ++i) m_pCommandMenu->SetMenuItem(i, commandItems[i]);

    // The command menu is not opened here: it waits for OpenCommandMenu.
    m_pModeMenu->Open();
    m_pCommandButton->Open();
}

SceneMakeField::~SceneMakeField() {
    Release();
    // The screenshot callback must never reach a deleted scene.
    if (m_pInstance == this) m_pInstance = nullptr;
}

// The order matters. The stage comes first because the later calls edit its field data, and
// ResetStamp makes sure that a current group exists. The image folder then fills the texture
// slots, the field's own images take the slots left over, and only then can ReloadImageList
// translate the stamps' indices and rebuild the list.
void SceneMakeField::Init(Quib*) {
    Controller::Get()->SetHoldInterval(4);
    CreateStage(EVENT_NAME);
    ResetStamp(true);
    LoadStampImages();
    AppendFieldImages();
    ReloadImageList();
}

void SceneMakeField::CreateStage(const std::wstring& eventName) {
    // Every pointer obtained from GetFriendFieldDataPointer or GetNowStampGroup points into the
    // old stage and is invalid after this delete.
    delete m_pStage;
    m_pStage = new Stage();
    m_pStage->LoadWorldEvent(eventName);
    m_pStage->Proc();
}

// Each pointer is nulled after its delete, so the destructor's call after an earlier Release does
// not delete the menus or the stage twice. The frame counter goes last because the stage reads it.
void SceneMakeField::Release() {
    delete m_pCommandMenu;
    m_pCommandMenu = nullptr;
    delete m_pCommandButton;
    m_pCommandButton = nullptr;
    delete m_pModeMenu;
    m_pModeMenu = nullptr;
    delete m_pStage;
    m_pStage = nullptr;
    GameData::Destroy();
}

// Gives the cursor a fresh 32 x 32 rectangle stamp and makes the first group current. With
// keepGroups false all placed stamps are dropped. Either way at least one group remains, an empty
// one on layer 0 if need be, because GetNowStampGroup asserts that m_NowStampIndex names an
// existing group.
void SceneMakeField::ResetStamp(bool keepGroups) {
    m_CursorStamp = DispData();
    m_CursorStamp.parts = {0, 0, 32, 32};
    m_NowStampIndex = 0;
    FieldData* pF = GetFriendFieldDataPointer();
    if (!keepGroups) pF->dispList.clear();
    if (pF->dispList.empty()) pF->dispList.push_back(StampGroup{0, 0, {}});
}

// The result points into the current stage's field, so fetch it again after CreateStage instead of
// keeping it across frames.
FieldData* SceneMakeField::GetFriendFieldDataPointer() {
    VOK_ASSERT_TEXT(m_pStage && m_pStage->GetField(), "m_pStage->GetField()");
    return &m_pStage->GetField()->m_FieldData;
}

// The reference points into dispList itself: do not hold on to it across an insertion or removal
// of groups.
StampGroup& SceneMakeField::GetNowStampGroup() {
    FieldData* pF = GetFriendFieldDataPointer();
    VOK_ASSERT(pF->dispList.empty()==false);
    VOK_ASSERT(m_NowStampIndex<pF->dispList.size());
    return pF->dispList[m_NowStampIndex];
}

Point SceneMakeField::GetFieldCursor() {
    // The mouse position is in screen pixels and the camera's position is added to reach the
    // field: mouse (100, 50) with the camera at (320, 0) gives (420, 50). Without a stage, a field
    // or a camera the screen position is returned as it is.
    Point p{g_pInputMan->m_MousePos.x, g_pInputMan->m_MousePos.y};
    if (m_pStage && m_pStage->GetField()) {
        if (const Camera2D* cam = m_pStage->GetFieldCamera2D()) {
            p.x += cam->GetX();
            p.y += cam->GetY();
        }
    }
    return p;
}

// ---- the frame's update --------------------------------------------------------------------------

int SceneMakeField::Proc() {
    // 1. The quit chord.
    if (IsDown(Pad().GetButtonState(BUTTON_COMMA)) && IsDown(Pad().GetButtonState(BUTTON_PERIOD))) {
        SystemOffer::Get()->GetHwnd();  // the window to close
        // This only asks for the end; the rest of this frame's update still runs.
        Platform::RequestQuit();
    }
    // 2. The text-entry toggle (only where a host made a text entry): the right button going down
    // while left Ctrl is held switches between the logical buttons and the text entry.
    if (g_pCharaInput && g_pInputMan && g_pInputMan->m_aMouseButton[1] && !g_pInputMan->m_aMouseButtonOld[1] &&
        g_pInputMan->m_aKey[DIK_LCONTROL]) {
        // Exactly one of the two is enabled after the toggle: with the buttons on, they go off and
        // the text entry gets the opposite value, on. The chord is read from g_pInputMan and not
        // from the controller, so it can also switch the buttons back on while they are disabled.
        Pad().SetEnable(!Pad().GetEnable());
        g_pCharaInput->SetEnable(!Pad().GetEnable());
    }
    // 3. The state's update.
    switch (m_State) {
        case STATE_MAIN: ProcPart_MainStateMain(); break;
        case STATE_COMMAND: ProcPart_MainStateCommand(); break;
        default: VOK_FAIL();
    }
    return 0;
}

// Takes one branch per frame, in falling priority: mode menu, command button, the A and S keys,
// and last the editing. The frame counter and the stage advance inside ProcPart_EditStamp, so on a
// frame that a menu pick or one of these keys uses up, both stand still.
void SceneMakeField::ProcPart_MainStateMain() {
    m_pModeMenu->Proc();
    m_pCommandButton->Proc();

    // -1 means that nothing was picked this frame.
    const int mode = m_pModeMenu->m_SelectIndex;
    const int command = m_pCommandButton->m_SelectIndex;
    if (mode == 0) {
        m_pModeMenu->ToggleMinimize();
    } else if (mode >= 1 && mode < WHEEL_MODE_MAX) {
        m_WheelMode = mode;
        PlaySound(SOUND_DECIDE);
    } else if (mode != -1) {
        VOK_FAIL();
    } else if (command == 0) {
        m_pCommandButton->ToggleMinimize();
    } else if (command == 1) {
        OpenCommandMenu();
    } else if (command != -1) {
        VOK_FAIL();
    } else if (Pad().IsPush(BUTTON_A)) {
        OpenCommandMenu();
    } else if (Pad().IsPush(BUTTON_S)) {
        Command_Save();
    } else {
        ProcPart_EditStamp();
        // Only the wheel's direction counts: a fast turn that reports a large value still makes
        // one change per frame. The wheel is handled after ProcPart_EditStamp, so a mode chosen by
        // key in this frame already applies.
        const int32_t wheel = g_pInputMan->m_MouseWheel;
        const bool up = wheel > 0;
        switch (m_WheelMode) {
            case WHEEL_MINIMIZE: break;
            case WHEEL_SCALE:
                if (wheel != 0) ProcPart_WheelScale(up);
                break;
            case WHEEL_ROT:
                if (wheel != 0) ProcPart_WheelRot(up);
                break;
            case WHEEL_COLOR:
                if (wheel != 0) ProcPart_WheelColor(up);
                break;
            case WHEEL_ALPHA:
                if (wheel != 0) ProcPart_WheelAlpha(up);
                break;
            case WHEEL_IMAGE:
                if (wheel != 0) ProcPart_WheelImage(up);
                break;
            default: VOK_FAIL();
        }
    }
}

// The mouse and key actions form one chain, so at most one of them happens per frame and the
// earlier test wins; a left button pressed over a menu places nothing but still uses up the chain.
// The raw mode keys, the frame counter, the stage and the cursor stamp's position follow in every
// call.
void SceneMakeField::ProcPart_EditStamp() {
    Controller& pad = Pad();
    Controller::Impl& impl = pad.GetImpl();
    // Both menus must be unlocked and the cursor must be off their entries (-1 is no hit), or a
    // click meant for a menu would also drop a stamp behind it.
    const bool menusFree = m_pModeMenu->m_LockCount == 0 && m_pModeMenu->GetMenuHit() == -1 &&
                           m_pCommandButton->m_LockCount == 0 && m_pCommandButton->GetMenuHit() == -1;

    // The push places a stamp at once. While the button is held, more follow only after the hold
    // count has passed 1, so the first count of a hold does not add a second stamp; removal below
    // waits until the count has passed 2.
    if (pad.GetLMouseState() == ButtonState::Push || (impl.IsLMouseHold() && pad.GetLMouseHoldCount() > 1)) {
        // 1. Place a copy of the cursor stamp (never through a menu).
        if (menusFree) {
            DispData stamp = m_CursorStamp;
            const Camera2D* cam = m_pStage ? m_pStage->GetFieldCamera2D() : nullptr;
            if (cam) {
                // The cursor stamp keeps screen coordinates, while a placed stamp needs field
                // coordinates: mouse x 100 with the camera at 640 is stored as 740. Only the copy
                // is changed, so the cursor stays under the mouse.
                stamp.dst.x = g_pInputMan->m_MousePos.x + cam->GetX();
                stamp.dst.y = g_pInputMan->m_MousePos.y + cam->GetY();
            }
            StampGroup& group = GetNowStampGroup();
            group.stamps.push_back(stamp);
            // The depth of a priority group: the lowest field row placed into it.
            const uint16_t y16 = static_cast<uint16_t>(GetFieldCursor().y);
            // The priority only grows here: a group at 120 that gets a stamp at row 200 becomes
            // 200, and a later stamp at row 90 leaves it there.
            group.priority = std::max(group.priority, y16);
            PlaySound(SOUND_DECIDE);
        }
    } else if (pad.GetRMouseState() == ButtonState::Push || (impl.IsRMouseHold() && pad.GetRMouseHoldCount() > 2) ||
               pad.IsPushOrRepeat(BUTTON_Z)) {
        // 2. Remove the current group's last stamp; an emptied group goes unless it is the only one.
        FieldData* pF = GetFriendFieldDataPointer();
        StampGroup& group = GetNowStampGroup();
        // Stays false when the group was empty already or has just lost its last stamp; in both
        // cases the group itself is next to go.
        bool done = false;
        if (!group.stamps.empty()) {
            group.stamps.pop_back();
            PlaySound(SOUND_DELETE);
            if (!group.stamps.empty()) {
                group.priority = 0;
                done = true;
            }
        }
        if (!done) {
            if (pF->dispList.size() > 1) {
                pF->dispList.erase(pF->dispList.begin() + m_NowStampIndex);
                // Erasing the last group would leave the index one past the end: with three groups
                // and index 2, two remain and the index becomes 1. Erasing an earlier group keeps
                // the index, which then names the group that followed.
                if (m_NowStampIndex >= pF->dispList.size())
                    m_NowStampIndex = static_cast<uint32_t>(pF->dispList.size() - 1);
                PlaySound(SOUND_DELETE);
            } else {
                group.priority = 0;
            }
        }
    } else if (pad.IsPushOrRepeat(BUTTON_COMMA)) {
        // 3. The previous wheel mode.
        m_WheelMode = m_WheelMode <= 1 ? 5 : m_WheelMode - 1;
        PlaySound(SOUND_CURSOR);
    } else if (pad.IsPushOrRepeat(BUTTON_PERIOD)) {
        // 4. The next wheel mode.
        m_WheelMode = m_WheelMode >= 5 ? 1 : m_WheelMode + 1;
        PlaySound(SOUND_CURSOR);
    } else if (pad.IsPush(BUTTON_G)) {
        // 5. The current group's layer.
        StampGroup& group = GetNowStampGroup();
        // Cycles 0, 1, 2 and back to 0; a larger type, as a loaded field might hold, also goes to
        // 0.
        group.type = group.type >= 2 ? 0 : group.type + 1;
        PlaySound(SOUND_CURSOR);
    } else if (pad.IsPush(BUTTON_N)) {
        // 6. A new group on the current group's layer becomes current.
        FieldData* pF = GetFriendFieldDataPointer();
        // The type is copied out before the insertion, so no reference into dispList is held while
        // the list grows.
        const int32_t type = GetNowStampGroup().type;
        pF->dispList.push_back(StampGroup{type, 0, {}});
        m_NowStampIndex = static_cast<uint32_t>(pF->dispList.size() - 1);
        PlaySound(SOUND_DECIDE);
    } else if (pad.IsPushOrRepeat(BUTTON_W)) {
        // 7. The display setting; hidden closes the menus, the others (re)open them.
        m_DispSetting = m_DispSetting >= 3 ? 0 : m_DispSetting + 1;
        // Hiding closes the menus as well, but the A key still opens the command menu and S still
        // saves.
        if (m_DispSetting == 0) {
            m_pModeMenu->Close();
            m_pCommandButton->Close();
        } else {
            m_pModeMenu->Open();
            m_pCommandButton->Open();
        }
        PlaySound(SOUND_CURSOR);
    }

    // 8. The raw mode keys, every frame they are down.
    if (pad.GetEnable()) {
        // These keys are read past the controller, so its enable flag has to be tested by hand;
        // otherwise typing into the text entry would change the wheel mode.
        struct ModeKey {
            uint8_t key;
            int mode;
        };
        // The key values index m_aKey in the same numbering as DIK_LCONTROL. With several keys
        // down the first entry in the table wins, because the loop stops there.
        static const ModeKey keys[] = {
            {0x12, WHEEL_SCALE}, {0x13, WHEEL_ROT}, {0x2E, WHEEL_COLOR}, {0x1E, WHEEL_ALPHA}, {0x17, WHEEL_IMAGE}};
        for (const ModeKey& k : keys) {
            if (g_pInputMan->m_aKey[k.key]) {
                m_WheelMode = k.mode;
                PlaySound(SOUND_CURSOR);
                break;
            }
        }
    }
    // 9. The frame counter, 10. the stage's frame (its free walk scrolls the field).
    GameData::Get()->m_FrameCount += 1;
    if (m_pStage) m_pStage->Proc();
    // 11. The cursor stamp follows the raw cursor.
    m_CursorStamp.dst = Point{g_pInputMan->m_MousePos.x, g_pInputMan->m_MousePos.y};
}

// Changes the size by a coarse step above SCALE_STEP_FINE_LIMIT and by a fine one up to it.
// Growing stops once the value exceeds SCALE_MAX, so the last step may end above that limit.
// Shrinking never goes below one fine step, and the test before the subtraction also keeps the
// unsigned value from wrapping: in the fine range two steps become one, and one stays one.
void SceneMakeField::ProcPart_WheelScale(bool up) {
    uint32_t& s = m_CursorStamp.scale;
    const uint32_t step = s > SCALE_STEP_FINE_LIMIT ? SCALE_STEP : SCALE_STEP_FINE;
    if (up) s = s > SCALE_MAX ? s : s + step;
    else s = s >= step + SCALE_STEP_FINE ? s - step : SCALE_STEP_FINE;
}

// The angle is kept from 0 up to, but not including, ROT_FULL_TURN. Turning down from 0 adds the
// full turn before subtracting, because the value is unsigned, and gives ROT_FULL_TURN - ROT_STEP;
// turning up from there lands on 0 again.
void SceneMakeField::ProcPart_WheelRot(bool up) {
    uint32_t r = m_CursorStamp.rot % ROT_FULL_TURN;
    if (up) r = r + ROT_STEP >= ROT_FULL_TURN ? r + ROT_STEP - ROT_FULL_TURN : r + ROT_STEP;
    else r = r < ROT_STEP ? r + ROT_FULL_TURN - ROT_STEP : r - ROT_STEP;
    m_CursorStamp.rot = r;
}

void SceneMakeField::ProcPart_WheelColor(bool up) {
    uint32_t& i = m_CursorStamp.colorIndex;
    if (i >= STAMP_COLOR_NUM) i = 0;  // a loaded value outside the table
    if (up) i = i + 1 >= STAMP_COLOR_NUM ? 0 : i + 1;
    else i = i == 0 ? STAMP_COLOR_NUM - 1 : i - 1;
    // The table holds colour without alpha, so the top byte is carried over: 0x80000000 at index
    // 0, turned up, takes entry 1 (0x808080) and becomes 0x80808080.
    m_CursorStamp.color = (m_CursorStamp.color & 0xFF000000u) | g_StampColorTable[i];
    PlaySound(SOUND_CURSOR);
}

// One notch is 16 single steps on a ring of 0 to 254. Turning up from 250 passes 254 and 0 and
// ends at 11; turning down from 5 ends at 244. A starting value of 255 goes to 0 or 254 with the
// first step, and the wheel does not come back to 255.
void SceneMakeField::ProcPart_WheelAlpha(bool up) {
    uint32_t a = m_CursorStamp.color >> 24;
    for (int n = 0; n < 16; ++n) {
        if (up) a = a < 254 ? a + 1 : 0;
        else a = a > 0 ? a - 1 : 254;
    }
    m_CursorStamp.color = (m_CursorStamp.color & 0x00FFFFFFu) | (a << 24);
    PlaySound(SOUND_CURSOR);
}

// Steps through imageList and sets the source rectangle to match: index 0 is the 32 x 32 plain
// rectangle, any other index the whole texture. The size is read from slot STAMP_TEXTURE_BASE +
// index, which is the right image only while the list and the slots agree, as ReloadImageList
// leaves them.
void SceneMakeField::ProcPart_WheelImage(bool up) {
    FieldData* pF = GetFriendFieldDataPointer();
    if (pF->imageList.empty()) return;
    const int count = static_cast<int>(pF->imageList.size());
    int index = static_cast<int>(m_CursorStamp.imageIndex);
    index = up ? EnumPlusplusLoop<int>(index, count) : EnumMinusminusLoop<int>(index, count);
    m_CursorStamp.imageIndex = static_cast<uint32_t>(index);
    m_CursorStamp.parts.x = 0;
    m_CursorStamp.parts.y = 0;
    if (index == 0) {
        m_CursorStamp.parts.w = 32;
        m_CursorStamp.parts.h = 32;
    } else {
        TextureManager& tm = TextureManager::Get();
        m_CursorStamp.parts.w = tm.GetWidth(STAMP_TEXTURE_BASE + index);
        m_CursorStamp.parts.h = tm.GetHeight(STAMP_TEXTURE_BASE + index);
    }
    PlaySound(SOUND_CURSOR);
}

void SceneMakeField::OpenCommandMenu() {
    // From the next frame on, Proc runs only the command menu, so editing, the frame counter and
    // the stage pause until the menu is hidden again.
    m_State = STATE_COMMAND;
    m_pCommandMenu->Open();
    PlaySound(SOUND_OPEN);
}

void SceneMakeField::ProcPart_MainStateCommand() {
    if (!m_pCommandMenu || !m_pCommandMenu->m_pIcon) return;
    m_pCommandMenu->Proc();
    const IconState state = m_pCommandMenu->m_pIcon->GetState();
    // Command_Close does not touch m_State; the main state returns here, once the icon reports
    // that it is hidden.
    if (state == ICON_STATE_HIDE) {
        m_State = STATE_MAIN;
        return;
    }
    // While the menu is neither hidden nor fully shown, picks and shortcut keys are ignored.
    if (state != ICON_STATE_SHOW) return;
    switch (m_pCommandMenu->m_SelectIndex) {
        case -1: break;
        case 0: Command_Close(); return;
        case 1: Command_Clear(); return;
        case 2: Command_Save(); return;
        case 3: Command_Load(); return;
        case 4: Command_ReloadImage(); return;
        default: VOK_FAIL();
    }
    // The shortcut keys count only while the menu is unlocked and the cursor is off its entries.
    if (m_pCommandMenu->m_LockCount != 0 || m_pCommandMenu->GetMenuHit() != -1) return;
    Controller& pad = Pad();
    // Key meanings differ between the states: S loads here but saves in the main state, and A
    // closes the menu it opened there.
    if (pad.IsPush(BUTTON_Z)) Command_Clear();
    else if (pad.IsPush(BUTTON_X)) Command_ReloadImage();
    else if (pad.IsPush(BUTTON_A)) Command_Close();
    else if (pad.IsPush(BUTTON_S)) Command_Load();
}

void SceneMakeField::Command_Close() {
    m_pCommandMenu->Close();
    PlaySound(SOUND_CLOSE);
}

void SceneMakeField::Command_Clear() {
    PlaySound(SOUND_DECIDE);
    // All groups go and one empty group takes their place; imageList and the loaded textures stay.
    ResetStamp(false);
}

// The refusal sound does not mean that nothing was written: Save also returns false when only the
// time-stamped copy or the screenshot failed.
void SceneMakeField::Command_Save() { PlaySound(Save() ? SOUND_DECIDE : SOUND_DELETE); }

void SceneMakeField::Command_Load() {
    // A fresh machine has no save: nothing is loaded, and the refusal sound tells so.
    const std::filesystem::path native = Platform::NativePath(LATEST_SAVE);
    std::error_code ec;
    bool readable = std::filesystem::is_regular_file(native, ec);
    // Being a regular file does not yet make it readable, so it is opened once as a trial; the
    // temporary stream closes again at the end of the statement.
    if (readable) readable = std::ifstream(native, std::ios::binary).is_open();
    if (!readable) {
        AppendLog(std::wstring(L"SceneMakeField: ") + LATEST_SAVE + L" cannot be read; nothing was loaded\n");
        PlaySound(SOUND_DELETE);
        return;
    }
    PlaySound(SOUND_OPEN);
    m_pStage->GetField()->Load(LATEST_SAVE);
    // After a load the old group index may lie past the loaded list, so it goes back to 0 and an
    // empty list gets a group. LoadFieldImages must come before ReloadImageList, which looks up
    // the stamps' images by path in the texture slots and would otherwise miss those not loaded
    // yet.
    ResetStamp(true);
    LoadFieldImages();
    ReloadImageList();
    PlaySound(SOUND_CLOSE);
}

void SceneMakeField::Command_ReloadImage() {
    PlaySound(SOUND_DECIDE);
    // Files may have been added or removed, so an image can land in another slot than before. The
    // stamps still carry the old indices until ReloadImageList, which has to come last, translates
    // them through the paths.
    LoadStampImages();
    AppendFieldImages();
    ReloadImageList();
}

// ---- drawing -----------------------------------------------------------------------------------

void SceneMakeField::Draw() {
    switch (m_State) {
        case STATE_MAIN: DrawPart_MainStateMain(); break;
        // The cursor stamp is left out while the command menu is in charge.
        case STATE_COMMAND: DrawPart_MainStateMain_Common(false); break;
        default: VOK_FAIL();
    }
    // The stage, the overlays and the menus are screen drawing: the field camera the stamps
    // used must not move or clip them.
    Draw2D::SetCamera(nullptr);
    DrawPart_Common();
    // 3. A text entry (only where a host made one): painted into its texture, the top-left
    // 512 x 20 pixels of which show at (220, 440).
    if (g_pCharaInput) {
        Platform::Texture* pTex = TextureManager::Get().GetTexture(TEXT_ENTRY_TEXTURE);
        g_pCharaInput->DrawFEP(pTex);
        g_pCharaInput->DrawCandidacy(pTex);
        g_pCharaInput->DrawInput(pTex);
        if (pTex) {
            Draw2D::Begin(pTex, 1);
            Draw2D::SetColor(TEXT_ENTRY_COLOR);
            Draw2D::BltRect(220, 440, 512, 20, 0, 0, 512, 20);
            Draw2D::End();
        }
    }
}

void SceneMakeField::DrawPart_MainStateMain() {
    const bool showCursor = m_pModeMenu->m_LockCount == 0 && m_pModeMenu->GetMenuHit() == -1;
    if (m_WheelMode >= WHEEL_MODE_MAX) VOK_FAIL();
    DrawPart_MainStateMain_Common(showCursor);
}

// Draws the stamps alone, for both states and for the screenshot. The layers follow in the order
// 0, 1, 2, and the cursor stamp is drawn right after the layer of the current group, so it
// previews how later layers will cover it.
void SceneMakeField::DrawPart_MainStateMain_Common(bool showCursor) {
    FieldData* pF = GetFriendFieldDataPointer();
    VOK_ASSERT(pF->dispList.empty()==false);
    Draw2D::SetDefaultRenderState();
    const StampGroup& now = GetNowStampGroup();
    const Camera2D* cam = m_pStage->GetFieldCamera2D();
    Draw2D::SetCamera(cam);
    Draw2D::SetPriority(0);

    // Goes through the whole list once per layer, so groups of one layer keep their list order. On
    // layers 0 and 2 that order decides which group covers which; on layer 1 each group's priority
    // is set before its stamps are drawn.
    auto drawLayer = [&](int32_t type, bool depth) {
        for (const StampGroup& g : pF->dispList) {
            if (g.type != type) continue;
            if (depth) Draw2D::SetPriority(g.priority);
            DrawStamps(g.stamps);
        }
    };
    // The cursor stamp is in screen coordinates, so the camera is taken off for it and has to be
    // set again before the next layer. On the priority layer it uses its field row, which is the
    // measure the groups' priorities are taken from.
    auto drawCursor = [&](int32_t type) {
        if (!showCursor || now.type != type) return false;
        Draw2D::SetCamera(nullptr);
        if (type == 1) Draw2D::SetPriority(static_cast<uint16_t>(GetFieldCursor().y));
        DrawStamp(m_CursorStamp);
        DrawStampCursor(m_CursorStamp);
        return true;
    };
    Platform::Device* dev = Draw2D::m_pImpl ? Draw2D::m_pImpl->pDevice : nullptr;

    // Background layer.
    drawLayer(0, false);
    drawCursor(0);
    // Priority layer, with the depth test: a group placed lower on the field is in front.
    Draw2D::SetCamera(cam);
    // The depth test is on for this layer only; left on, it would also decide the overlap in the
    // front layer, where list order should.
    if (dev) dev->SetRenderState(Platform::RenderState::ZEnable, 1);
    drawLayer(1, true);
    drawCursor(1);
    if (dev) dev->SetRenderState(Platform::RenderState::ZEnable, 0);
    Draw2D::SetCamera(cam);
    // Back to 0, so that the last priority used does not carry over into the front layer.
    if (Draw2D::m_pImpl) Draw2D::m_pImpl->depth = 0.0f;
    // Front layer.
    drawLayer(2, false);
    drawCursor(2);
}

// The stamp's texture: null for a rectangle, for an index past the stamp slots and for a slot
// without an image.
Platform::Texture* SceneMakeField::StampTexture(const DispData& s) {
    if (s.imageIndex == 0 || s.imageIndex >= static_cast<uint32_t>(STAMP_TEXTURE_NUM)) return nullptr;
    return TextureManager::Get().GetTexture(STAMP_TEXTURE_BASE + static_cast<int>(s.imageIndex));
}

// The stamp's quad into the open batch, whose texture is tex.
void SceneMakeField::QueueStamp(const DispData& s, Platform::Texture* tex) {
    // Scale and angle are 4.28 fixed point, where 0x10000000 is 1.0. A 32 pixel wide part at
    // 0x18000000 (1.5) becomes 48 wide, and with dst.x = 100 its left edge is 100 - 24 = 76: dst
    // is the stamp's centre and also the point it turns about.
    const float k = FixedToFloat(s.scale);
    const int w = static_cast<int>(static_cast<float>(s.parts.w) * k);
    const int h = static_cast<int>(static_cast<float>(s.parts.h) * k);
    const int left = s.dst.x - (w >> 1);
    const int top = s.dst.y - (h >> 1);
    const float angle = FixedToFloat(s.rot);
    Draw2D::SetColor(s.color);
    // Without a texture the part's position is ignored and only its size is used, so a stamp whose
    // image is missing still shows where it stands and how large it is.
    if (!tex) {
        Draw2D::FillRectRot(left, top, w, h, s.dst.x, s.dst.y, angle, s.color, s.color, s.color, s.color);
    } else {
        Draw2D::BltRectFlipRotScale(left, top, w, h, s.parts.x, s.parts.y, s.parts.w, s.parts.h, s.dst.x, s.dst.y,
                                    angle);
    }
}

void SceneMakeField::DrawStamp(const DispData& s) {
    Platform::Texture* tex = StampTexture(s);
    Draw2D::Begin(tex, 0);
    QueueStamp(s, tex);
    Draw2D::End();
}

// Stamps one after the other. With m_MergeStampDraws, consecutive stamps of one texture (or
// consecutive rectangles) share one batch: the same triangles in the same order, so the same
// pixels, in far fewer submissions.
void SceneMakeField::DrawStamps(const std::deque<DispData>& stamps) {
    // Without the drawing state there are no batch counters to read, so the stamps go out one by
    // one, as they do with merging turned off.
    if (!m_MergeStampDraws || !Draw2D::m_pImpl) {
        for (const DispData& s : stamps) DrawStamp(s);
        return;
    }
    const Draw2D::Impl& d2 = *Draw2D::m_pImpl;
    bool open = false;
    Platform::Texture* runTex = nullptr;
    for (const DispData& s : stamps) {
        Platform::Texture* tex = StampTexture(s);
        // Each stamp adds 2 to the count of its kind, so the batch is ended before it would
        // overflow: with a capacity of 100, a count of 98 still takes a stamp and 99 does not.
        const bool full = tex ? d2.texCount + 2 > static_cast<unsigned int>(d2.texCapacity)
                              : d2.colorCount + 2 > static_cast<unsigned int>(d2.colorCapacity);
        // A change of texture ends the batch even if the same texture returns later; collecting
        // stamps across such a change would alter the drawing order and with it the overlap.
        if (open && (tex != runTex || full)) {
            Draw2D::End();
            open = false;
        }
        if (!open) {
            Draw2D::Begin(tex, 0);
            runTex = tex;
            open = true;
        }
        QueueStamp(s, tex);
    }
    // Ends the last run; an empty group has opened none.
    if (open) Draw2D::End();
}

// Draws a pulsing frame around the stamp. The size is worked out as in QueueStamp, so both have to
// change together or the frame no longer fits. The frame is not turned with the stamp: it shows
// the extent before rotation.
void SceneMakeField::DrawStampCursor(const DispData& s) {
    const float k = FixedToFloat(s.scale);
    const int w = static_cast<int>(static_cast<float>(s.parts.w) * k);
    const int h = static_cast<int>(static_cast<float>(s.parts.h) * k);
    Draw2D::Begin(nullptr, 0);
    const uint32_t frame = static_cast<uint32_t>(GameData::Get()->m_FrameCount);
    // Alpha climbs from 128 at frame 0 to 254 at frame 63 and drops back to 128 at frame 64.
    const uint32_t alpha = 0x80u + 2u * (frame % 64u);
    Draw2D::SetColor((alpha << 24) | 0x00FFFFFFu);
    Draw2D::DrawBox(s.dst.x - (w >> 1), s.dst.y - (h >> 1), w, h, 2);
    Draw2D::End();
}

// The stage comes first, the grid and the status panel over it, and the menus on top. Setting 0
// leaves out only the grid and the panel; the menus' Draw is called regardless, after the W key
// has closed them.
void SceneMakeField::DrawPart_Common() {
    if (m_pStage) m_pStage->Draw();
    switch (m_DispSetting) {
        case 0: break;
        case 1:
        case 3: DrawPart_Status(); break;
        case 2:
            DrawPart_Grid();
            DrawPart_Status();
            break;
        default: VOK_FAIL();
    }
    if (m_pModeMenu) m_pModeMenu->Draw();
    if (m_pCommandButton) m_pCommandButton->Draw();
    if (m_pCommandMenu) m_pCommandMenu->Draw();
}

void SceneMakeField::DrawPart_Grid() {
    Draw2D::Begin(nullptr, 1);
    Draw2D::SetColor(0xFF776655);
    // The camera is off here, so the lines stand at fixed screen positions, 32 pixels apart, and
    // do not scroll with the field.
    for (int y = 0; y <= 480; y += 32) Draw2D::FillRect(0, y, 640, 1);
    for (int x = 0; x <= 640; x += 32) Draw2D::FillRect(x, 0, 1, 480);
    Draw2D::End();
}

void SceneMakeField::DrawPart_Status() {
    Draw2D::Begin(nullptr, 1);
    Draw2D::SetColor(0x66554433);
    Draw2D::FillRect(10, 15, 200, 105);
    Draw2D::End();

    const int32_t type = GetNowStampGroup().type;
    std::wstring layer;
    if (type >= 0 && type <= 2) layer = LAYER_NAME[type];
    else AppendToString(layer, static_cast<int>(type));  // a type no layer draws: its number
    // These are screen coordinates; the position of a placed stamp also has the camera's added.
    std::wstring cursor = L"X=";
    AppendToString(cursor, static_cast<int>(g_pInputMan->m_MousePos.x));
    AppendToString(cursor, L" Y=");
    AppendToString(cursor, static_cast<int>(g_pInputMan->m_MousePos.y));
    const std::wstring lines[5] = {
        std::wstring(L"モード：") + STATE_NAME[m_State == STATE_COMMAND ? 1 : 0],
        std::wstring(L"ホイール割り当て：") + WHEEL_MODE_NAME[m_WheelMode],
        std::wstring(L"表示設定：") + DISP_SETTING_NAME[m_DispSetting],
        L"現在のレイヤー：" + layer,
        cursor,
    };
    ImageFont::Begin();
    ImageFont::SetType(0);
    ImageFont::SetColor(0xFFFFFFFF);
    // The five rows start at 20, 40, 60, 80 and 100, inside the panel that spans 15 to 120; a
    // further row needs a taller panel.
    for (int i = 0; i < 5; ++i) ImageFont::Draw(20, 20 + 20 * i, 1.0f, 0.0f, lines[i].c_str());
    ImageFont::End();
}

// ---- saving ------------------------------------------------------------------------------------

bool SceneMakeField::Save() {
    VOK_ASSERT_TEXT(m_pStage && m_pStage->GetField(), "m_pStage->GetField()");
    // Taken once, so that the copy and the screenshot of one save share their name.
    const std::wstring stamp = GetTimeStamp();
    std::error_code ec;
    // The result is not looked at: a folder that exists already is no error, and one that could
    // not be made shows up when the copy fails.
    std::filesystem::create_directory(Platform::NativePath(L"save"), ec);
    {
        // The inner block has to end before the copy below, because latest.txt is in place only
        // after out has been destroyed.
        HashStructure root(L"local savedata");
        FileOutput out;  // save\latest.txt, in place once the output closes
        root.m_Values[L"version"] = L"1.0";
        Field::SaveData(m_pStage->GetField()->m_FieldData, root);
        HashStructureText text;
        text.Write(root, 0);
    }
    bool ok = true;
    // The time-stamped copy; a copy of the same second exists already and is kept.
    const std::wstring copyName = L"save\\" + stamp + L".txt";
    // Without an overwrite option an existing target is reported through ec and left as it is. A
    // failure here does not stop the screenshot; it only makes the result false.
    std::filesystem::copy_file(Platform::NativePath(LATEST_SAVE), Platform::NativePath(copyName),
                               std::filesystem::copy_options::none, ec);
    if (ec) {
        AppendLog(L"SceneMakeField: " + copyName + L" was not made (it exists already or cannot be written)\n");
        ok = false;
    }
    std::filesystem::create_directory(Platform::NativePath(L"ss"), ec);
    // The callback takes no scene argument, so the scene to draw is handed over through this
    // pointer, which must be set before ScreenShot is called.
    m_pInstance = this;
    const std::wstring shotName = L"ss\\" + stamp + L".bmp";
    SystemOffer* offer = SystemOffer::Get();
    if (!offer->ScreenShot(shotName, ScreenShotDraw, 0, 0, offer->GetScreenW(), offer->GetScreenH(), 0)) {
        AppendLog(L"SceneMakeField: the screenshot " + shotName + L" was not saved\n");
        ok = false;
    }
    return ok;
}

// Paints the stamps without the cursor, the stage's own drawing, the panel or the menus, so the
// picture shows the edited field alone.
void SceneMakeField::ScreenShotDraw() {
    VOK_ASSERT(m_pInstance);
    m_pInstance->DrawPart_MainStateMain_Common(false);
}

// ---- stamp images ------------------------------------------------------------------------------

void SceneMakeField::LoadStampImages() {
    ImageFileList list;
    list.Search();
    int slot = STAMP_TEXTURE_BASE;
    // Stops at the last file or the last stamp slot, whichever comes first; files beyond that are
    // not loaded.
    for (int32_t i = 0; i < list.m_FileNum && slot < STAMP_TEXTURE_BASE + STAMP_TEXTURE_NUM; ++i) {
        const std::wstring path = list.GetFile(i);
        if (!Field::IsStorableName(path)) {
            LogSkippedImage(path, L"the name cannot be kept in a field file; skipped");
            continue;
        }
        if (!IsLoadableImage(path)) {
            LogSkippedImage(path, L"not a readable image; skipped");
            continue;
        }
        // The slot advances only for an image that passed both tests, so skipped files leave no
        // gap. ReloadImageList depends on this, since it takes the first slot without a path as
        // the end.
        TextureManager::Get().AddTexture(path, slot++);
    }
}

void SceneMakeField::LoadFieldImages() {
    FieldData* pF = GetFriendFieldDataPointer();
    const size_t n = std::min<size_t>(pF->imageList.size(), STAMP_TEXTURE_NUM);
    // Entry i goes into slot 141 + i. An unreadable entry after the first takes no slot, so the
    // entries after it close up: left empty, its slot would end the image list there and the
    // stamps of every later image would lose their pictures.
    int slot = STAMP_TEXTURE_BASE;
    // With entries 0 to 3 and entry 2 unreadable, entries 0 and 1 take slots 141 and 142 and entry
    // 3 moves up to 143. Its stamps still say 3 until ReloadImageList finds the path in slot 143
    // and writes 2.
    for (size_t i = 0; i < n; ++i) {
        const std::wstring& path = pF->imageList[i];
        if (!IsLoadableImage(path)) {
            LogSkippedImage(path, L"not a readable image; its stamps are drawn as rectangles");
            // The first entry keeps its slot even so: index 0 means "no image", and entry 1 moved
            // into that slot would lose its picture.
            if (i == 0) ++slot;
            continue;
        }
        TextureManager::Get().AddTexture(path, slot++);
    }
}

void SceneMakeField::AppendFieldImages() {
    FieldData* pF = GetFriendFieldDataPointer();
    TextureManager& tm = TextureManager::Get();
    // Starts at 1 because entry 0 stands for "no image" and needs no texture.
    for (size_t i = 1; i < pF->imageList.size(); ++i) {
        const std::wstring& path = pF->imageList[i];
        int free = -1;
        bool held = false;
        for (int j = STAMP_TEXTURE_BASE; j < STAMP_TEXTURE_BASE + STAMP_TEXTURE_NUM; ++j) {
            const std::wstring& p = tm.GetFilePath(j);
            // Filled slots lie next to each other, so the first one without a path ends the
            // search: the image is not held, and this is where it can go.
            if (p.empty()) {
                free = j;
                break;
            }
            if (p == path) {
                held = true;
                break;
            }
        }
        // A negative free here means that every slot is taken by another image; this one is then
        // left out.
        if (held || free < 0) continue;
        if (!IsLoadableImage(path)) {
            LogSkippedImage(path, L"not a readable image; its stamps are drawn as rectangles");
            continue;
        }
        tm.AddTexture(path, free);
    }
}

// Moves the stamps from the old numbering to the slots' numbering: an index gives a path in the
// old list, and the slot holding that path gives the new index. A stamp with index 3 whose image
// sits in slot STAMP_TEXTURE_BASE + 5 gets 5. The old list is the key to this translation, so it
// is replaced only after all groups are done.
void SceneMakeField::ReloadImageList() {
    FieldData* pF = GetFriendFieldDataPointer();
    TextureManager& tm = TextureManager::Get();
    for (StampGroup& group : pF->dispList) {
        for (DispData& s : group.stamps) {
            // 0 stays "no image"; an index the list does not hold becomes 0.
            if (s.imageIndex == 0) continue;
            if (s.imageIndex >= pF->imageList.size()) {
                s.imageIndex = 0;
                continue;
            }
            const std::wstring& path = pF->imageList[s.imageIndex];
            for (int j = STAMP_TEXTURE_BASE; j < STAMP_TEXTURE_BASE + STAMP_TEXTURE_NUM; ++j) {
                const std::wstring& p = tm.GetFilePath(j);
                // Past the last filled slot the image is held nowhere, so the stamp becomes a
                // plain rectangle.
                if (p.empty()) {
                    s.imageIndex = 0;
                    break;
                }
                if (p == path) {
                    s.imageIndex = static_cast<uint32_t>(j - STAMP_TEXTURE_BASE);
                    break;
                }
            }
        }
    }
    // From here the list mirrors the slots, entry i being the path in slot STAMP_TEXTURE_BASE + i;
    // the wheel, the drawing and the next save rely on it.
    pF->imageList.clear();
    for (int j = STAMP_TEXTURE_BASE; j < STAMP_TEXTURE_BASE + STAMP_TEXTURE_NUM; ++j) {
        const std::wstring& p = tm.GetFilePath(j);
        if (p.empty()) break;
        pF->imageList.push_back(p);
    }
}

}  // namespace Vok
