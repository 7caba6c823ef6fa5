#pragma once
// PNG encoding for the generator steps.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ImageRead.h"

namespace DataGen {

// An image as 32-bit ARGB pixels (0xAARRGGBB), row by row from the top, to draw into.
struct ArgbImage : Platform::DecodedImage {
    ArgbImage(int w, int h, uint32_t fill) {
        width = w;
        height = h;
        pixels.assign(static_cast<size_t>(w) * h, fill);
    }
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The bytes of a PNG file (8-bit RGBA) of the image.
std::string EncodePng(const Platform::DecodedImage& image);

}  // namespace DataGen
