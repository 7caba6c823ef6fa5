#pragma once
// Image files that tests write themselves.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ImageWrite.h"

namespace TestSupport {

// The bytes of a PNG file of w x h pixels (0xAARRGGBB, rows from the top).
inline std::string EncodePng(const std::vector<uint32_t>& px, int w, int h) {
    return Platform::EncodeImage(Platform::ImageFileFormat::Png, w, h, px.data());
}

}  // namespace TestSupport
