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
// The 3-D path (Device3D): untransformed vertices through the world, view and projection
// matrices and the texture transform, with the lit colour as the vertex colour; drawn with the
// general program's fragment shader.
extern const char* const VERTEX_SHADER_3D;

// The linked program of the two sources, 0 with a message in *error.
unsigned int LinkProgram(const char* vertexSource, const char* fragmentSource, std::string* error);

}  // namespace Platform
