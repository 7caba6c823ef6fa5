/*
 * Turns the bytes of six image formats into one form: rows from the top down, one 32-bit
 * 0xAARRGGBB value per pixel. DetectImageFormat chooses the decoder; PNG, JPEG and GIF go through
 * their libraries, while BMP, TGA and DDS are parsed here. Each decoder checks the picture's sides
 * before it allocates the output and reports trouble through Fail. DecodeImage empties the result
 * on failure, so a half-filled picture does not reach the caller. KeyAndPadToPowerOfTwo is a
 * separate step for a picture already decoded.
 */
#include "platform/ImageRead.h"

#include "platform/FileIo.h"

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <gif_lib.h>
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

namespace Platform {

namespace {

// Little-endian field reads that never pass the end of the buffer.
struct Bytes {
    const unsigned char* data;
    size_t size;

    // Compares without adding offset and count, so a huge count from a header cannot wrap round:
    // with size 100, Has(90, 20) tests 20 <= 10 and is false. The field reads below do no check of
    // their own, so their range must have passed Has first.
    bool Has(size_t offset, size_t count) const { return offset <= size && count <= size - offset; }
    uint32_t U8(size_t o) const { return data[o]; }
    uint32_t U16(size_t o) const { return data[o] | (data[o + 1] << 8); }
    uint32_t U32(size_t o) const {
        // The top byte is made unsigned before the shift, because a value such as 0xFF moved up 24
        // bits does not fit an int.
        return data[o] | (data[o + 1] << 8) | (data[o + 2] << 16) | (static_cast<uint32_t>(data[o + 3]) << 24);
    }
};

// Returns false so that a decoder can report and leave in one statement; a null error drops the
// message.
bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// Takes 64-bit sides so that unsigned header fields and negated heights arrive without wrapping.
bool SizeOk(long long w, long long h) { return w > 0 && h > 0 && w <= MAX_IMAGE_SIDE && h <= MAX_IMAGE_SIDE; }

// The fill with 0, transparent black, matters to DecodeGif, which leaves pixels its frame does not
// cover untouched.
void Allocate(DecodedImage& out, int w, int h) {
    out.width = w;
    out.height = h;
    out.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0u);
}

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// A channel under a bit mask, scaled to 0..255 (a channel without mask bits reads as `none`).
struct MaskChannel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // Finds the lowest set bit and the length of the run that starts there: 0x07E0 gives shift 5
    // and bits 6. The early return matters, since the first loop would find no bit to stop at in
    // an empty mask. The limit 32 - shift keeps the second loop's shift below 32 for a mask such
    // as 0xFF000000.
    explicit MaskChannel(uint32_t m = 0) : mask(m) {
        if (!m) return;
        while (!((m >> shift) & 1u)) ++shift;
        while (bits < 32 - shift && ((m >> (shift + bits)) & 1u)) ++bits;
    }
    uint32_t Get(uint32_t v, uint32_t none) const {
        if (!mask) return none;
        uint32_t x = (v & mask) >> shift;
        // Wider channels keep their top eight bits: a 10-bit 1023 becomes 1023 >> 2 = 255.
        if (bits >= 8) return x >> (bits - 8);
        // widen by repeating the bit pattern, as 5 -> 8 bits is (x << 3) | (x >> 2)
        uint32_t r = 0;
        int have = 0;
        // With 5 bits and x = 20, r is 20 after one round and 20 * 32 + 20 = 660 after two; have
        // is then 10, and 660 >> 2 gives 165. Full scale stays full scale: 31 ends as 1023 >> 2 =
        // 255.
        while (have < 8) {
            r = (r << bits) | x;
            have += bits;
        }
        return r >> (have - 8);
    }
};

// ---- PNG ---------------------------------------------------------------------------------------

