/*
 * Turns an image's pixels into PNG bytes through the platform encoder, and throws when that gives
 * back nothing.
 */
#include "PngWriter.h"

#include <stdexcept>

#include "platform/ImageWrite.h"

namespace DataGen {

std::string EncodePng(const Platform::DecodedImage& image) {
    std::string out =
        Platform::EncodeImage(Platform::ImageFileFormat::Png, image.width, image.height, image.pixels.data());
    if (out.empty()) throw std::runtime_error("PNG encoding failed");
    return out;
}

}  // namespace DataGen
