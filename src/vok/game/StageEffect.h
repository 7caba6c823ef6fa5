#pragma once
// The stage's black curtain over the whole 640x480 screen: opened, it fades the screen to black
// (cubic ease-in over 120 frames, sound 8) and keeps it black; closed, it fades the black away
// (quartic ease-out over 180 frames, sound 9). A panel whose frame is one untextured quad.
#include <cstdint>

#include "vok/graphics/Icon.h"

namespace Vok {

class StageEffect : public Icon {
public:
    static constexpr int32_t OPEN_FRAMES = 120;
    static constexpr int32_t CLOSE_FRAMES = 180;
    static constexpr int SE_OPEN = 8;
    static constexpr int SE_CLOSE = 9;

    StageEffect() = default;

    // The curtain's alpha (0 to 255) at a frame count while opening and while closing.
    static int OpenAlpha(int32_t count);
    static int CloseAlpha(int32_t count);

protected:
    void OpenProc() override;
    void CloseProc() override;
    void OpenDraw() override;
    void ShowDraw() override;
    void CloseDraw() override;

private:
    static void DrawCurtain(int alpha);
};

}  // namespace Vok
