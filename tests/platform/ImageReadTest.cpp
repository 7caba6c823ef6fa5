/*
 * Builds small image files in memory, byte by byte or with the PNG, JPEG and GIF libraries, and
 * checks that Platform's decoder turns them into the expected 0xAARRGGBB pixels. The writers and
 * the expected pictures draw on the same palette and index formula, so a change to either moves
 * both sides together. Cases pairs each file with its size, pixels and tolerance; one test decodes
 * the pairs as they are, another cuts and corrupts them. The remaining tests cover the choice of
 * decoder, oversized headers, colour keying with padding, and 32-bit DDS masks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include "platform/ImageRead.h"
#include "platform/Random.h"
#include "support/ImageFiles.h"
#include "support/TestSupport.h"

using Platform::DecodedImage;

namespace {

// The fixture picture: 5 by 3 pixels (an odd width, so BMP rows are padded), each pixel one of a
// palette of 16 colours.
constexpr int W = 5, H = 3;
// Entries are 0xAARRGGBB, all opaque. The first two are black and white, the pair that the 1-bit
// BMP uses.
const uint32_t PALETTE[16] = {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                              0xFF00FFFF, 0xFFFF00FF, 0xFF808080, 0xFF804020, 0xFF102030, 0xFFC0C0C0,
                              0xFF400080, 0xFF008040, 0xFF20E0A0, 0xFFE02060};
// Neighbouring pixels differ and rows are shifted by two, so a mirrored or flipped picture does
// not compare equal. With 16 colours the indices run from 1 at (0, 0) to 4 + 4 + 1 = 9 at (4, 2);
// with 2 colours that last one becomes 1.
int IndexAt(int x, int y, int colours) { return (x + 2 * y + 1) % colours; }

// Pixels come out top row first, without padding, as the decoder is expected to return them. The
// optional adjust models a format that cannot hold the full colour, such as 5-6-5.
std::vector<uint32_t> Expected(int colours, const std::function<uint32_t(uint32_t)>& adjust = nullptr) {
    std::vector<uint32_t> px;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint32_t c = PALETTE[IndexAt(x, y, colours)];
            px.push_back(adjust ? adjust(c) : c);
        }
    return px;
}

// Collects a file's bytes in little-endian order whatever the host's own order is. The calls
// chain, so a header reads as one line of fields.
struct Out {
    std::string s;
    Out& u8(uint32_t v) {
        s.push_back(static_cast<char>(v & 255));
        return *this;
    }
    // The low byte goes first: 0x1234 is stored as 34 12. u32 builds on this, low half first.
    Out& u16(uint32_t v) { return u8(v).u8(v >> 8); }
    Out& u32(uint32_t v) { return u16(v).u16(v >> 16); }
    Out& raw(const std::string& t) {
        s += t;
        return *this;
    }
    Out& zeros(size_t n) {
        s.append(n, '\0');
        return *this;
    }
};

// ---- writers of the fixture files ---------------------------------------------------------------

std::string Png(const std::vector<uint32_t>& px, int w, int h) { return TestSupport::EncodePng(px, w, h); }

// Compresses into memory that the library allocates, then copies it into a string, so the caller
// owns nothing that needs freeing.
std::string Jpeg(const std::vector<uint32_t>& px, int w, int h) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // A null buffer with size 0 tells jpeg_mem_dest to allocate one and to grow it as needed.
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 4;
    // A 0xAARRGGBB word lies in memory as B, G, R, A on a little-endian machine, so rows can be
    // handed over without conversion. The colour space must be set before jpeg_set_defaults, which
    // derives the component settings from it.
    c.in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;  // no chroma subsampling
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < h; ++y) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(&px[static_cast<size_t>(y) * w]));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string out(reinterpret_cast<char*>(mem), size);
    // The buffer is not released by jpeg_destroy_compress, so it is freed here, after the copy.
    free(mem);
    return out;
}

// Output callback for giflib: UserData is the string given to EGifOpen. Returning n reports the
// whole block as written; a smaller count would count as a write error.
int GifWrite(GifFileType* gif, const GifByteType* buf, int n) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(buf), n);
    return n;
}

// 16 colours, colour 0 transparent when asked; the frame sits at (1, 0) on a 6 by 3 screen.
std::string Gif(bool transparent0) {
    std::string out;
    int err = 0;
    GifFileType* g = EGifOpen(&out, GifWrite, &err);
    // Selects GIF89a, the version that defines the graphics control extension used for
    // transparency.
    EGifSetGifVersion(g, true);
    GifColorType colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = {GifByteType(PALETTE[i] >> 16), GifByteType(PALETTE[i] >> 8), GifByteType(PALETTE[i])};
    ColorMapObject* map = GifMakeMapObject(16, colours);
    // The screen is one column wider than the frame, so column 0 is covered by no frame pixel and
    // is expected as 0. giflib copies the colour map, so map stays owned here and is freed at the
    // end.
    EGifPutScreenDesc(g, W + 1, H, 4, 0, map);
    if (transparent0) {
        // The control block applies to the image that follows it, so it has to be written before
        // the image descriptor.
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = 0;
        GifByteType ext[4];
        size_t n = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
    }
    // The null colour map makes the frame use the screen's map.
    EGifPutImageDesc(g, 1, 0, W, H, false, nullptr);
    for (int y = 0; y < H; ++y) {
        GifPixelType row[W];
        for (int x = 0; x < W; ++x) row[x] = static_cast<GifPixelType>(IndexAt(x, y, 16));
        EGifPutLine(g, row, W);
    }
    // Closing writes the trailer through GifWrite, so out is complete only after this call.
    EGifCloseFile(g, &err);
    GifFreeMapObject(map);
    return out;
}

// BMP with a 40-byte header (or the 12-byte core header), bottom-up unless topDown.
std::string Bmp(int bpp, bool topDown, bool core = false, bool bitfields = false) {
    const int colours = bpp <= 8 ? (1 << bpp) : 0;
    // An 8-bit file stores 16 palette entries instead of 256. The 40-byte header states that
    // count; the 12-byte one has no field for it, so there only the pixel offset shows where the
    // palette ends.
    const int paletteColours = bpp == 1 ? 2 : bpp == 4 ? 16 : bpp == 8 ? 16 : 0;
    // Rows are padded to a multiple of 4 bytes. At 24 bits, 5 pixels are 120 bits, (120 + 31) / 32
    // = 4 words, so 16 bytes for 15 bytes of pixels.
    const size_t stride = ((W * bpp + 31) / 32) * 4;
    const size_t headerSize = core ? 12 : 40;
    const size_t masks = bitfields ? 12 : 0;
    const size_t palBytes = static_cast<size_t>(paletteColours) * (core ? 3 : 4);
    // Pixels start after the headers, masks and palette: 14 + 40 + 64 = 118 for the 8-bit file, 14
    // + 12 + 48 = 74 with the core header, whose palette entries have 3 bytes.
    const size_t offset = 14 + headerSize + masks + palBytes;
    Out o;
    o.raw("BM").u32(static_cast<uint32_t>(offset + stride * H)).u32(0).u32(static_cast<uint32_t>(offset));
    if (core) {
        o.u32(12).u16(W).u16(H).u16(1).u16(bpp);
    } else {
        // A negative height marks the rows as stored top-down. Compression 3 says that three
        // colour masks follow the header; with 0 a 16-bit file is read as 5-5-5.
        o.u32(40).u32(W).u32(topDown ? static_cast<uint32_t>(-H) : H).u16(1).u16(bpp).u32(bitfields ? 3 : 0);
        o.u32(static_cast<uint32_t>(stride * H)).u32(2835).u32(2835).u32(bpp == 8 ? 16 : 0).u32(0);
    }
    if (bitfields) o.u32(0xF800).u32(0x07E0).u32(0x001F);  // 5-6-5
    for (int i = 0; i < paletteColours; ++i) {
        o.u8(PALETTE[i]).u8(PALETTE[i] >> 8).u8(PALETTE[i] >> 16);
        if (!core) o.u8(0);
    }
    (void)colours;
    for (int row = 0; row < H; ++row) {
        // In a bottom-up file the first stored row is the picture's last: row 0 holds y = 2.
        const int y = topDown ? row : H - 1 - row;
        std::string line(stride, '\0');
        for (int x = 0; x < W; ++x) {
            const uint32_t c = PALETTE[IndexAt(x, y, bpp == 1 ? 2 : 16)];
            const uint32_t r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
            if (bpp <= 8) {
                const int idx = IndexAt(x, y, bpp == 1 ? 2 : 16);
                const int bit = x * bpp;
                // The leftmost pixel takes the highest bits of its byte. At 4 bits x = 0 is
                // shifted by 4 and x = 1 by 0; at 1 bit x = 3 is shifted by 4.
                line[bit / 8] = static_cast<char>(line[bit / 8] | (idx << (8 - bpp - bit % 8)));
            } else if (bpp == 16) {
                // Both layouts drop low bits, so the expected picture goes through Opaque565 or
                // Opaque555. Green has 6 bits in the first and 5 in the second.
                const uint32_t v = bitfields ? ((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3))
                                             : ((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
                line[x * 2] = static_cast<char>(v);
                line[x * 2 + 1] = static_cast<char>(v >> 8);
            } else if (bpp == 24) {
                line[x * 3] = static_cast<char>(b), line[x * 3 + 1] = static_cast<char>(g),
                         line[x * 3 + 2] = static_cast<char>(r);
            } else {
                line[x * 4] = static_cast<char>(b), line[x * 4 + 1] = static_cast<char>(g),
                         line[x * 4 + 2] = static_cast<char>(r);
                line[x * 4 + 3] = 0x12;  // unused byte: a plain 32-bit BMP is opaque
            }
        }
        o.raw(line);
    }
    return o.s;
}

// TGA: types 1/2/9/10, 24 or 32 bits (true colour) or 8-bit indices into a 24-bit palette.
std::string Tga(int type, int depth, bool topDown) {
    const bool paletted = type == 1 || type == 9;
    Out o;
    // The first byte is the length of the image id. It is 3 here, so a decoder that does not skip
    // the id reads palette or pixels from the wrong place.
    o.u8(3).u8(paletted ? 1 : 0).u8(type);
    o.u16(0).u16(paletted ? 16 : 0).u8(paletted ? 24 : 0);
    // A paletted file has 8-bit pixels whatever depth says. The last byte holds the number of
    // alpha bits in its low part and 0x20 for rows stored top-down.
    o.u16(0).u16(0).u16(W).u16(H).u8(paletted ? 8 : depth).u8((depth == 32 ? 8 : 0) | (topDown ? 0x20 : 0));
    o.raw("abc");  // image id
    if (paletted)
        for (int i = 0; i < 16; ++i) o.u8(PALETTE[i]).u8(PALETTE[i] >> 8).u8(PALETTE[i] >> 16);
    // Writes one pixel in the file's own form, an index or B, G, R and perhaps alpha, so that the
    // raw and the run-length branches share it.
    auto putPixel = [&](Out& t, int x, int y) {
        const int idx = IndexAt(x, y, 16);
        const uint32_t c = PALETTE[idx];
        if (paletted) t.u8(idx);
        else {
            t.u8(c).u8(c >> 8).u8(c >> 16);
            if (depth == 32) t.u8(x == 0 ? 0x40 : 0xFF);  // the first column half transparent
        }
    };
    for (int row = 0; row < H; ++row) {
        const int y = topDown ? row : H - 1 - row;
        if (type < 9) {
            for (int x = 0; x < W; ++x) putPixel(o, x, y);
        } else {
            // a raw packet of x = 0 and 1, then single-pixel run packets for x = 2 to 4
            o.u8(1);
            // The low seven bits of a packet's first byte are its pixel count less one, so the 1
            // before this announces two raw pixels.
            putPixel(o, 0, y);
            putPixel(o, 1, y);
            for (int x = 2; x < W; ++x) {
                // The high bit marks a run, and a count of 0 means one pixel; the value to repeat
                // follows once.
                o.u8(0x80);
                putPixel(o, x, y);
            }
        }
    }
    return o.s;
}

// A run that spans two rows: RLE packets may cross row ends.
std::string TgaRunAcrossRows() {
    // The picture is 3 by 2, so the run of 5 fills row 0 and the first two pixels of row 1. A
    // decoder that ends packets at the row end would misread what follows.
    Out o;
    o.u8(0).u8(0).u8(10).u16(0).u16(0).u8(0).u16(0).u16(0).u16(3).u16(2).u8(24).u8(0x20);
    o.u8(0x80 | 4).u8(0x30).u8(0x20).u8(0x10);  // 5 pixels 0xFF102030
    o.u8(0).u8(1).u8(2).u8(3);                  // 1 raw pixel 0xFF030201
    return o.s;
}

// Produces the 128 bytes before the pixel data: the 4-byte mark and a 124-byte header. Height is
// stored before width. The pitch lies at byte 20 and the mip map count at byte 28, where a later
// test overwrites them.
std::string DdsHeader(int w, int h, uint32_t pfFlags, uint32_t fourCC, uint32_t bits, uint32_t r, uint32_t g,
                      uint32_t b, uint32_t a) {
    Out o;
    o.raw("DDS ").u32(124).u32(0x1007).u32(h).u32(w).u32(0).u32(0).u32(1).zeros(44);
    o.u32(32).u32(pfFlags).u32(fourCC).u32(bits).u32(r).u32(g).u32(b).u32(a);
    o.u32(0x1000).u32(0).u32(0).u32(0).u32(0);
    return o.s;
}

// 32 bits per pixel, A8R8G8B8 or X8R8G8B8, or with red and blue swapped (A8B8G8R8).
std::string DdsArgb(bool alpha, bool swapped = false) {
    Out o;
    // The masks name the bits of each colour within the 32-bit word, so swapping red and blue
    // changes only these two values and the word written below.
    const uint32_t r = swapped ? 0xFF : 0xFF0000, b = swapped ? 0xFF0000 : 0xFF;
    o.raw(DdsHeader(W, H, alpha ? 0x41 : 0x40, 0, 32, r, 0xFF00, b, alpha ? 0xFF000000 : 0));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint32_t c = PALETTE[IndexAt(x, y, 16)];
            // Exchanges the red and blue bytes and keeps alpha and green: 0xFF102030 becomes
            // 0xFF302010. Decoding must undo this, so both orders share one expected picture.
            if (swapped) c = (c & 0xFF00FF00) | (c >> 16 & 0xFF) | (c & 0xFF) << 16;
            // Alpha rises by 60 per column, from 0 at x = 0 to 240 at x = 4. Without alpha the top
            // byte is written as 0 and the pixel is still expected to be opaque.
            o.u32(alpha ? (c & 0x00FFFFFF) | (static_cast<uint32_t>(x * 60) << 24) : (c & 0x00FFFFFF));
        }
    return o.s;
}

// One 4 by 4 block (on a 5 by 3 image, so the decoder must clip), pure 5-6-5 colours.
std::string Dds(const char* fourCC) {
    uint32_t cc;
    std::memcpy(&cc, fourCC, 4);
    Out o;
    o.raw(DdsHeader(W, H, 0x4, cc, 0, 0, 0, 0, 0));
    // DXT1 chooses its mode by comparing the two stored colours as numbers. 0xF800 before 0x001F
    // gives four colours; the second block's reversed order gives three, where index 2 is the
    // average and index 3 is transparent black.
    const bool dxt1 = fourCC[3] == '1';
    const int blocks = 2;  // two blocks across, one down
    for (int blk = 0; blk < blocks; ++blk) {
        // DXT3 and DXT5 put 8 bytes of alpha before the 8 bytes of colour in each block. The DXT3
        // values are nibbles with the earlier pixel in the low half, so the first bytes are 0x10
        // and 0x32.
        if (fourCC[3] == '3') {
            // 4-bit alpha: pixel i gets i
            for (int i = 0; i < 8; ++i) o.u8((2 * i) | ((2 * i + 1) << 4));
        } else if (fourCC[3] == '5') {
            // a0 = 255, a1 = 0: index 0 -> 255, 1 -> 0, 2..7 -> interpolated; all pixels index 2 -> 218
            o.u8(255).u8(0);
            // Sixteen 3-bit indices make 48 bits, the first pixel in the lowest ones, written as
            // six bytes with the low byte first.
            uint64_t sel = 0;
            for (int i = 0; i < 16; ++i) sel |= static_cast<uint64_t>(i == 0 ? 1 : 2) << (3 * i);
            for (int i = 0; i < 6; ++i) o.u8(static_cast<uint32_t>(sel >> (8 * i)));
        }
        // colour 0 red (0xF800), colour 1 blue (0x001F); for DXT1 in three-colour mode swap them
        if (dxt1 && blk == 1) o.u16(0x001F).u16(0xF800);
        else o.u16(0xF800).u16(0x001F);
        // indices: row 0: 0 1 2 3, rows 1-3 all 0
        o.u32(0 | 1 << 2 | 2 << 4 | 3 << 6);
    }
    return o.s;
}

// One fixture: the file's bytes and the size and pixels they must decode to. The tolerance is the
// largest accepted difference in a single channel, 0 for an exact match.
struct Case {
    const char* name;
    std::string bytes;
    int w, h;
    std::vector<uint32_t> pixels;
    int tolerance;
};

// Reduces a colour to 5-6-5 and widens it again by repeating the top bits in the freed low ones,
// so that full intensity stays 255. For 0xFF808080 red is 16, giving 128 | 4 = 0x84, and green is
// 32, giving 128 | 2 = 0x82: 0xFF848284.
uint32_t Opaque565(uint32_t c) {
    uint32_t r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
    r >>= 3, g >>= 2, b >>= 3;
    return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}
// The same with 5 bits for green as well, so 0xFF808080 becomes 0xFF848484.
uint32_t Opaque555(uint32_t c) {
    uint32_t r = c >> 19 & 31, g = c >> 11 & 31, b = c >> 3 & 31;
    return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    const auto all = Expected(16);
    cases.push_back({"png", Png(all, W, H), W, H, all, 0});
    // JPEG is lossy, so the picture is one flat colour and each channel may be off by up to 3.
    cases.push_back({"jpeg", Jpeg(std::vector<uint32_t>(W * H, 0xFF3366CC), W, H), W, H,
                     std::vector<uint32_t>(W * H, 0xFF3366CC), 3});
    {
        // the frame at (1, 0) of a 6-wide screen; colour 0 transparent
        std::vector<uint32_t> px(static_cast<size_t>(W + 1) * H, 0u);
        // The frame's pixels land one column to the right; column 0 keeps the 0 it was filled
        // with.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int idx = IndexAt(x, y, 16);
                px[static_cast<size_t>(y) * (W + 1) + x + 1] = idx == 0 ? 0u : PALETTE[idx];
            }
        cases.push_back({"gif", Gif(true), W + 1, H, px, 0});
    }
    cases.push_back({"bmp1", Bmp(1, false), W, H, Expected(2), 0});
    cases.push_back({"bmp4", Bmp(4, false), W, H, all, 0});
    cases.push_back({"bmp8 top-down", Bmp(8, true), W, H, all, 0});
    cases.push_back({"bmp8 core header", Bmp(8, false, true), W, H, all, 0});
    cases.push_back({"bmp16 555", Bmp(16, false), W, H, Expected(16, Opaque555), 0});
    cases.push_back({"bmp16 565 bit fields", Bmp(16, true, false, true), W, H, Expected(16, Opaque565), 0});
    cases.push_back({"bmp24", Bmp(24, false), W, H, all, 0});
    cases.push_back({"bmp32", Bmp(32, true), W, H, all, 0});
    cases.push_back({"tga24", Tga(2, 24, false), W, H, all, 0});
    {
        // Column 0 gets alpha 0x40, matching what Tga writes for 32-bit pixels; the other columns
        // stay opaque.
        auto px = all;
        for (int y = 0; y < H; ++y)
            px[static_cast<size_t>(y) * W] = (px[static_cast<size_t>(y) * W] & 0xFFFFFF) | 0x40000000;
        cases.push_back({"tga32 top-down", Tga(2, 32, true), W, H, px, 0});
        cases.push_back({"tga32 rle", Tga(10, 32, false), W, H, px, 0});
    }
    cases.push_back({"tga palette", Tga(1, 8, false), W, H, all, 0});
    cases.push_back({"tga palette rle", Tga(9, 8, true), W, H, all, 0});
    cases.push_back({"tga run across rows",
                     TgaRunAcrossRows(),
                     3,
                     2,
                     {0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030, 0xFF030201},
                     0});
    {
        std::vector<uint32_t> px;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                px.push_back((PALETTE[IndexAt(x, y, 16)] & 0xFFFFFF) | (static_cast<uint32_t>(x * 60) << 24));
        cases.push_back({"dds a8r8g8b8", DdsArgb(true), W, H, px, 0});
        cases.push_back({"dds x8r8g8b8", DdsArgb(false), W, H, all, 0});
        cases.push_back({"dds a8b8g8r8", DdsArgb(true, true), W, H, px, 0});
    }
    {
        // Block colours red 0xFFFF0000, blue 0xFF0000FF; row 0 indices 0 1 2 3, rows 1-2 index 0.
        const uint32_t red = 0xFFFF0000, blue = 0xFF0000FF;
        // Index 2 is two thirds of the first colour and one third of the second: 255 * 2 / 3 =
        // 0xAA red and 0x55 blue; index 3 is the reverse. In three-colour mode the average of 255
        // and 0 rounds down to 0x7F.
        const uint32_t two = 0xFFAA0055, three = 0xFF5500AA, half = 0xFF7F007F;
        // Mind the argument order: the right block's first row comes before the left block's, but
        // the fills go left, then right. Only column x = 4 of the right block lies inside the
        // picture, so only row0b[0] is read.
        auto image = [&](uint32_t row0b[4], uint32_t row0a[4], uint32_t fillA, uint32_t fillB) {
            std::vector<uint32_t> px;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const bool second = x >= 4;
                    const int i = x & 3;
                    px.push_back(y == 0 ? (second ? row0b[i] : row0a[i]) : (second ? fillB : fillA));
                }
            return px;
        };
        uint32_t four[4] = {red, blue, two, three};
        uint32_t threeMode[4] = {blue, red, half, 0u};
        cases.push_back({"dds dxt1", Dds("DXT1"), W, H, image(threeMode, four, red, blue), 0});
        // Both blocks use the four colours here, since Dds reverses the colour order for DXT1
        // alone.
        auto dxt3 = image(four, four, red, red);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // The pixel's number within its block. The 4-bit alpha i widens to i * 17, so 6 at
                // (2, 1) becomes 102; x = 4 starts again at the second block's own column 0.
                const int i = (x & 3) + 4 * y;
                dxt3[static_cast<size_t>(y) * W + x] =
                    (dxt3[static_cast<size_t>(y) * W + x] & 0xFFFFFF) | (static_cast<uint32_t>(i * 17) << 24);
            }
        cases.push_back({"dds dxt3", Dds("DXT3"), W, H, dxt3, 0});
        auto dxt5 = image(four, four, red, red);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int i = (x & 3) + 4 * y;
                const uint32_t a = i == 0 ? 0 : (6 * 255) / 7;  // index 1 -> a1 = 0, index 2 -> (6 a0 + a1) / 7
                dxt5[static_cast<size_t>(y) * W + x] = (dxt5[static_cast<size_t>(y) * W + x] & 0xFFFFFF) | (a << 24);
            }
        cases.push_back({"dds dxt5", Dds("DXT5"), W, H, dxt5, 0});
    }
    return cases;
}

bool Decode(const std::string& bytes, DecodedImage& img) {
    return Platform::DecodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), img);
}

}  // namespace

TEST(ImageRead, DecodesEveryFormatAndVariantToItsPixels) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        DecodedImage img;
        std::string error;
        ASSERT_TRUE(
            Platform::DecodeImage(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), img, &error))
            << error;
        ASSERT_EQ(img.width, c.w);
        ASSERT_EQ(img.height, c.h);
        ASSERT_EQ(img.pixels.size(), c.pixels.size());
        for (size_t i = 0; i < c.pixels.size(); ++i) {
            // Compares the four bytes of a pixel separately, so a tolerance cannot carry over from
            // one channel into the next.
            for (int s = 0; s < 32; s += 8) {
                const int got = img.pixels[i] >> s & 255, want = c.pixels[i] >> s & 255;
                ASSERT_LE(std::abs(got - want), c.tolerance)
                    << "pixel " << i << std::hex << " got " << img.pixels[i] << " want " << c.pixels[i];
            }
        }
    }
}

TEST(ImageRead, ChoosesTheDecoderByContentNotByName) {
    TestSupport::ScopedWorkDir dir;
    TestSupport::WriteFile("title.DDS", Png(Expected(16), W, H));  // a PNG under a DDS name
    DecodedImage img;
    ASSERT_TRUE(Platform::ReadImageFile("title.DDS", img));
    EXPECT_EQ(img.pixels, Expected(16));
    // The image still holds the PNG from above here, so the final check for empty pixels shows
    // that a failed read also clears an earlier result.
    EXPECT_FALSE(Platform::ReadImageFile("missing.png", img));
    TestSupport::WriteFile("text.png", "just some text, not an image");
    EXPECT_FALSE(Platform::ReadImageFile("text.png", img));
    EXPECT_TRUE(img.pixels.empty());
}

// Every truncation of every fixture, and random corruption of each, decodes or is refused, never
// reads outside the bytes (the copies are exactly as long as the truncation) and never crashes.
TEST(ImageRead, RefusesTruncatedAndCorruptFiles) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        DecodedImage img;
        for (size_t n = 0; n < c.bytes.size(); ++n) {
            // A fresh vector of exactly n bytes lets a memory checker notice a read past the cut.
            // At n = 0 the decoder gets length 0 and a pointer that may be null.
            std::vector<unsigned char> cut(c.bytes.begin(), c.bytes.begin() + static_cast<long>(n));
            const bool ok = Platform::DecodeImage(cut.data(), cut.size(), img);
            // Everything but a few closing bytes of the container formats is needed.
            if (n < c.bytes.size() * 3 / 4) {
                EXPECT_FALSE(ok) << "accepted at length " << n;
            }
            if (ok) {
                EXPECT_EQ(img.pixels.size(), static_cast<size_t>(img.width) * img.height);
            } else {
                EXPECT_TRUE(img.pixels.empty());
            }
        }
        // A fixed seed repeats the same corruptions on each run, so a failure can be reproduced.
        Platform::Srand(7);
        for (int round = 0; round < 300; ++round) {
            std::vector<unsigned char> bad(c.bytes.begin(), c.bytes.end());
            const int flips = 1 + Platform::Rand() % 4;
            for (int f = 0; f < flips; ++f)
                bad[Platform::Rand() % bad.size()] = static_cast<unsigned char>(Platform::Rand());
            // A changed byte may still leave a valid file, so neither result is demanded; an
            // accepted image must only have as many pixels as its size says.
            if (Platform::DecodeImage(bad.data(), bad.size(), img)) {
                EXPECT_EQ(img.pixels.size(), static_cast<size_t>(img.width) * img.height);
            }
        }
    }
    // Leaves the shared generator in a state that does not depend on how many numbers this test
    // drew.
    Platform::Srand(1);
}

TEST(ImageRead, RefusesHeadersThatClaimHugeImages) {
    Out o;
    // A complete 54-byte header with no pixels behind it. At 24 bits the claimed picture needs
    // 300000 * 100000 = 30 billion bytes, more than 32-bit arithmetic can hold.
    o.raw("BM").u32(0).u32(0).u32(54).u32(40).u32(100000).u32(100000).u16(1).u16(24).u32(0).zeros(20);
    DecodedImage img;
    EXPECT_FALSE(Decode(o.s, img));
    // The claimed 1048576 by 4 pixels need 16 MiB, yet the data ends with the header.
    std::string dds = DdsHeader(1 << 20, 4, 0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    EXPECT_FALSE(Decode(dds, img));
}

TEST(ImageRead, KeysMagentaAndPadsToPowersOfTwoAtTheTopLeft) {
    DecodedImage img;
    img.width = 3;
    img.height = 2;
    // The second magenta differs from the key in alpha alone and must stay, so the comparison
    // covers all 32 bits.
    img.pixels = {0xFFFF00FF, 0xFF112233, 0x80FF00FF, 0xFF000001, 0xFFFF00FF, 0xFFFFFFFF};
    Platform::KeyAndPadToPowerOfTwo(img, 0xFFFF00FF);
    ASSERT_EQ(img.width, 4);
    ASSERT_EQ(img.height, 2);
    // Width 3 grows to 4 and height 2 is already a power of two. Each row gains a 0 at its right
    // end, and pixels equal to the key become 0.
    const std::vector<uint32_t> want = {0, 0xFF112233, 0x80FF00FF, 0, 0xFF000001, 0, 0xFFFFFFFF, 0};
    EXPECT_EQ(img.pixels, want);
}

// 32-bit DDS files read as their masks say, whatever the header's other fields hold: the pitch
// and the mip map count are not looked at and whatever follows the first image is ignored; a
// layout without alpha (no alpha flag, or an alpha mask of 0) is opaque whatever its fourth
// bytes hold; one byte short of the first image is refused.
TEST(ImageRead, DdsOf32BitsReadsEachPixelAsItsMasksSay) {
    struct Layout {
        const char* name;
        uint32_t flags, r, g, b, a;
    };
    const Layout layouts[] = {
        {"a8r8g8b8", 0x41, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
        {"x8r8g8b8", 0x40, 0xFF0000, 0xFF00, 0xFF, 0},
        {"x8r8g8b8, alpha mask without its flag", 0x40, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
        {"alpha flag without a mask", 0x41, 0xFF0000, 0xFF00, 0xFF, 0},
        {"a8b8g8r8", 0x41, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
        {"x8b8g8r8", 0x40, 0xFF, 0xFF00, 0xFF0000, 0},
        {"r8g8b8a8", 0x41, 0xFF000000, 0xFF0000, 0xFF00, 0xFF},
        {"a8r8g8b8 with green and blue swapped", 0x41, 0xFF0000, 0xFF, 0xFF00, 0xFF000000},
    };
    struct Shape {
        int w, h;
        uint32_t pitch, mips;
        size_t extra;
    };
    // The pitch is 0, correct, or wrong, such as 31 for rows of 12 bytes, and the extra bytes do
    // not add up to real mip maps; none of this may change the result.
    const Shape shapes[] = {
        {1, 1, 0, 1, 0}, {7, 3, 0, 1, 0}, {3, 5, 7 * 4 + 3, 1, 0}, {9, 1, 1, 4, 64}, {4, 4, 16, 3, 21}};
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    // Moves the masked bits down to bit 0: 0x80112233 with mask 0xFF0000 gives 0x11. A mask of 0
    // returns none, and must do so before the loop, which would find no set bit to stop at.
    auto channel = [](uint32_t v, uint32_t mask, uint32_t none) {
        if (!mask) return none;
        int shift = 0;
        while (!(mask >> shift & 1)) ++shift;
        return (v & mask) >> shift;
    };
    for (const Layout& l : layouts) {
        for (const Shape& s : shapes) {
            SCOPED_TRACE(std::string(l.name) + " " + std::to_string(s.w) + "x" + std::to_string(s.h));
            std::string file = DdsHeader(s.w, s.h, l.flags, 0, 32, l.r, l.g, l.b, l.a);
            for (int i = 0; i < 4; ++i) {
                file[20 + i] = static_cast<char>(s.pitch >> (8 * i));
                file[28 + i] = static_cast<char>(s.mips >> (8 * i));
            }
            Out o;
            std::vector<uint32_t> want;
            for (int i = 0; i < s.w * s.h; ++i) {
                const uint32_t v = next();
                o.u32(v);
                // Without the alpha flag the mask is passed as 0, so alpha becomes 255 even where
                // the header does give a mask.
                const uint32_t a = channel(v, (l.flags & 1) ? l.a : 0, 255);
                want.push_back(a << 24 | channel(v, l.r, 0) << 16 | channel(v, l.g, 0) << 8 | channel(v, l.b, 0));
            }
            for (size_t i = 0; i < s.extra; ++i) o.u8(next() >> 24);
            DecodedImage img;
            ASSERT_TRUE(Decode(file + o.s, img));
            ASSERT_EQ(img.width, s.w);
            ASSERT_EQ(img.height, s.h);
            EXPECT_EQ(img.pixels, want);
            // Drops the extra bytes as well, since they would otherwise make up for the missing
            // one: 7 by 3 pixels leave 83 of 84 bytes.
            const std::string shortOne = file + o.s.substr(0, static_cast<size_t>(s.w) * s.h * 4 - 1);
            EXPECT_FALSE(Decode(shortOne, img));
            EXPECT_TRUE(img.pixels.empty());
        }
    }
}
