#pragma once
// Image files read into 32-bit pixels. The decoder is chosen by the file's content, never by its
// name: PNG, JPEG and GIF through their libraries; BMP, TGA and DDS (uncompressed and DXT1/3/5)
// by our own small codecs. A broken or truncated file is refused, never read past its end.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Platform {

// Pixels are A8R8G8B8 (0xAARRGGBB), rows from the top, width * height of them.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

enum class ImageFormat { Unknown, Png, Jpeg, Gif, Bmp, Tga, Dds };

// The format the bytes hold, judged by their signature (TGA, which has none, by a plausible header).
ImageFormat DetectImageFormat(const unsigned char* data, size_t size);

// Decodes a whole image file held in memory. False (and an empty image) for anything it cannot
// read completely; error then says why.
bool DecodeImage(const unsigned char* data, size_t size, DecodedImage& out, std::string* error = nullptr);

// Reads and decodes a file.
bool ReadImageFile(const std::filesystem::path& path, DecodedImage& out, std::string* error = nullptr);

// What the texture loader makes of a decoded image: pixels that are exactly colorKey become
// transparent black, and the image is placed unscaled at the top left of a canvas whose sides are
// the next powers of two, the rest transparent black.
void KeyAndPadToPowerOfTwo(DecodedImage& image, uint32_t colorKey);

// Largest width or height accepted from a file.
constexpr int MAX_IMAGE_SIDE = 8192;

}  // namespace Platform
