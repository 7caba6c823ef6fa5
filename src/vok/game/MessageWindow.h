#pragma once
// The stage's text box: a message typed out one character every 3 frames inside a framed panel
// whose right edge is at x 616 and bottom edge at y 457, with the typing sound (10), a white
// flash on each new character, a blinking cursor and a blinking choice caption while it waits,
// and an actor's portrait box at its left. The ready flag tells the stage that it may run its
// event this frame.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "vok/graphics/Icon.h"

namespace Vok {

// The window's copy of one actor's window settings.
struct ActorWindowInfo {
    int32_t index = 0;  // 0: no actor, nothing of the actor is drawn
    std::wstring name;
    int32_t mesWindowTextureNum = 0;  // images of the actor (at most 2 are drawn)
    std::wstring mesWindowTextureName;
    // The source rectangle in the actor's images (x, y, w, h); w and h also size the portrait box.
    int32_t mesWindowPartsCoord[4] = {0, 0, 0, 0};
};

enum MessageWindowState : int32_t {
    MESSAGE_WINDOW_STATE_HIDE = 0,
    MESSAGE_WINDOW_STATE_DISP = 1,    // typing
    MESSAGE_WINDOW_STATE_ERASE = 2,   // erasing line by line
    MESSAGE_WINDOW_STATE_WAIT = 4,    // the whole text is typed
    MESSAGE_WINDOW_STATE_DECIDE = 5,  // a choice was made; drawn while the frame closes
};

class MessageWindow {
public:
    static constexpr int TEXT_FONT_TYPE = 1;     // the text, whatever the window's font type
    static constexpr int CAPTION_FONT_TYPE = 0;  // the choice caption
    static constexpr int TEXT_SPACING = 4;
    static constexpr int FRAME_RIGHT = 616;
    static constexpr int FRAME_BOTTOM = 457;
    static constexpr int TYPE_INTERVAL = 3;    // frames per typed character
    static constexpr int ERASE_INTERVAL = 10;  // steps per erased line
    static constexpr int SE_TYPE = 10;
    static constexpr int PORTRAIT_TEXTURE_BASE = 97;  // + 4 x actor index + image
    static constexpr int PORTRAIT_MAX = 2;

    // The frame (part (32, 32, 32, 32) of the window image) opening, sized for font type 1 with
    // no rows and no columns: 104 by 6 at (512, 451).
    MessageWindow();
    virtual ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    // A new text: one empty line shown, the counters cleared, the ready flag set and the frame
    // opening again. The state stays as it is (the caller sets typing).
    void SetMessage(const std::wstring& text);
    // A further line of the same text: a line break and the line appended to the whole text and
    // to what remains to be typed.
    void AddMessageLine(const std::wstring& line);
    // Stores the font type, rows and columns and sizes the frame from them (they neither wrap
    // nor cut the text: only its line breaks do). A font type outside 0 to 3 is a fatal report.
    void SetDispStringInfo(int32_t fontType, uint8_t rows, uint8_t columns);
    // The choice caption: "◇", the first 4 characters of the name, and "…" when it is longer.
    void SetSelectString(const std::wstring& name);
    // The characters in the lines shown, line breaks included.
    int32_t GetDispCharCount() const;

    // The alpha of the waiting cursor and choice caption at a frame counter: 255 x cos(p / 360)
    // with p = (7 x count + 840) mod 360 taken as radians, so from 255 towards 138, every 360 / 7
    // frames anew.
    static int CursorAlpha(int32_t frameCount);

    // Typing counter, frame counter 0, erase counter -1.
    void ResetCounters();
    // Hidden, the counters cleared, the ready flag set.
    void Reset();

    virtual void Proc();
    virtual void Draw();

    int32_t GetState() const { return m_State; }
    void SetState(int32_t state) { m_State = state; }
    bool IsReady() const { return m_ReadyFlag; }
    void SetReady(bool ready) { m_ReadyFlag = ready; }
    Icon* GetIcon() { return m_pIcon.get(); }
    const Icon* GetIcon() const { return m_pIcon.get(); }
    ActorWindowInfo& GetActorInfo() { return m_ActorInfo; }
    const ActorWindowInfo& GetActorInfo() const { return m_ActorInfo; }
    void SetActorInfo(const ActorWindowInfo& info) { m_ActorInfo = info; }
    const std::wstring& GetMessage() const { return m_Message; }
    const std::wstring& GetRestMessage() const { return m_RestMessage; }
    const std::deque<std::wstring>& GetDispLines() const { return m_arrDispLine; }
    const std::wstring& GetSelectString() const { return m_SelectString; }
    int32_t GetDispCount() const { return m_DispCount; }
    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetEraseCount() const { return m_EraseCount; }
    void SetFrameCount(int32_t count) { m_FrameCount = count; }
    int32_t GetFontType() const { return m_FontType; }
    uint8_t GetRow() const { return m_Row; }
    uint8_t GetColumn() const { return m_Column; }

protected:
    void ProcPart_Disp();
    void ProcPart_Erase();
    void DrawPart_Actor();
    void DrawPart_Text();
    void DrawPart_EffectDisp();
    void DrawPart_EffectWait();
    void DrawPart_EffectErase();

private:
    // The pen width of a line: its type-1 glyph widths, line breaks left out.
    static int LineWidth(const std::wstring& line);

    int32_t m_State;
    std::unique_ptr<Icon> m_pIcon;
    std::wstring m_Message;                  // the whole text
    std::wstring m_RestMessage;              // what is still to be typed
    std::deque<std::wstring> m_arrDispLine;  // a typed line break stays at the end of its line
    int32_t m_DispCount;                     // typing counter
    int32_t m_FrameCount;
    int32_t m_EraseCount;
    int32_t m_FontType;  // sizes the frame
    uint8_t m_Row;
    uint8_t m_Column;
    ActorWindowInfo m_ActorInfo;
    std::wstring m_SelectString;
    bool m_ReadyFlag;
};

}  // namespace Vok
