// Fuzz target of the image readers: arbitrary bytes are decoded as an image file (the decoder
// chosen by the content), and what decodes is keyed and padded as the texture loader does. A
// crash, a sanitizer report (an out-of-bounds read above all) or a hang is a fault; refusing the
// bytes is not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/ImageRead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Platform::DecodedImage img;
    if (Platform::DecodeImage(data, size, img)) {
        if (img.width <= 0 || img.height <= 0 || img.pixels.size() != static_cast<size_t>(img.width) * img.height)
            std::abort();
        Platform::KeyAndPadToPowerOfTwo(img, 0xFFFF00FF);
    } else if (!img.pixels.empty()) {
        std::abort();
    }
    return 0;
}
