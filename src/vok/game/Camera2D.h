#pragma once
// The field camera: a scroll position in field pixels that drawing subtracts from every position,
// the screen rectangle that drawing through it is clipped to, and eased moves of the position.
#include <vector>

namespace Vok {

// The curve of a camera move: the kinds of Easing::Calc, 0 to 12. EASE_TYPE_MAX is the sentry
// of the range check made where a script names the kind.
enum EaseType {
    EASE_TYPE_LINEAR = 0,
    EASE_TYPE_MAX = 13,
};

// One eased move of the scroll position. It applies while startFrame <= the camera's counter <=
// frames, the counter being the easing's time and frames its duration; frames 0 means it never
// applies. The easing goes from the start position towards start + distance.
struct CameraMove {
    unsigned int startFrame;
    int startX;
    int startY;
    unsigned int frames;
    int dx;
    int dy;
    EaseType easeType;
};

class Camera2D {
public:
    Camera2D();

    // One frame of the eased moves, while the play flag is set: each move in list order whose
    // time has come sets the position (the last one wins), then the counter goes up by one.
    void Update();

    // Appends a move to the list as given.
    void AddMove(const CameraMove& move);
    void ClearMoves();

    void SetRltLeftTopPos(int x, int y);
    void SetViewRect(int x, int y, int width, int height);
    void SetViewX(int x) { m_ViewX = x; }
    void SetViewY(int y) { m_ViewY = y; }
    void SetViewWidth(int width) { m_ViewWidth = width; }
    void SetViewHeight(int height) { m_ViewHeight = height; }
    void SetPlay(bool play) { m_IsPlay = play; }

    int GetX() const { return m_X; }
    int GetY() const { return m_Y; }
    int GetViewX() const { return m_ViewX; }
    int GetViewY() const { return m_ViewY; }
    int GetViewWidth() const { return m_ViewWidth; }
    int GetViewHeight() const { return m_ViewHeight; }
    const std::vector<CameraMove>& GetMoves() const { return m_arrMove; }
    unsigned int GetFrameCount() const { return m_FrameCount; }
    bool IsPlay() const { return m_IsPlay; }

    // The self-test run by the input test scene: copies a camera, moves the copy and writes
    // what it did to the debugger output (standard error).
    static void UnitTest();

private:
    int m_X;
    int m_Y;
    int m_ViewX;
    int m_ViewY;
    int m_ViewWidth;
    int m_ViewHeight;
    std::vector<CameraMove> m_arrMove;
    unsigned int m_FrameCount;
    bool m_IsPlay;
};

}  // namespace Vok
