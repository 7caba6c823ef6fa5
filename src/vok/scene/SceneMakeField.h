#pragma once
// The stamp-field editor, the scene the program starts into (scene 6). It runs a stage on the
// event "eventMakeField" and edits the stamps of that stage's field: the user places copies of
// a cursor stamp (an image or a plain coloured rectangle, scaled, rotated, coloured and faded)
// with the mouse into stamp groups of three drawing layers, changes the cursor stamp with the
// wheel, and saves or reloads the field through a command menu.
//
// Two states: the main state (editing, the stage runs) and the command state (the command menu
// has the input, the field stands still). The stamp images are the files directly in "stamp",
// loaded into texture slots 141 to 240; a stamp's image index i names slot 141 + i, and index 0
// means no image: the stamp is a rectangle in its colour.
#include <cstdint>
#include <deque>
#include <string>

#include "vok/game/Field.h"
#include "vok/scene/Scene.h"

namespace Platform {
class Texture;
}

namespace Vok {

class SimpleMenu;
class Stage;

// The colour table of the colour wheel mode: 240 RGB entries (alpha 0), 10 rows of 24.
constexpr int STAMP_COLOR_NUM = 240;
extern const uint32_t g_StampColorTable[STAMP_COLOR_NUM];

class SceneMakeField : public Scene {
public:
    // The states.
    static constexpr int STATE_MAIN = 0;
    static constexpr int STATE_COMMAND = 1;
    // What the wheel edits.
    enum WheelMode : int {
        WHEEL_MINIMIZE = 0,  // nothing
        WHEEL_SCALE = 1,
        WHEEL_ROT = 2,
        WHEEL_COLOR = 3,
        WHEEL_ALPHA = 4,
        WHEEL_IMAGE = 5,
        WHEEL_MODE_MAX = 6,
    };
    // The display settings: 0 hidden, 1 normal, 2 grid, 3 hit display (drawn as normal).
    static constexpr int DISP_SETTING_MAX = 4;
    // The stamp images' texture slots.
    static constexpr int STAMP_TEXTURE_BASE = 141;
    static constexpr int STAMP_TEXTURE_NUM = 100;
    // Scale steps of the wheel (4.28 fixed point): 1/32 above 1/16, 1/64 at or below it; the
    // scale never goes below the smallest step nor wraps past the top.
    static constexpr uint32_t SCALE_STEP_FINE_LIMIT = 0x1000000u;
    static constexpr uint32_t SCALE_STEP = 0x800000u;
    static constexpr uint32_t SCALE_STEP_FINE = 0x400000u;
    static constexpr uint32_t SCALE_MAX = 0xFFFFFFFFu - SCALE_STEP;
    // Rotation: 1/16 radian per notch, wrapping at one turn (2 pi in 4.28 fixed point).
    static constexpr uint32_t ROT_STEP = 0x1000000u;
    static constexpr uint32_t ROT_FULL_TURN = 1686629713u;  // round(2 pi * 2^28)

    SceneMakeField();
    ~SceneMakeField() override;

    void Init(Quib* pQuib) override;
    void Release() override;
    int Proc() override;
    void Draw() override;
    void DrawName() override {}
    void Reserved1() override {}
    void Reserved2() override {}
    uint32_t GetBackgroundColor() override { return 0xFF000000; }

    // The two states' updates.
    void ProcPart_MainStateMain();
    void ProcPart_MainStateCommand();
    // Mouse and key edits of the stamps, then the stage's frame (main state).
    void ProcPart_EditStamp();
    // The wheel edits of the cursor stamp, one step per frame, up or down.
    void ProcPart_WheelScale(bool up);
    void ProcPart_WheelRot(bool up);
    void ProcPart_WheelColor(bool up);
    void ProcPart_WheelAlpha(bool up);
    void ProcPart_WheelImage(bool up);

    void OpenCommandMenu();
    // The command menu's items 0 to 4.
    void Command_Close();
    void Command_Clear();
    void Command_Save();
    void Command_Load();
    void Command_ReloadImage();

    // Resets the cursor stamp and the current group index; false also removes every group. One
    // empty background group is made when none is left.
    void ResetStamp(bool keepGroups);
    // A new stage on the event of that name, run for one frame.
    void CreateStage(const std::wstring& eventName);
    StampGroup& GetNowStampGroup();
    // The edited field's data (the fatal report for a stage without a field).
    FieldData* GetFriendFieldDataPointer();

    // Drawing.
    void DrawPart_MainStateMain();
    void DrawPart_MainStateMain_Common(bool showCursor);
    void DrawPart_Common();
    void DrawPart_Status();
    void DrawPart_Grid();
    void DrawStamp(const DispData& stamp);
    // The stamps of one group, in order.
    void DrawStamps(const std::deque<DispData>& stamps);
    void DrawStampCursor(const DispData& stamp);

    // Writes save\latest.txt, its time-stamped copy and the screenshot ss\<time stamp>.bmp.
    // False (with a line in log.txt for each) when the copy or the screenshot was not made.
    bool Save();
    // The screenshot's picture: the stamps of every layer, without cursor or overlays.
    static void ScreenShotDraw();
    // The stamp images of "stamp" into the slots 141 onwards (a file that is no readable image
    // is skipped with a line in log.txt).
    void LoadStampImages();
    // The field's own images into the slots 141 onwards, in the order of its list.
    void LoadFieldImages();
    // After one of the loaders: every stamp's image index is moved to the slot that holds its
    // image file, and the field's image list becomes the paths of the filled slots.
    void ReloadImageList();

    // The raw cursor in field pixels (the camera's scroll added).
    Point GetFieldCursor();

    int m_State;
    int m_WheelMode;
    int m_DispSetting;
    DispData m_CursorStamp;
    uint32_t m_NowStampIndex;
    Stage* m_pStage;
    SimpleMenu* m_pModeMenu;
    SimpleMenu* m_pCommandButton;
    SimpleMenu* m_pCommandMenu;

    // The scene the screenshot draws (set by Save).
    static SceneMakeField* m_pInstance;
    // Whether consecutive stamps of one texture are submitted together (true) or each stamp by
    // itself; the pixels are the same either way.
    static bool m_MergeStampDraws;

private:
    static Platform::Texture* StampTexture(const DispData& stamp);
    static void QueueStamp(const DispData& stamp, Platform::Texture* tex);
    // The images of the field's list that no stamp slot holds go into the free slots after the
    // stamp images, so that the stamps keep their pictures.
    void AppendFieldImages();
};

}  // namespace Vok
