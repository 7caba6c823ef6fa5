#pragma once
// A rectangular window panel: a frame stretched in nine slices from a part of the window image
// (texture slot 924), an optional title, and a small machine that opens, shows, closes and hides
// the panel over a number of frames. Derived panels replace the per-state operations.
#include <cstdint>
#include <string>

namespace Vok {

enum IconState {
    ICON_STATE_HIDE = 0,
    ICON_STATE_OPEN = 1,
    ICON_STATE_SHOW = 2,
    ICON_STATE_CLOSE = 3,
    ICON_STATE_CLOSED = 4,  // the next Proc hides the panel
};

class Icon {
public:
    static constexpr int TEXTURE_IDX = 924;  // the window image
    static constexpr int TITLE_MAX = 64;     // characters, the terminating zero included
    static constexpr int TITLE_FONT_TYPE = 2;

    Icon();
    virtual ~Icon() = default;

    void Open() {
        m_State = ICON_STATE_OPEN;
        m_FrameCount = 0;
    }
    void Close() {
        m_State = ICON_STATE_CLOSE;
        m_FrameCount = 0;
    }

    // One frame of the state machine: the state's operation, then the frame count grows unless
    // the panel is hidden or closed.
    void Proc();
    // Draws the panel as its state shows it; afterwards the clip rectangle is the whole screen.
    void Draw();

    // The frame (with the title, when there is one) at the panel's rectangle.
    void DrawFrame();
    // A titled frame; nothing without a title or when the title is wider than the frame.
    static void DrawWindowFrameWithTitle(const wchar_t* title, int x, int y, int w, int h, int partX, int partY,
                                         int partW, int partH, uint32_t frameColor, uint32_t textColor);
    // The nine-slice frame in the current 2-D drawing colour, from the bound window image.
    static void DrawWindowFrame(int x, int y, int w, int h, int partX, int partY, int partW, int partH);

    // The title, cut to 63 characters.
    void SetTitle(const std::wstring& title);
    const wchar_t* GetTitle() const { return m_Title; }
    IconState GetState() const { return m_State; }
    void SetState(IconState state) { m_State = state; }
    int32_t GetFrameCount() const { return m_FrameCount; }
    void SetFrameCount(int32_t count) { m_FrameCount = count; }
    uint32_t GetColor() const { return m_Color; }
    void SetColor(uint32_t color) { m_Color = color; }
    int32_t GetX() const { return m_X; }
    int32_t GetY() const { return m_Y; }
    int32_t GetW() const { return m_W; }
    int32_t GetH() const { return m_H; }
    void SetX(int32_t x) { m_X = x; }
    void SetY(int32_t y) { m_Y = y; }
    void SetW(int32_t w);
    void SetH(int32_t h);
    void SetPartRect(int32_t x, int32_t y, int32_t w, int32_t h) {
        m_PartX = x;
        m_PartY = y;
        m_PartW = w;
        m_PartH = h;
    }
    int32_t GetPartX() const { return m_PartX; }
    int32_t GetPartY() const { return m_PartY; }
    int32_t GetPartW() const { return m_PartW; }
    int32_t GetPartH() const { return m_PartH; }

protected:
    virtual void HideProc() {}
    // Shown once 30 pixels a frame have covered the width.
    virtual void OpenProc();
    virtual void ShowProc() {}
    // Closed once 30 pixels a frame have covered the width.
    virtual void CloseProc();
    // The frame clipped to the height opened so far (the clip acts only while a camera is set).
    virtual void OpenDraw();
    virtual void ShowDraw();
    // The frame clipped to the height still left.
    virtual void CloseDraw();

    wchar_t m_Title[TITLE_MAX];
    IconState m_State;
    int32_t m_FrameCount;
    uint32_t m_Color;  // drawn with its alpha forced to 0xFF
    int32_t m_X, m_Y, m_W, m_H;
    int32_t m_PartX, m_PartY, m_PartW, m_PartH;  // the frame's part of the window image
};

}  // namespace Vok
