#pragma once
// Input as the frame loop hands it to every listener (the input managers), for tests:
//
//   TestSupport::Key(DIK_Z, true);          // key Z pressed
//   TestSupport::MouseMotion(300, 200);     // the cursor at window position (300, 200)
//   TestSupport::MouseButton(0, true);      // the left button pressed (1 right, 2 middle)
#include <cstdint>

#include "platform/Events.h"
#include "platform/Input.h"

namespace TestSupport {

inline void Key(std::uint8_t scanCode, bool down) {
    Platform::InputEvent e;
    e.type = down ? Platform::InputEvent::Type::KeyDown : Platform::InputEvent::Type::KeyUp;
    e.scanCode = scanCode;
    Platform::DispatchEvent(e);
}

inline void MouseMotion(int windowX, int windowY, int dx = 0, int dy = 0) {
    Platform::InputEvent e;
    e.type = Platform::InputEvent::Type::MouseMotion;
    e.x = windowX;
    e.y = windowY;
    e.dx = dx;
    e.dy = dy;
    Platform::DispatchEvent(e);
}

inline void MouseButton(int button, bool down) {
    Platform::InputEvent e;
    e.type = down ? Platform::InputEvent::Type::MouseButtonDown : Platform::InputEvent::Type::MouseButtonUp;
    e.button = button;
    Platform::DispatchEvent(e);
}

}  // namespace TestSupport
