/*
 * Turns a block of 32-bit pixels into the bytes of an image file and, on request, puts them on
 * disk. EncodeImage checks the arguments once and hands them to one encoder per format, so the
 * encoders themselves rely on a positive size and a non-null pointer. BMP, TGA and DDS are built
 * field by field with the little-endian helpers; PNG and JPEG go through libpng and libjpeg, whose
 * errors come back by longjmp. Each encoder returns the finished file as a string, and an empty
 * string means failure all the way up to WriteImageFile.
 */
#include "platform/ImageWrite.h"

#include "platform/FileIo.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace Platform {
namespace {

// Low byte first, whatever the byte order of the machine; bits above the sixteenth are dropped.
void Put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
// 0x11223344 comes out as 44 33 22 11. A pixel 0xAARRGGBB therefore lands as B, G, R, A, which the
// TGA and DDS encoders rely on.
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

std::string EncodeBmp(int w, int h, const uint32_t* px) {
    // BMP rows are padded to a multiple of four bytes: width 5 needs 15 bytes and takes 16, width
    // 4 needs 12 and takes 12.
    const uint32_t rowBytes = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    const uint32_t dataSize = rowBytes * static_cast<uint32_t>(h);
    std::string s;
    s.reserve(54 + dataSize);
    s += "BM";
    Put32(s, 54 + dataSize);
    Put32(s, 0);
    // Offset of the pixels: 14 bytes of file header plus 40 of info header.
    Put32(s, 54);
    Put32(s, 40);  // BITMAPINFOHEADER
    Put32(s, static_cast<uint32_t>(w));
    Put32(s, static_cast<uint32_t>(h));  // positive: bottom-up
    Put16(s, 1);
    Put16(s, 24);
    Put32(s, 0);  // no compression
    Put32(s, dataSize);
    Put32(s, 2835);  // 72 dpi
    Put32(s, 2835);
    Put32(s, 0);
    Put32(s, 0);
    // The source starts at the top row and the file at the bottom one, so the rows are walked
    // backwards.
    for (int y = h - 1; y >= 0; --y) {
        const uint32_t* row = px + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            s += static_cast<char>(row[x] & 0xFF);
            s += static_cast<char>((row[x] >> 8) & 0xFF);
            s += static_cast<char>((row[x] >> 16) & 0xFF);
        }
        for (uint32_t pad = static_cast<uint32_t>(w) * 3; pad < rowBytes; ++pad) s += '\0';
    }
    return s;
}

std::string EncodeTga(int w, int h, const uint32_t* px) {
    std::string s;
    s += '\0';  // no image id
    s += '\0';  // no colour map
    s += '\2';  // uncompressed true colour
    // The empty colour map description; the two zeros after it are the image origin.
    s.append(5, '\0');
    Put16(s, 0);
    Put16(s, 0);
    Put16(s, static_cast<uint32_t>(w));
    Put16(s, static_cast<uint32_t>(h));
    s += static_cast<char>(32);
    s += static_cast<char>(0x28);                                             // 8 alpha bits, top-left origin
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) Put32(s, px[i]);  // B G R A
    return s;
}

std::string EncodeDds(int w, int h, const uint32_t* px) {
    std::string s = "DDS ";
    // The header size leaves out the four magic bytes, so the pixels begin at byte 128.
    Put32(s, 124);
    Put32(s, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
    // Height comes before width here, unlike in the other headers.
    Put32(s, static_cast<uint32_t>(h));
    Put32(s, static_cast<uint32_t>(w));
    Put32(s, static_cast<uint32_t>(w) * 4);
    Put32(s, 0);  // depth
    Put32(s, 0);  // mip levels
    for (int i = 0; i < 11; ++i) Put32(s, 0);
    Put32(s, 32);          // pixel format size
    Put32(s, 0x1 | 0x40);  // alpha pixels, RGB
    Put32(s, 0);           // no FourCC
    Put32(s, 32);
    // Channel masks in the order red, green, blue, alpha; they must match the byte order Put32
    // gives the pixels.
    Put32(s, 0x00FF0000);
    Put32(s, 0x0000FF00);
    Put32(s, 0x000000FF);
    Put32(s, 0xFF000000);
    Put32(s, 0x1000);  // texture
    for (int i = 0; i < 4; ++i) Put32(s, 0);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) Put32(s, px[i]);
    return s;
}

// libpng calls this many times with pieces of the file; the io pointer is the string given to
// png_set_write_fn.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void PngFlush(png_structp) {}

std::string EncodePng(int w, int h, const uint32_t* px) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    // Both objects are built before setjmp, so an error jump back into this function does not skip
    // their construction or destructors.
    std::string out;
    std::vector<unsigned char> row(static_cast<size_t>(w) * 4);
    // Reached when info could not be created, and again by longjmp from any later libpng error;
    // the partly written output is then dropped.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = px + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            // Shifts put the channels in PNG order: 0x80FF4020 becomes FF 40 20 80.
            row[x * 4 + 0] = static_cast<unsigned char>(src[x] >> 16);
            row[x * 4 + 1] = static_cast<unsigned char>(src[x] >> 8);
            row[x * 4 + 2] = static_cast<unsigned char>(src[x]);
            row[x * 4 + 3] = static_cast<unsigned char>(src[x] >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// mgr must stay the first member: libjpeg hands back only a pointer to it, and JpegFail casts that
// to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};
// Replaces libjpeg's default handler, which would end the process. It must not return, so it jumps
// to the setjmp in EncodeJpg.
void JpegFail(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }

std::string EncodeJpg(int w, int h, const uint32_t* px) {
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(mem);
        return {};
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the quality comes
    // after, or the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint32_t* src = px + static_cast<size_t>(cinfo.next_scanline) * w;
        for (int x = 0; x < w; ++x) {
            row[x * 3 + 0] = static_cast<unsigned char>(src[x] >> 16);
            row[x * 3 + 1] = static_cast<unsigned char>(src[x] >> 8);
            row[x * 3 + 2] = static_cast<unsigned char>(src[x]);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    // Flushes the last data and settles mem and memSize, so the copy below has to wait for it. The
    // buffer is libjpeg's malloc memory, released with free.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<char*>(mem), memSize);
    std::free(mem);
    return out;
}

}  // namespace

std::string EncodeImage(ImageFileFormat format, int width, int height, const uint32_t* pixels) {
    // 65535 is the largest side the 16-bit TGA fields can hold. libjpeg's own limit is slightly
    // lower, and beyond it EncodeJpg returns empty.
    if (width <= 0 || height <= 0 || !pixels || width > 65535 || height > 65535) return {};
    switch (format) {
        case ImageFileFormat::Bmp: return EncodeBmp(width, height, pixels);
        case ImageFileFormat::Jpg: return EncodeJpg(width, height, pixels);
        case ImageFileFormat::Tga: return EncodeTga(width, height, pixels);
        case ImageFileFormat::Png: return EncodePng(width, height, pixels);
        case ImageFileFormat::Dds: return EncodeDds(width, height, pixels);
    }
    return {};
}

bool WriteImageFile(const std::filesystem::path& path, ImageFileFormat format, int width, int height,
                    const uint32_t* pixels) {
    std::string bytes = EncodeImage(format, width, height, pixels);
    // A successful encoder writes at least a header, so empty can only mean failure; stopping here
    // keeps an empty file from replacing a good one.
    if (bytes.empty()) return false;
    return ReplaceFile(path, bytes);
}

}  // namespace Platform
