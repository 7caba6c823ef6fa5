#pragma once
// A drawing world for tests of the program's own drawing: a real GL context, the 2-D renderer,
// the texture slots and the bitmap fonts, in a fresh working directory; textures made from
// pixel functions; one frame drawn and read back.
//
//   TestSupport::DrawWorld world;
//   REQUIRE_GL(world.gl);
//   world.MakeTexture(5, 32, 32, [](int x, int y) { return 0xFF000000u | x; });
//   auto px = world.Frame([&] { ...Vok drawing... });   // cleared to black, then drawn
//   EXPECT_EQ(world.At(px, 10, 20), 0xFFFF0000u);
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/GlContext.h"
#include "support/ImageFiles.h"
#include "support/TestSupport.h"
#include "vok/graphics/Draw2D.h"
#include "vok/graphics/ImageFont.h"
#include "vok/system/TextureManager.h"

namespace TestSupport {

class DrawWorld {
public:
    DrawWorld() {
        if (!gl.Ok()) return;
        Vok::Draw2D::Init(&gl.Device());
        Vok::TextureManager::Create(&gl.Device());
        Vok::ImageFont::Create();
    }
    ~DrawWorld() {
        if (!gl.Ok()) return;
        Vok::ImageFont::Destroy();
        Vok::TextureManager::Destroy();
        Vok::Draw2D::Term();
    }

    // Fills a texture slot with a w x h image whose pixel (x, y) is pixel(x, y) (0xAARRGGBB),
    // through an image file, as the program loads its textures.
    void MakeTexture(int slot, int w, int h, const std::function<uint32_t(int, int)>& pixel) {
        std::vector<uint32_t> px(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = pixel(x, y);
        const std::string name = "tex" + std::to_string(slot) + ".png";
        WriteFile(dir.Path() / name, EncodePng(px, w, h));
        Vok::TextureManager::Get().AddTexture(std::wstring(name.begin(), name.end()), slot);
    }

    // One frame: the target cleared to clearColor, draw() run inside the scene, the whole target
    // read back (row by row from the top, 640 x 480).
    std::vector<uint32_t> Frame(const std::function<void()>& draw, uint32_t clearColor = 0xFF000000u) {
        Platform::Device& dev = gl.Device();
        dev.Clear(clearColor);
        dev.BeginScene();
        draw();
        dev.EndScene();
        return gl.ReadPixels();
    }

    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) {
        return px[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)];
    }

    // The bounding box of the pixels that differ from the background, {x, y, w, h}; all zero
    // when there are none.
    struct Box {
        int x = 0, y = 0, w = 0, h = 0;
        bool operator==(const Box&) const = default;
    };
    static Box BoundsOf(const std::vector<uint32_t>& px, const std::function<bool(uint32_t)>& isFigure) {
        int x0 = 640, y0 = 480, x1 = -1, y1 = -1;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (isFigure(At(px, x, y))) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        if (x1 < 0) return {};
        return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }

    ScopedWorkDir dir;
    GlContext gl;
};

inline std::ostream& operator<<(std::ostream& os, const DrawWorld::Box& b) {
    return os << "{" << b.x << "," << b.y << " " << b.w << "x" << b.h << "}";
}

}  // namespace TestSupport
