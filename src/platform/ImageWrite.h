#pragma once
// Image files written from 32-bit pixels, in the five save formats the program numbers
// 0 BMP, 1 JPG, 2 TGA, 3 PNG, 4 DDS:
//   BMP  24-bit, bottom-up rows (alpha is not stored)
//   JPG  baseline, quality 95 (alpha is not stored)
//   TGA  32-bit uncompressed, top-left origin
//   PNG  8-bit RGBA
//   DDS  uncompressed A8R8G8B8, one level
#include <cstdint>
#include <filesystem>
#include <string>

namespace Platform {

enum class ImageFileFormat { Bmp = 0, Jpg = 1, Tga = 2, Png = 3, Dds = 4 };

// The bytes of an image file of width x height pixels (0xAARRGGBB, rows from the top).
// Empty when the format is unknown, the size is not positive or the encoder fails.
std::string EncodeImage(ImageFileFormat format, int width, int height, const uint32_t* pixels);

// Encodes and writes the file, replacing it through a temporary file: false when encoding or
// writing failed, and the earlier file is then untouched. The folder must exist.
bool WriteImageFile(const std::filesystem::path& path, ImageFileFormat format, int width, int height,
                    const uint32_t* pixels);

}  // namespace Platform
