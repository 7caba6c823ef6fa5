#pragma once
// Image files that tests write themselves.
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace TestSupport {

// The bytes of a PNG file of w x h pixels (0xAARRGGBB, rows from the top).
inline std::string EncodePng(const std::vector<uint32_t>& px, int w, int h) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(w);
    img.height = static_cast<png_uint_32>(h);
    img.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr);
    out.resize(size);
    return out;
}

}  // namespace TestSupport