bool DecodePng(const unsigned char* data, size_t size, DecodedImage& out, std::string* error) {
    // Works in two steps with libpng's simplified interface: the header is read first, so the size
    // can be refused before memory is taken for the pixels, and the second step converts the whole
    // picture to the format set in between.
    png_image img;
    std::memset(&img, 0, sizeof img);
    // libpng checks this version when the read begins, and the rest of the structure has to be
    // zero by then.
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) return Fail(error, "broken PNG header");
    if (!SizeOk(img.width, img.height)) {
        png_image_free(&img);
        return Fail(error, "PNG size out of range");
    }
    img.format = PNG_FORMAT_BGRA;  // bytes B, G, R, A: one little-endian 0xAARRGGBB per pixel
    Allocate(out, static_cast<int>(img.width), static_cast<int>(img.height));
    // The row stride is positive, so rows are written from the top down; a width of 100 gives 400.
    // The null arguments stand for no background colour and no colour map.
    if (!png_image_finish_read(&img, nullptr, out.pixels.data(), static_cast<png_int_32>(img.width * 4), nullptr)) {
        png_image_free(&img);
        return Fail(error, "broken PNG data");
    }
    png_image_free(&img);
    return true;
}

// ---- JPEG --------------------------------------------------------------------------------------

struct JpegError {
    // Must stay the first member: libjpeg hands the handlers a pointer to mgr, and they cast it to
    // the whole JpegError.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    bool truncated;
};

// libjpeg does not expect this handler to return, and its default one exits the process. The jump
// goes back to the setjmp in DecodeJpeg.
void JpegErrorExit(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }

// Standing in for libjpeg's own handler, this also keeps warnings and trace messages off standard
// error. A warning arrives with level -1. After a premature end the library carries on with
// made-up data, so the flag is how DecodeJpeg learns of it.
void JpegMessage(j_common_ptr cinfo, int level) {
    // A premature end of the data is a broken file here, not a grey lower half.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<JpegError*>(cinfo->err)->truncated = true;
}

