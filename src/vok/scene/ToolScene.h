#pragma once
// What the two tool scenes share: the quit chord, and saving their picture with the decision
// sound on success and the refusal sound and a line in log.txt on failure.
#include <string>

#include "vok/system/SystemOffer.h"

namespace Vok {

// Logical buttons 10 and 11 of pad 0 both pushed or held: the window is asked to close.
void ToolSceneQuitChord();

// Saves the rectangle (0, 0, w, h) of what pDraw draws into fileName (image format as
// SystemOffer::ScreenShot). Sound 5 when the file is written; otherwise sound 6 and a line
// naming the file in log.txt. True when the file is written.
bool ToolSceneSave(const std::wstring& fileName, SystemOffer::DrawFunc pDraw, int w, int h, int format);

}  // namespace Vok
