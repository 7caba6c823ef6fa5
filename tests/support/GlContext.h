#pragma once
// A real GL context and drawing device for tests: a hidden 640x480 window of the platform layer
// (SDL's offscreen video driver with Mesa under CTest), and the target's pixels read back.
//
//   TEST(MyDrawing, Something) {
//       TestSupport::GlContext gl;              // fails the test when no context can be made
//       Platform::Device& dev = gl.Device();
//       dev.Clear(0xFF000000); dev.BeginScene(); ... draw ...; dev.EndScene();
//       EXPECT_EQ(gl.Pixel(10, 20), 0xFFFF0000u);
//   }
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Window.h"

namespace TestSupport {

class GlContext {
public:
    explicit GlContext(int width = 640, int height = 480) {
        // Outside CTest (which sets it) draw headless as well.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        m_pWindow = Platform::Window::Create(L"test", width, height, true, &error);
        if (!m_pWindow) ADD_FAILURE() << "no GL context: " << error;
    }

    bool Ok() const { return m_pWindow != nullptr; }
    Platform::Window& Window() { return *m_pWindow; }
    Platform::Device& Device() { return m_pWindow->GetDevice(); }

    // The whole target, row by row from the top, as 0xAARRGGBB.
    std::vector<uint32_t> ReadPixels() { return Device().ReadPixels(0, 0, Device().GetWidth(), Device().GetHeight()); }
    uint32_t Pixel(int x, int y) { return Device().ReadPixels(x, y, 1, 1)[0]; }

private:
    std::unique_ptr<Platform::Window> m_pWindow;
};

}  // namespace TestSupport

// Ends the test when the context could not be made (the failure is already recorded).
#define REQUIRE_GL(gl)          \
    do {                        \
        if (!(gl).Ok()) return; \
    } while (0)