bool DecodeJpeg(const unsigned char* data, size_t size, DecodedImage& out, std::string* error) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.emit_message = JpegMessage;
    err.truncated = false;
    // Returns 0 when set and 1 when JpegErrorExit jumps back out of a libjpeg call below, so it
    // has to come before the first call that can fail. A local object with a destructor must not
    // be added among those calls, since the jump would pass over it.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return Fail(error, "broken JPEG");
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (!SizeOk(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return Fail(error, "JPEG size out of range");
    }
    // Has to stand between reading the header, which fills in a default, and starting the
    // decompression, which acts on it. This libjpeg-turbo format sets the alpha byte to 255.
    cinfo.out_color_space = JCS_EXT_BGRA;  // bytes B, G, R, A: one little-endian 0xAARRGGBB per pixel
    jpeg_start_decompress(&cinfo);
    Allocate(out, static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    while (cinfo.output_scanline < cinfo.output_height && !err.truncated) {
        // The library advances output_scanline itself, so each row is decoded straight into its
        // place in the picture.
        JSAMPROW rows[1] = {
            reinterpret_cast<JSAMPROW>(&out.pixels[static_cast<size_t>(cinfo.output_scanline) * out.width])};
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    // Finishing before the last row was read would raise an error, so a truncated picture goes
    // directly to the destroy call. Finishing also reads on to the end marker and may set the flag
    // then, which is why it is tested once more below.
    if (!err.truncated) jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (err.truncated) return Fail(error, "truncated JPEG");
    return true;
}

// ---- GIF ---------------------------------------------------------------------------------------

struct GifSource {
    const unsigned char* data;
    size_t size;
    // Stays at or below size, so the subtraction in GifRead cannot wrap.
    size_t pos;
};

int GifRead(GifFileType* gif, GifByteType* buf, int count) {
    auto* src = static_cast<GifSource*>(gif->UserData);
    // Near the end fewer bytes are given than asked for, say 3 of 10, and giflib treats the short
    // count as a read error.
    size_t n = count < 0 ? 0 : static_cast<size_t>(count);
    if (n > src->size - src->pos) n = src->size - src->pos;
    std::memcpy(buf, src->data + src->pos, n);
    src->pos += n;
    return static_cast<int>(n);
}

// The first frame on a transparent canvas of the logical screen's size.
bool DecodeGif(const unsigned char* data, size_t size, DecodedImage& out, std::string* error) {
    GifSource src{data, size, 0};
    int code = 0;
    GifFileType* gif = DGifOpen(&src, GifRead, &code);
    if (!gif) return Fail(error, "broken GIF header");
    // Reads every frame into memory and puts interlaced rows in order, so the raster below can be
    // indexed as y * width + x.
    bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0;
    if (ok) ok = SizeOk(gif->SWidth, gif->SHeight);
    if (ok) {
        const SavedImage& frame = gif->SavedImages[0];
        // A frame's own colour table goes before the global one; a file may have neither, which
        // the null test below refuses.
        const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
        GraphicsControlBlock gcb;
        // Set beforehand because a frame without a graphics control block leaves gcb unfilled;
        // this value of -1 matches no index.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, 0, &gcb);
        const GifImageDesc& d = frame.ImageDesc;
        ok = map != nullptr && frame.RasterBits != nullptr && d.Width >= 0 && d.Height >= 0;
        if (ok) {
            Allocate(out, gif->SWidth, gif->SHeight);
            for (int y = 0; y < d.Height && ok; ++y) {
                for (int x = 0; x < d.Width; ++x) {
                    const int idx = frame.RasterBits[static_cast<size_t>(y) * d.Width + x];
                    // Tested before the clipping, so an index outside the colour table refuses the
                    // file even where the pixel would fall off the canvas.
                    if (idx >= map->ColorCount) {
                        ok = false;
                        break;
                    }
                    // The frame may be smaller than the canvas and shifted on it: with Left 10,
                    // column 5 lands at 15. Pixels off the canvas and transparent ones are skipped
                    // and stay 0.
                    const int cx = d.Left + x, cy = d.Top + y;
                    if (cx < 0 || cy < 0 || cx >= out.width || cy >= out.height || idx == gcb.TransparentColor)
                        continue;
                    const GifColorType& c = map->Colors[idx];
                    out.pixels[static_cast<size_t>(cy) * out.width + cx] = Argb(255, c.Red, c.Green, c.Blue);
                }
            }
        }
    }
    DGifCloseFile(gif, &code);
    if (!ok) return Fail(error, "broken GIF");
    return true;
}

// ---- BMP ---------------------------------------------------------------------------------------

bool DecodeBmp(const unsigned char* data, size_t size, DecodedImage& out, std::string* error) {
    const Bytes b{data, size};
    // Covers the 14-byte file header and the size field that opens the info header. Offsets below
    // count from the start of the file, so an info field at n is read at 14 + n.
    if (!b.Has(0, 18)) return Fail(error, "truncated BMP header");
    const uint32_t dataOffset = b.U32(10);
    const uint32_t headerSize = b.U32(14);
    // A 12-byte header is the old form with 16-bit sides and 3-byte palette entries; from 40 bytes
    // on the basic fields sit in the same places. This check of the whole header also covers the
    // field reads in both branches.
    if (!b.Has(14, headerSize) || (headerSize != 12 && headerSize < 40)) return Fail(error, "broken BMP header");
    long long w, h;
    uint32_t bpp, compression = 0, colorsUsed = 0;
    uint32_t rMask = 0, gMask = 0, bMask = 0, aMask = 0;
    size_t paletteEntry = 4;
    if (headerSize == 12) {
        w = b.U16(18);
        h = static_cast<int16_t>(b.U16(20));
        bpp = b.U16(24);
        paletteEntry = 3;
    } else {
        w = static_cast<int32_t>(b.U32(18));
        h = static_cast<int32_t>(b.U32(22));
        bpp = b.U16(28);
        compression = b.U32(30);
        colorsUsed = b.U32(46);
        if (compression == 3 || compression == 6) {  // bit fields: right after the 40 bytes of the basic header
            if (!b.Has(54, 12)) return Fail(error, "truncated BMP masks");
            rMask = b.U32(54);
            gMask = b.U32(58);
            bMask = b.U32(62);
            // The fourth mask follows the other three, at 66. Without one aMask stays 0 and the
            // pixels come out opaque.
            if ((compression == 6 || headerSize >= 56) && b.Has(66, 4)) aMask = b.U32(66);
        }
    }
    const bool topDown = h < 0;
    // h is 64 bits wide, so even the lowest 32-bit height can be negated.
    if (topDown) h = -h;
    if (!SizeOk(w, h)) return Fail(error, "BMP size out of range");
    if (compression != 0 && compression != 3 && compression != 6) return Fail(error, "unsupported BMP compression");

    std::vector<uint32_t> palette;
    if (bpp == 1 || bpp == 4 || bpp == 8) {
        size_t count = colorsUsed ? colorsUsed : (1u << bpp);
        if (count > 256) return Fail(error, "broken BMP palette");
        // With a 40-byte header the palette starts at 54. If the pixels start at 118, an 8-bit
        // file without a colour count gets (118 - 54) / 4 = 16 entries rather than 256.
        const size_t palOffset = 14 + headerSize;
        // The palette ends where the pixels begin (old headers give no count of their own).
        if (dataOffset >= palOffset && (dataOffset - palOffset) / paletteEntry < count)
            count = (dataOffset - palOffset) / paletteEntry;
        if (!b.Has(palOffset, count * paletteEntry)) return Fail(error, "truncated BMP palette");
        for (size_t i = 0; i < count; ++i) {
            // Entries are stored blue, green, red; the fourth byte, where there is one, is
            // ignored.
            const size_t o = palOffset + i * paletteEntry;
            palette.push_back(Argb(255, b.U8(o + 2), b.U8(o + 1), b.U8(o)));
        }
    } else if (bpp == 16) {
        // Plain 16-bit pixels hold five bits per channel with the top bit unused; with bit fields
        // the masks from the header stand.
        if (compression == 0) {
            rMask = 0x7C00;
            gMask = 0x03E0;
            bMask = 0x001F;
        }
    } else if (bpp == 24) {
    } else if (bpp == 32) {
        if (compression == 0) {  // plain 32-bit: the fourth byte is unused
            rMask = 0x00FF0000;
            gMask = 0x0000FF00;
            bMask = 0x000000FF;
            aMask = 0;
        }
    } else {
        return Fail(error, "unsupported BMP bit depth");
    }

    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, and (120 +
    // 31) / 32 * 4 gives 16 bytes for 15 bytes of colour.
    const size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
    if (!b.Has(dataOffset, stride * static_cast<size_t>(h))) return Fail(error, "truncated BMP pixels");
    Allocate(out, static_cast<int>(w), static_cast<int>(h));
    const MaskChannel r(rMask), g(gMask), bl(bMask), a(aMask);
    for (long long row = 0; row < h; ++row) {
        const unsigned char* src = data + dataOffset + stride * static_cast<size_t>(row);
        // A positive height means the bottom row comes first: with h = 4, row 0 of the file goes
        // to y = 3.
        const long long y = topDown ? row : h - 1 - row;
        uint32_t* dst = &out.pixels[static_cast<size_t>(y) * static_cast<size_t>(w)];
        for (long long x = 0; x < w; ++x) {
            uint32_t px;
            if (bpp < 16) {
                const size_t bit = static_cast<size_t>(x) * bpp;
                // The leftmost pixel sits in a byte's highest bits. For x = 1 at 4 bits, bit is 4
                // and the shift 8 - 4 - 4 = 0, which takes the low half of the first byte.
                const uint32_t idx = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                // Needed because the palette may hold fewer entries than the index bits can name.
                if (idx >= palette.size()) return Fail(error, "BMP index outside its palette");
                px = palette[idx];
            } else if (bpp == 24) {
                px = Argb(255, src[x * 3 + 2], src[x * 3 + 1], src[x * 3]);
            } else {
                const uint32_t v = bpp == 16 ? (src[x * 2] | (src[x * 2 + 1] << 8))
                                             : (src[x * 4] | (src[x * 4 + 1] << 8) | (src[x * 4 + 2] << 16) |
                                                (static_cast<uint32_t>(src[x * 4 + 3]) << 24));
                // A missing alpha mask reads as opaque, a missing colour mask as 0.
                px = Argb(a.Get(v, 255), r.Get(v, 0), g.Get(v, 0), bl.Get(v, 0));
            }
            dst[x] = px;
        }
    }
    return true;
}

// ---- TGA ---------------------------------------------------------------------------------------

bool PlausibleTga(const Bytes& b) {
    // The format has no signature at its start, so the header is judged by whether its fields
    // agree with one another. DetectImageFormat uses the same test to recognise the format.
    if (!b.Has(0, 18)) return false;
    const uint32_t mapType = b.U8(1), type = b.U8(2), depth = b.U8(16);
    if (mapType > 1) return false;
    // Types 9, 10 and 11 are the run-length coded forms of 1, 2 and 3: palette, true colour and
    // grey.
    if (type == 1 || type == 9) return mapType == 1 && (depth == 8 || depth == 16);
    if (type == 2 || type == 10) return depth == 15 || depth == 16 || depth == 24 || depth == 32;
    if (type == 3 || type == 11) return depth == 8;
    return false;
}

bool DecodeTga(const unsigned char* data, size_t size, DecodedImage& out, std::string* error) {
    const Bytes b{data, size};
    if (!PlausibleTga(b)) return Fail(error, "broken TGA header");
    const uint32_t idLength = b.U8(0), mapType = b.U8(1), type = b.U8(2);
    const uint32_t mapFirst = b.U16(3), mapLength = b.U16(5), mapDepth = b.U8(7);
    const int w = static_cast<int>(b.U16(12)), h = static_cast<int>(b.U16(14));
    const uint32_t depth = b.U8(16), descriptor = b.U8(17);
    // The descriptor's low four bits count the alpha bits. When they are 0, the fourth byte of a
    // 32-bit pixel is ignored and the pixel is opaque.
    const uint32_t alphaBits = descriptor & 15;
    if (!SizeOk(w, h)) return Fail(error, "TGA size out of range");

    // Serves palette entries as well as direct pixels, so bits is mapDepth in one case and depth
    // in the other.
    auto colour = [&](const unsigned char* p, uint32_t bits) -> uint32_t {
        switch (bits) {
            case 15:
            case 16: {
                const uint32_t v = p[0] | (p[1] << 8);
                const uint32_t a = (bits == 16 && alphaBits == 1) ? ((v & 0x8000) ? 255 : 0) : 255;
                return Argb(a, MaskChannel(0x7C00).Get(v, 0), MaskChannel(0x03E0).Get(v, 0),
                            MaskChannel(0x001F).Get(v, 0));
            }
            case 24: return Argb(255, p[2], p[1], p[0]);
            case 32: return Argb(alphaBits ? p[3] : 255, p[2], p[1], p[0]);
            default: return Argb(255, p[0], p[0], p[0]);  // 8-bit grey
        }
    };

    // The identification field follows the 18-byte header, then come the palette and the pixels;
    // pos moves past each in turn.
    size_t pos = 18 + idLength;
    std::vector<uint32_t> palette;
    // A true-colour file may carry a palette too. It is read all the same, so that pos ends at the
    // first pixel.
    if (mapType == 1) {
        if (mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32)
            return Fail(error, "broken TGA palette");
        // Rounds up to whole bytes: 15 bits take 2.
        const size_t entry = (mapDepth + 7) / 8;
        if (!b.Has(pos, entry * mapLength)) return Fail(error, "truncated TGA palette");
        for (uint32_t i = 0; i < mapLength; ++i) palette.push_back(colour(data + pos + i * entry, mapDepth));
        pos += entry * mapLength;
    }
    const bool paletted = type == 1 || type == 9;
    const size_t pixelBytes = (depth + 7) / 8;
    auto pixel = [&](const unsigned char* p, uint32_t& outPx) -> bool {
        if (!paletted) {
            outPx = colour(p, depth);
            return true;
        }
        const uint32_t idx = pixelBytes == 1 ? p[0] : (p[0] | (p[1] << 8));
        // mapFirst is the index that the first stored entry answers to: with mapFirst 16, index 20
        // is palette[4]. Lower indices are refused before the subtraction could wrap.
        if (idx < mapFirst || idx - mapFirst >= palette.size()) return false;
        outPx = palette[idx - mapFirst];
        return true;
    };

    const size_t count = static_cast<size_t>(w) * h;
    // Each packet byte stands for at most 128 pixels: a header claiming more than the data can hold is refused early.
    if (!b.Has(pos, 0) || count / 128 > size - pos) return Fail(error, "truncated TGA pixels");
    // Holds the pixels in file order and leaves the orientation to the end, so a run may cross
    // from one row into the next.
    std::vector<uint32_t> seq(count);
    if (type < 9) {
        if (!b.Has(pos, count * pixelBytes)) return Fail(error, "truncated TGA pixels");
        for (size_t i = 0; i < count; ++i)
            if (!pixel(data + pos + i * pixelBytes, seq[i])) return Fail(error, "TGA index outside its palette");
    } else {
        size_t i = 0;
        while (i < count) {
            if (!b.Has(pos, 1)) return Fail(error, "truncated TGA run");
            // The top bit marks a run and the low seven bits hold the count less one: 0x83 repeats
            // one pixel four times, 0x03 is followed by four separate pixels.
            const uint32_t head = data[pos++];
            const size_t n = (head & 127) + 1;
            // i is below count here, so the difference cannot wrap, and the packet's writes stay
            // inside seq.
            if (n > count - i) return Fail(error, "TGA run past the image");
            if (head & 128) {
                uint32_t px;
                if (!b.Has(pos, pixelBytes)) return Fail(error, "truncated TGA run");
                if (!pixel(data + pos, px)) return Fail(error, "TGA index outside its palette");
                pos += pixelBytes;
                for (size_t k = 0; k < n; ++k) seq[i++] = px;
            } else {
                if (!b.Has(pos, n * pixelBytes)) return Fail(error, "truncated TGA run");
                for (size_t k = 0; k < n; ++k, pos += pixelBytes)
                    if (!pixel(data + pos, seq[i++])) return Fail(error, "TGA index outside its palette");
            }
        }
    }
    Allocate(out, w, h);
    // With neither bit set the file starts at the bottom left: for h = 3, row 0 of seq goes to y =
    // 2. Bit 0x20 starts at the top, bit 0x10 mirrors each row.
    const bool topDown = descriptor & 0x20, rightToLeft = descriptor & 0x10;
    for (int row = 0; row < h; ++row) {
        const int y = topDown ? row : h - 1 - row;
        for (int col = 0; col < w; ++col) {
            const int x = rightToLeft ? w - 1 - col : col;
            out.pixels[static_cast<size_t>(y) * w + x] = seq[static_cast<size_t>(row) * w + col];
        }
    }
    return true;
}

// ---- DDS ---------------------------------------------------------------------------------------

uint32_t Expand565(uint32_t c) {
    // Widens each channel by repeating its top bits, so full scale reaches 255: 31 gives 248 | 7,
    // and 63 gives 252 | 3.
    const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return Argb(255, (r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}

uint32_t Mix(uint32_t c0, uint32_t c1, uint32_t w0, uint32_t w1, uint32_t div) {
    uint32_t r = 0;
    // Blends the three colour bytes one at a time and rounds down: 255 and 0 with weights 2 and 1
    // over 3 give 170. The weights must add up to div, or a byte could spill into the next one.
    for (int s = 0; s < 24; s += 8) r |= (((c0 >> s & 255) * w0 + (c1 >> s & 255) * w1) / div) << s;
    return r | 0xFF000000u;
}

// The four colours of a DXT colour block; `fourColours` is false only for DXT1's three-colour mode.
void BlockColours(const unsigned char* p, bool allowThree, uint32_t out[4]) {
    const uint32_t c0 = p[0] | (p[1] << 8), c1 = p[2] | (p[3] << 8);
    out[0] = Expand565(c0);
    out[1] = Expand565(c1);
    // The order of the two raw 16-bit colours selects the mode. A larger c0 gives two blends at
    // the thirds; otherwise DXT1 gets one midpoint and a transparent entry. DXT3 and DXT5 carry
    // their own alpha, so they pass allowThree as false and keep four colours in either order.
    if (c0 > c1 || !allowThree) {
        out[2] = Mix(out[0], out[1], 2, 1, 3);
        out[3] = Mix(out[0], out[1], 1, 2, 3);
    } else {
        out[2] = Mix(out[0], out[1], 1, 1, 2);
        out[3] = 0;  // transparent black
    }
}

bool DecodeDds(const unsigned char* data, size_t size, DecodedImage& out, std::string* error) {
    const Bytes b{data, size};
    if (!b.Has(0, 128) || b.U32(4) != 124 || b.U32(76) != 32) return Fail(error, "broken DDS header");
    const long long h = b.U32(12), w = b.U32(16);
    if (!SizeOk(w, h)) return Fail(error, "DDS size out of range");
    const uint32_t pfFlags = b.U32(80), fourCC = b.U32(84), bits = b.U32(88);
    // The pixels follow the 4-byte signature and the 124-byte header. Just the first, full-size
    // image is read; smaller mip levels after it are ignored.
    const size_t pos = 128;
    const int W = static_cast<int>(w), H = static_cast<int>(h);

    if (pfFlags & 0x4) {  // compressed
        int kind;
        if (fourCC == 0x31545844u) kind = 1;       // "DXT1"
        else if (fourCC == 0x33545844u) kind = 3;  // "DXT3"
        else if (fourCC == 0x35545844u) kind = 5;  // "DXT5"
        else return Fail(error, "unsupported DDS compression");
        // Each block covers 4 x 4 pixels and a partly used one is stored whole: W = 10 gives bw =
        // 3. DXT3 and DXT5 blocks have eight bytes of alpha ahead of the eight bytes of colour.
        const size_t bw = (W + 3) / 4, bh = (H + 3) / 4, blockBytes = kind == 1 ? 8 : 16;
        if (!b.Has(pos, bw * bh * blockBytes)) return Fail(error, "truncated DDS blocks");
        Allocate(out, W, H);
        for (size_t by = 0; by < bh; ++by) {
            for (size_t bx = 0; bx < bw; ++bx) {
                const unsigned char* blk = data + pos + (by * bw + bx) * blockBytes;
                const unsigned char* col = kind == 1 ? blk : blk + 8;
                uint32_t colours[4];
                BlockColours(col, kind == 1, colours);
                uint32_t alpha[16];
                if (kind == 3) {
                    for (int i = 0; i < 16; ++i) {
                        // Each byte holds two 4-bit alphas, the low half first: i = 5 is the high
                        // half of blk[2]. Multiplying by 17 takes 15 to 255.
                        const uint32_t a = (blk[i / 2] >> ((i & 1) * 4)) & 15;
                        alpha[i] = a * 17;
                    }
                } else if (kind == 5) {
                    uint32_t a[8];
                    a[0] = blk[0];
                    a[1] = blk[1];
                    // A larger first alpha gives six blends between the two: 210 and 0 make a[2] =
                    // 6 * 210 / 7 = 180, down to a[7] = 30. Otherwise there are four blends, and
                    // the last two entries are fully transparent and fully opaque.
                    if (a[0] > a[1]) {
                        for (int i = 1; i < 7; ++i) a[i + 1] = ((7 - i) * a[0] + i * a[1]) / 7;
                    } else {
                        for (int i = 1; i < 5; ++i) a[i + 1] = ((5 - i) * a[0] + i * a[1]) / 5;
                        a[6] = 0;
                        a[7] = 255;
                    }
                    uint64_t sel = 0;
                    // The 3-bit selectors cross byte borders, so all 48 bits are gathered first,
                    // lowest byte first. Pixel 2, for example, uses bits 6 to 8, from blk[2] and
                    // blk[3].
                    for (int i = 0; i < 6; ++i) sel |= static_cast<uint64_t>(blk[2 + i]) << (8 * i);
                    for (int i = 0; i < 16; ++i) alpha[i] = a[(sel >> (3 * i)) & 7];
                }
                const uint32_t idx = col[4] | (col[5] << 8) | (col[6] << 16) | (static_cast<uint32_t>(col[7]) << 24);
                for (int i = 0; i < 16; ++i) {
                    const size_t x = bx * 4 + (i & 3), y = by * 4 + (i >> 2);
                    // Drops the part of an edge block that lies outside the picture: with W = 10
                    // the third block's columns 10 and 11 go.
                    if (x >= static_cast<size_t>(W) || y >= static_cast<size_t>(H)) continue;
                    uint32_t px = colours[(idx >> (2 * i)) & 3];
                    // alpha is filled for DXT3 and DXT5 alone; a DXT1 pixel keeps the alpha that
                    // BlockColours gave it.
                    if (kind != 1) px = (px & 0x00FFFFFFu) | (alpha[i] << 24);
                    out.pixels[y * W + x] = px;
                }
            }
        }
        return true;
    }
    if (!(pfFlags & 0x40) || (bits != 16 && bits != 24 && bits != 32))
        return Fail(error, "unsupported DDS pixel format");
    const size_t px = bits / 8;
    if (!b.Has(pos, static_cast<size_t>(W) * H * px)) return Fail(error, "truncated DDS pixels");
    // The alpha mask counts when flag 0x1 is set; otherwise it becomes 0 and Get returns 255 for
    // alpha.
    const MaskChannel r(b.U32(92)), g(b.U32(96)), bl(b.U32(100)), a((pfFlags & 0x1) ? b.U32(104) : 0);
    Allocate(out, W, H);
    // The usual 32-bit layout (A8R8G8B8 or X8R8G8B8, as the font pages are) is the pixels' own
    // 0xAARRGGBB in little-endian order: copied whole.
    if (std::endian::native == std::endian::little && px == 4 && r.mask == 0x00FF0000u && g.mask == 0x0000FF00u &&
        bl.mask == 0x000000FFu && (a.mask == 0xFF000000u || a.mask == 0)) {
        std::memcpy(out.pixels.data(), data + pos, out.pixels.size() * 4);
        // Without an alpha mask the fourth byte carries no meaning, so the copied pixels are made
        // opaque.
        if (!a.mask)
            for (uint32_t& p : out.pixels) p |= 0xFF000000u;
        return true;
    }
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        const unsigned char* p = data + pos + i * px;
        uint32_t v = p[0] | (p[1] << 8);
        if (px >= 3) v |= p[2] << 16;
        if (px == 4) v |= static_cast<uint32_t>(p[3]) << 24;
        out.pixels[i] = Argb(a.Get(v, 255), r.Get(v, 0), g.Get(v, 0), bl.Get(v, 0));
    }
    return true;
}

}  // namespace

// Signatures are tried first and the TGA guess last, since that one rests on a few header fields
// that other data might happen to match. Each test checks the size before it reads, so empty or
// very short input ends as Unknown.
ImageFormat DetectImageFormat(const unsigned char* data, size_t size) {
    auto starts = [&](const char* sig, size_t n) { return size >= n && std::memcmp(data, sig, n) == 0; };
    if (starts("\x89PNG\r\n\x1a\n", 8)) return ImageFormat::Png;
    if (starts("\xFF\xD8\xFF", 3)) return ImageFormat::Jpeg;
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return ImageFormat::Gif;
    if (starts("DDS ", 4)) return ImageFormat::Dds;
    if (starts("BM", 2)) return ImageFormat::Bmp;
    if (PlausibleTga(Bytes{data, size})) return ImageFormat::Tga;
    return ImageFormat::Unknown;
}

bool DecodeImage(const unsigned char* data, size_t size, DecodedImage& out, std::string* error) {
    // Clears a reused image, so nothing of an earlier picture remains.
    out = DecodedImage();
    bool ok = false;
    switch (DetectImageFormat(data, size)) {
        case ImageFormat::Png: ok = DecodePng(data, size, out, error); break;
        case ImageFormat::Jpeg: ok = DecodeJpeg(data, size, out, error); break;
        case ImageFormat::Gif: ok = DecodeGif(data, size, out, error); break;
        case ImageFormat::Bmp: ok = DecodeBmp(data, size, out, error); break;
        case ImageFormat::Tga: ok = DecodeTga(data, size, out, error); break;
        case ImageFormat::Dds: ok = DecodeDds(data, size, out, error); break;
        case ImageFormat::Unknown: ok = Fail(error, "not an image file of a known kind"); break;
    }
    // A decoder may fail after it has allocated and partly filled the picture.
    if (!ok) out = DecodedImage();
    return ok;
}

bool ReadImageFile(const std::filesystem::path& path, DecodedImage& out, std::string* error) {
    std::vector<unsigned char> bytes;
    std::string why;
    if (!ReadWholeFile(path, bytes, &why)) {
        out = DecodedImage();
        return Fail(error, why.c_str());
    }
    return DecodeImage(bytes.data(), bytes.size(), out, error);
}

void KeyAndPadToPowerOfTwo(DecodedImage& image, uint32_t colorKey) {
    // All 32 bits are compared, alpha included: a key of 0xFF00FF00 leaves a pixel 0x8000FF00 as
    // it is. Matches become transparent black, the same value as the padding.
    for (uint32_t& p : image.pixels) p = p == colorKey ? 0u : p;  // without a branch, so it vectorises
    // Finds the smallest powers of two that are not below the sides: 100 x 64 becomes 128 x 64. An
    // empty image becomes one transparent pixel.
    int pw = 1, ph = 1;
    while (pw < image.width) pw <<= 1;
    while (ph < image.height) ph <<= 1;
    if (pw == image.width && ph == image.height) return;
    std::vector<uint32_t> padded(static_cast<size_t>(pw) * ph, 0u);
    // The picture keeps its top-left corner. Rows are copied singly because they start further
    // apart in the wider image.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&padded[static_cast<size_t>(y) * pw], &image.pixels[static_cast<size_t>(y) * image.width],
                    static_cast<size_t>(image.width) * 4);
    image.pixels.swap(padded);
    image.width = pw;
    image.height = ph;
}

}  // namespace Platform
