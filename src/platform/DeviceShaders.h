#pragma once
// Inside the platform layer only: the drawing device's GL shader sources and programs
// (DeviceShaders.cpp). The general program does Direct3D 9's texture stage 0 and alpha test;
// the specialised ones stand for it in the common cases of 2-D drawing (see
// Device::UsesModulateProgram and Device::PlainModulateSuffices, defined there too).
#include <string>

namespace Platform {

extern const char* const VERTEX_SHADER;          // screen position to clip space
extern const char* const FRAGMENT_SHADER;        // the general program
extern const char* const MODULATE_SHADER;        // texture x vertex colour, border and alpha test
extern const char* const PLAIN_MODULATE_SHADER;  // texture x vertex colour alone
extern const char* const BINARY_ALPHA_SHADER;    // the same, transparent fragments left out
extern const char* const PLAIN_TEXTURE_SHADER;   // the texture alone (vertex colours opaque white)
extern const char* const BINARY_TEXTURE_SHADER;  // the same, transparent fragments left out
// The 3-D path (Device3D): untransformed vertices through the world, view and projection
// matrices and the texture transform, with the lit colour as the vertex colour; drawn with the
// general program's fragment shader.
extern const char* const VERTEX_SHADER_3D;

// The linked program of the two sources, 0 with a message in *error.
unsigned int LinkProgram(const char* vertexSource, const char* fragmentSource, std::string* error);

// The window's present (Window::Present): the target's texture into the bound draw framebuffer,
// each texel a square of the whole scale, black around the picture; the pixels a framebuffer blit
// with nearest filtering gives, but drawn with a GLSL program, which comes from the driver's
// shader cache (Mesa's software renderer compiles a blit's own shaders anew in every run, which
// held up the program's first frame).
class PresentProgram {
public:
    PresentProgram() = default;
    ~PresentProgram();  // needs the context when the program was made
    PresentProgram(const PresentProgram&) = delete;
    PresentProgram& operator=(const PresentProgram&) = delete;

    // Makes the program; the GL context must be current. False with a message in *error.
    bool Make(std::string* error);
    // Draws the texture of w x h texels with its top-left corner at (x, y) (pixels from the top
    // left) into the bound draw framebuffer of dw x dh pixels. The device's blending, culling and
    // depth test are left as they were, the viewport covers the framebuffer.
    void Draw(unsigned int texture, int w, int h, int x, int y, int scale, int dw, int dh) const;

private:
    unsigned int m_Program = 0, m_Vao = 0, m_Sampler = 0;
};

}  // namespace Platform
