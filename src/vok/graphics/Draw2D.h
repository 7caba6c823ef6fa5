#pragma once
// The program's one 2-D renderer: textured quads and coloured shapes queued as screen-space
// triangles into three fixed batches and submitted to the device, one call per batch, by End.
//
// Every caller: Begin (a texture or none, reset 1 to restore the default state), setters and
// quads, then End; a caller that switches textures ends the batch and begins again. Within one
// Begin/End the untextured quads land above the textured ones, whatever order they were queued in.
#include <cstdint>
#include <memory>

#include "platform/Device.h"

namespace Vok {

class Camera2D;

class Draw2D {
public:
    // The one state record. Public: the field editor sets its depth and reads how full the
    // batches are, and tests look at what is queued without a GPU.
    struct Impl {
        Platform::Device* pDevice = nullptr;
        Platform::Texture* pTexture = nullptr;
        int texCapacity = 45000;   // triangles
        int colorCapacity = 2400;  // triangles
        int lineCapacity = 1200;   // lines
        unsigned int texCount = 0;
        unsigned int colorCount = 0;
        unsigned int lineCount = 0;
        std::unique_ptr<Platform::VertexTex[]> texVertices;      // texCapacity * 3
        std::unique_ptr<Platform::VertexColor[]> colorVertices;  // colorCapacity * 3
        std::unique_ptr<Platform::VertexColor[]> lineVertices;   // lineCapacity * 2
        float depth = 1.0f;
        uint32_t color = 0xFFFFFFFF;
        int texWidth = 0;
        int texHeight = 0;
        int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
        int blend = 0;
        const Camera2D* pCamera = nullptr;
    };
    static Impl* m_pImpl;

    static bool Init(Platform::Device* pDev);
    static void Term();

    // Empties the batches; reset 1 also restores colour, depth, blend and the default render
    // state. Binds the texture (null allowed). False only without the state.
    static bool Begin(Platform::Texture* texture, int reset);
    // Submits the textured, then the coloured, then the line batch, and empties them.
    static void End();

    // depth = 1 - ((priority & 0xFFFF) + 1) / 65536
    static void SetPriority(int priority);
    static void SetColor(uint32_t color);
    static void SetClip(int x, int y, int width, int height);
    // With a camera: its scroll position is subtracted from what is drawn and its view rectangle
    // becomes the clip rectangle. Null: no camera, clip rectangle 0, 0, 0, 0.
    static void SetCamera(const Camera2D* camera);
    static void SetBlend(int blend);
    static void SetDefaultRenderState();

    // One textured quad: destination rectangle, source rectangle in pixels of the bound texture,
    // rotation pivot in screen pixels, angle in radians (clockwise on the screen). A negative
    // source size mirrors; a negative destination width or height alone is culled.
    static void BltRectFlipRotScale(int x, int y, int w, int h, int sx, int sy, int sw, int sh, int pivotX, int pivotY,
                                    float angle);
    static void BltRect(int x, int y, int w, int h, int sx, int sy, int sw, int sh);
    // One untextured quad with a colour per corner.
    static void FillRectRot(int x, int y, int w, int h, int pivotX, int pivotY, float angle, uint32_t colorTL,
                            uint32_t colorTR, uint32_t colorBL, uint32_t colorBR);
    static void FillRect(int x, int y, int w, int h);
    // An outline of thickness t as four bars that do not overlap.
    static void DrawBox(int x, int y, int w, int h, int t);

    // The clipping steps of the two quad kinds (used while a camera is set); false when nothing
    // is left.
    static bool ClipRect(int& x, int& y, int& w, int& h, int& sx, int& sy, int& inoutTW, int& inoutTH);
    static bool ClipFillRect(int& x, int& y, int& w, int& h);
};

}  // namespace Vok
