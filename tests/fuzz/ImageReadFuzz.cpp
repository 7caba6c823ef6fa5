// Fuzz target of the image readers: arbitrary bytes are decoded as an image file (the decoder
// chosen by the content), from memory and through the file-reading path the texture loader takes,
// and what decodes is keyed and padded as the texture loader does. Both paths must agree. A
// crash, a sanitizer report (an out-of-bounds read above all) or a hang is a fault; refusing the
// bytes is not.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "platform/ImageRead.h"

namespace {

// The file the inputs are written to: in HOROMEKI_FUZZ_DIR, or the working folder, one per
// fuzzing process.
const std::string& FilePath() {
    static const std::string path = [] {
        const char* dir = std::getenv("HOROMEKI_FUZZ_DIR");
        return std::string(dir && *dir ? dir : ".") + "/fuzz_image_" + std::to_string(::getpid()) + ".bin";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Platform::DecodedImage img;
    const bool decoded = Platform::DecodeImage(data, size, img);
    {
        std::FILE* f = std::fopen(FilePath().c_str(), "wb");
        if (!f) std::abort();
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
        Platform::DecodedImage fromFile;
        if (Platform::ReadImageFile(FilePath(), fromFile) != decoded) std::abort();
        if (decoded && (fromFile.width != img.width || fromFile.height != img.height || fromFile.pixels != img.pixels))
            std::abort();
    }
    if (decoded) {
        if (img.width <= 0 || img.height <= 0 || img.pixels.size() != static_cast<size_t>(img.width) * img.height)
            std::abort();
        Platform::KeyAndPadToPowerOfTwo(img, 0xFFFF00FF);
    } else if (!img.pixels.empty()) {
        std::abort();
    }
    return 0;
}
