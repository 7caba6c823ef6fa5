// The field editor's stamp images in stamp\: grass, paths, water, trees, rocks, flowers, fences,
// house walls and roofs, from 32x32 to 128x128, in PNG, BMP, TGA, DDS and one GIF. The editor
// draws image index 0 as a plain rectangle, so the first file in listing order is a placeholder.
//
// Transparent parts are alpha 0 where the format keeps alpha (PNG, TGA, DDS), the transparent
// magenta in the 24-bit BMPs, and the palette's transparent entry in the GIF.
#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "DataGen.h"
#include "PngWriter.h"
#include "Shapes.h"
#include "platform/ImageWrite.h"

namespace {

using DataGen::ArgbImage;

// Tests for transparency in this code look only at the top byte, so CLEAR counts as empty because
// its alpha is 0. MAGENTA has alpha 255 and would count as part of a figure, so it is put in only
// when a BMP is encoded.
constexpr uint32_t CLEAR = 0x00000000u;
constexpr uint32_t MAGENTA = 0xFFFF00FFu;

// A small deterministic hash noise in 0..255.
int Noise(int x, int y, int seed) {
    // The arguments are cast to unsigned so the products wrap modulo 2^32; the same products in
    // signed int could overflow, which is undefined. The result depends on the arguments alone, so
    // every run draws the same picture.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    // The shifts fold high bits into the low ones, since only the low byte is returned. It is
    // never negative, so callers can apply % to it directly.
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int>((h ^ (h >> 16)) & 0xFF);
}

// Channels are clamped, not wrapped, so callers may overshoot. Alpha is set to 255 whatever the
// source colour was.
uint32_t Rgb(int r, int g, int b) {
    auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

// The colour made lighter (d > 0) or darker (d < 0) by d steps.
uint32_t Shade(uint32_t c, int d) {
    // With c = Rgb(60, 90, 170) and d = -70 the result is (0, 20, 100): red would be -10 and stops
    // at 0. The old alpha is lost, so shading a transparent pixel makes it opaque.
    return Rgb(static_cast<int>((c >> 16) & 0xFF) + d, static_cast<int>((c >> 8) & 0xFF) + d,
               static_cast<int>(c & 0xFF) + d);
}

// A drawing surface over an ArgbImage. Rect and Oval come from the Shapes base. Later shapes cover
// earlier ones, so the figures below are drawn from back to front.
class Canvas : public DataGen::Shapes<Canvas> {
public:
    Canvas(int w, int h, uint32_t fill) : img(w, h, fill) {}

    void Put(int x, int y, uint32_t c) {
        // Pixels outside the image are dropped, so a plotted figure may overhang the edge.
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
        img.At(x, y) = c;
    }
    // Every pixel: f(x, y, old) gives the new colour.
    void Each(const std::function<uint32_t(int, int, uint32_t)>& f) {
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) img.At(x, y) = f(x, y, img.At(x, y));
    }
    // The transparent pixels next to the figure become the outline colour.
    void Outline(uint32_t c) {
        // Neighbours are read from an untouched copy. Read from img, a freshly painted outline
        // pixel would count as figure and the line would spread right and down across the empty
        // area.
        ArgbImage copy = img;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                // Only empty pixels are painted, so the line lies outside the figure and takes
                // nothing from it. A figure that touches the image border gets no line on that
                // side.
                if ((copy.At(x, y) >> 24) != 0) continue;
                bool near = false;
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < img.width && ny < img.height && (copy.At(nx, ny) >> 24) != 0)
                        near = true;
                }
                if (near) img.At(x, y) = c;
            }
    }
    ArgbImage img;
};

// A ground texture: a base colour with speckles.
Canvas Ground(int w, int h, uint32_t base, int spread, int seed) {
    Canvas c(w, h, base);
    // With spread 40, noise 0 gives -20 and noise 255 gives 39 - 20 = 19, so the speckles centre
    // on the base colour.
    c.Each([&](int x, int y, uint32_t) { return Shade(base, (Noise(x, y, seed) * spread) / 256 - spread / 2); });
    return c;
}

Canvas Placeholder() {
    Canvas c(32, 32, 0xFF808080u);
    // Cells are 8 pixels wide: (0, 0) sums to 0 and is dark, (8, 0) sums to 1 and is light, (8, 8)
    // sums to 2 and is dark again.
    c.Each([](int x, int y, uint32_t) { return ((x / 8 + y / 8) % 2) ? 0xFF9A9A9Au : 0xFF6E6E6Eu; });
    return c;
}

Canvas Grass(uint32_t base, int seed) {
    Canvas c = Ground(32, 32, base, 40, seed);
    for (int i = 0; i < 14; ++i) {
        // The second argument, 1 or 2, gives x and y separate noise values for the same i. y stops
        // at 29 so that the lower pixel of the blade, at y + 1, is still inside the tile.
        const int x = Noise(i, 1, seed) % 32, y = Noise(i, 2, seed) % 30;
        c.Put(x, y, Shade(base, 50));
        c.Put(x, y + 1, Shade(base, 30));
    }
    return c;
}

Canvas PathTile() {
    Canvas c = Ground(32, 32, Rgb(186, 150, 98), 36, 3);
    // Positions end at 27, so a pebble 4 wide and 3 high stays whole within the 32 pixels.
    for (int i = 0; i < 8; ++i) c.Oval(Noise(i, 5, 3) % 28, Noise(i, 6, 3) % 28, 4, 3, Rgb(150, 120, 80));
    return c;
}

Canvas PathStones() {
    Canvas c = Ground(64, 64, Rgb(170, 140, 96), 30, 4);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            // Odd rows shift by half a cell: row 0 has x = -4, 12, 28, 44 and row 1 has 4, 20, 36,
            // 52. Stones at the sides therefore run over the edge.
            const int x = i * 16 + (j % 2) * 8 - 4, y = j * 16 + 2;
            c.Oval(x + 1, y + 1, 14, 12, Rgb(120, 116, 110));
            // The lighter oval is smaller and leaves one dark pixel at the top left but two at the
            // bottom right, which reads as a shadow.
            c.Oval(x + 2, y + 2, 11, 9, Rgb(160, 156, 148));
        }
    return c;
}

Canvas Water() {
    Canvas c(32, 32, 0);
    c.Each([](int x, int y, uint32_t) {
        // The sum of two sines stays within -2..2, so green stays in 78..142 and blue in 160..240,
        // and the clamp in Rgb has no effect here.
        const double wave = std::sin((x + y * 0.5) * 0.4) + std::sin((x * 0.7 - y) * 0.3);
        return Rgb(40 + static_cast<int>(wave * 10), 110 + static_cast<int>(wave * 16),
                   200 + static_cast<int>(wave * 20));
    });
    return c;
}

// Water meeting a sandy shore along the bottom.
Canvas WaterEdge() {
    Canvas c(64, 32, 0);
    c.Each([](int x, int y, uint32_t) {
        const int shore = 20 + static_cast<int>(std::sin(x * 0.25) * 3);
        // Sand must be tested before foam, because sand rows also satisfy y > shore. What is left
        // for foam is the two rows shore + 1 and shore + 2.
        if (y > shore + 2) return Shade(Rgb(214, 196, 140), Noise(x, y, 9) / 16 - 8);
        if (y > shore) return 0xFFF0F4FFu;  // foam
        const double wave = std::sin((x + y * 0.5) * 0.4);
        return Rgb(40, 110 + static_cast<int>(wave * 16), 200 + static_cast<int>(wave * 20));
    });
    return c;
}

Canvas RoundTree() {
    Canvas c(64, 96, CLEAR);
    c.Rect(27, 56, 10, 36, Rgb(110, 72, 40));
    c.Rect(30, 56, 3, 36, Rgb(140, 96, 56));
    // The crown reaches down to row 63 and hides the top of the trunk, which starts at 56. The
    // outline comes last, so it follows the joined silhouette and not each part.
    c.Oval(4, 8, 56, 56, Rgb(40, 120, 50));
    c.Oval(12, 12, 30, 28, Rgb(70, 160, 70));
    c.Oval(16, 16, 12, 10, Rgb(110, 190, 100));
    c.Outline(Rgb(20, 50, 24));
    return c;
}

Canvas PineTree() {
    Canvas c(64, 128, CLEAR);
    c.Rect(28, 100, 8, 24, Rgb(100, 64, 36));
    for (int tier = 0; tier < 4; ++tier) {
        // Tiers start 22 rows apart but are 34 high, so each overlaps the one above by 12 rows.
        // The last covers rows 74 to 107 and hides the top of the trunk at 100.
        const int top = 8 + tier * 22, h = 34;
        for (int j = 0; j < h; ++j) {
            // The product is taken before the division by h; j / h alone would be 0 on every row.
            // Tier 0 widens from 6 to 15 and tier 3 from 15 to 30, so the widest row spans x = 2
            // to 62 and leaves room for the outline.
            const int half = 6 + tier * 3 + j * (10 + tier * 2) / h;
            for (int i = -half; i <= half; ++i) c.Put(32 + i, top + j, i < 0 ? Rgb(30, 96, 56) : Rgb(24, 76, 44));
        }
    }
    c.Outline(Rgb(14, 40, 24));
    return c;
}

Canvas Bush() {
    Canvas c(48, 48, CLEAR);
    c.Oval(2, 14, 24, 26, Rgb(50, 130, 56));
    c.Oval(20, 10, 26, 30, Rgb(44, 120, 50));
    c.Oval(10, 4, 28, 28, Rgb(64, 150, 64));
    for (int i = 0; i < 6; ++i) c.Oval(8 + Noise(i, 1, 7) % 30, 8 + Noise(i, 2, 7) % 26, 4, 4, Rgb(210, 60, 70));
    c.Outline(Rgb(20, 56, 26));
    return c;
}

Canvas Rock(int size, int seed) {
    Canvas c(size, size, CLEAR);
    const int s = size;
    // Sizes are fractions of s, so one drawing serves both rocks: at 32 the body is 28 x 20, at 64
    // it is 56 x 40.
    c.Oval(s / 16, s / 4, s - s / 8, s * 5 / 8, Rgb(120, 118, 112));
    c.Oval(s / 6, s / 4 + 2, s / 2, s / 3, Rgb(160, 158, 150));
    c.Each([&](int x, int y, uint32_t old) {
        // Empty pixels must pass through unchanged. Shade would make them opaque, turning the
        // stamp into a full square with nothing left for Outline to paint.
        if ((old >> 24) == 0) return old;
        return Shade(old, Noise(x, y, seed) / 24 - 5);
    });
    c.Outline(Rgb(50, 48, 46));
    return c;
}

Canvas Flowers(uint32_t petal, int seed) {
    Canvas c(32, 32, CLEAR);
    for (int i = 0; i < 5; ++i) {
        const int x = 4 + Noise(i, 3, seed) % 22, y = 6 + Noise(i, 4, seed) % 20;
        c.Rect(x + 1, y + 3, 1, 5, Rgb(40, 120, 40));
        // Four petals form a plus around x + 1, y + 1, and the yellow centre fills the hole.
        c.Put(x, y + 1, petal), c.Put(x + 2, y + 1, petal), c.Put(x + 1, y, petal), c.Put(x + 1, y + 2, petal);
        c.Put(x + 1, y + 1, Rgb(250, 220, 60));
    }
    return c;
}

Canvas Fence(bool across) {
    const int w = across ? 64 : 32, h = across ? 32 : 64;
    Canvas c(w, h, CLEAR);
    const uint32_t wood = Rgb(168, 120, 70), dark = Rgb(110, 74, 40);
    if (across) {
        // The rails run the full length of the image, so fence stamps placed end to end join up.
        // The posts are drawn afterwards and cover them.
        c.Rect(0, 10, 64, 4, wood), c.Rect(0, 20, 64, 4, wood);
        for (int x : {4, 28, 52}) c.Rect(x, 4, 8, 26, dark), c.Rect(x + 2, 4, 3, 26, wood);
    } else {
        c.Rect(10, 0, 4, 64, wood), c.Rect(18, 0, 4, 64, wood);
        for (int y : {4, 28, 52}) c.Rect(8, y, 16, 8, dark), c.Rect(8, y + 2, 16, 3, wood);
    }
    return c;
}

Canvas BrickWall() {
    Canvas c(64, 64, Rgb(200, 196, 186));
    for (int row = 0; row < 8; ++row)
        for (int col = -1; col < 4; ++col) {
            // Columns start at -1 for the odd rows: there x = -16 + 8 = -8, and the visible part
            // of that brick fills the left edge. In even rows the same column lies wholly outside.
            const int x = col * 16 + (row % 2) * 8, y = row * 8;
            // Noise is taken per brick, not per pixel, so each brick has one even shade, from -10
            // to +11 steps. Adding 5 to col keeps the argument positive.
            c.Rect(x + 1, y + 1, 14, 6, Shade(Rgb(170, 70, 52), Noise(col + 5, row, 11) / 12 - 10));
        }
    return c;
}

Canvas WoodWall() {
    Canvas c(64, 64, 0);
    c.Each([](int x, int y, uint32_t) {
        const int plank = y / 8;
        const uint32_t base = Rgb(150 + plank % 2 * 14, 104 + plank % 2 * 8, 60);
        if (y % 8 == 7) return Rgb(80, 54, 30);
        // Adding plank to the phase shifts the grain from one board to the next, so the bands
        // don't line up vertically.
        return Shade(base, static_cast<int>(std::sin(x * 0.3 + plank) * 6));
    });
    return c;
}

Canvas Roof(uint32_t tile) {
    Canvas c(128, 64, CLEAR);
    for (int y = 0; y < 64; ++y) {
        // Row 0 has an inset of 31 and is 66 pixels wide; row 63 has none and spans all 128.
        const int inset = (63 - y) / 2;  // a sloped outline, wider at the eaves
        for (int x = inset; x < 128 - inset; ++x) {
            uint32_t col = ((y % 8) < 6) ? tile : Shade(tile, -50);
            // Joints fall every 8 pixels and move by 4 with each course: x = 32, 40 in the first,
            // 36, 44 in the second. This comes after the course shadow and replaces its colour.
            if (((x + (y / 8) * 4) % 8) == 0) col = Shade(tile, -35);
            c.Put(x, y, col);
        }
    }
    c.Rect(0, 60, 128, 4, Shade(tile, -70));
    return c;
}

Canvas Door() {
    Canvas c(32, 64, CLEAR);
    c.Rect(2, 4, 28, 60, Rgb(90, 60, 36));
    // The oval has the frame's colour, so it merges with the rectangle into an arched top.
    c.Oval(2, 0, 28, 14, Rgb(90, 60, 36));
    c.Rect(5, 8, 22, 56, Rgb(150, 100, 56));
    c.Rect(15, 8, 2, 56, Rgb(110, 74, 40));
    c.Rect(22, 36, 3, 3, Rgb(240, 210, 80));
    return c;
}

Canvas WindowPane() {
    Canvas c(32, 32, CLEAR);
    c.Rect(2, 2, 28, 28, Rgb(240, 236, 220));
    c.Rect(5, 5, 22, 22, Rgb(120, 180, 230));
    // The bars go over the glass in the frame's colour and split it into four panes; the highlight
    // sits in the upper left one.
    c.Rect(15, 5, 2, 22, Rgb(240, 236, 220));
    c.Rect(5, 15, 22, 2, Rgb(240, 236, 220));
    c.Rect(6, 6, 4, 4, Rgb(200, 230, 250));
    return c;
}

Canvas Well() {
    Canvas c(64, 64, CLEAR);
    c.Oval(6, 24, 52, 36, Rgb(120, 118, 112));
    c.Oval(14, 30, 36, 22, Rgb(30, 50, 90));
    c.Rect(8, 4, 4, 40, Rgb(110, 72, 40));
    c.Rect(52, 4, 4, 40, Rgb(110, 72, 40));
    c.Rect(4, 2, 56, 5, Rgb(170, 70, 52));
    c.Outline(Rgb(40, 38, 36));
    return c;
}

Canvas Sign() {
    Canvas c(32, 32, CLEAR);
    c.Rect(14, 16, 4, 16, Rgb(110, 72, 40));
    // The board hides the top two rows of the post. The sign uses three flat colours, far below
    // the palette limit of EncodeGif.
    c.Rect(3, 4, 26, 14, Rgb(190, 140, 80));
    c.Rect(6, 8, 16, 2, Rgb(80, 50, 30));
    c.Rect(6, 12, 12, 2, Rgb(80, 50, 30));
    return c;
}

Canvas Stump() {
    Canvas c(32, 32, CLEAR);
    c.Rect(6, 12, 20, 16, Rgb(120, 80, 44));
    // Nested ovals in two alternating colours give the rings of the cut face.
    c.Oval(6, 6, 20, 12, Rgb(214, 180, 120));
    c.Oval(11, 9, 10, 6, Rgb(180, 140, 90));
    c.Oval(14, 11, 4, 2, Rgb(214, 180, 120));
    c.Outline(Rgb(60, 40, 20));
    return c;
}

Canvas Pond() {
    Canvas c(128, 128, CLEAR);
    c.Oval(2, 10, 124, 108, Rgb(214, 196, 140));
    // The water is inset by 8 pixels on every side, which leaves a band of sand around it.
    c.Oval(10, 18, 108, 92, Rgb(40, 110, 200));
    c.Oval(30, 34, 40, 20, Rgb(90, 150, 220));
    c.Oval(76, 70, 14, 10, Rgb(60, 150, 70));  // a lily pad
    c.Outline(Rgb(110, 96, 60));
    return c;
}

// ---- writers ----------------------------------------------------------------------------------

std::string Encode(Platform::ImageFileFormat format, const ArgbImage& img) {
    std::string out = Platform::EncodeImage(format, img.width, img.height, img.pixels.data());
    // An empty result is treated as failure, and throwing here keeps an empty file from being
    // written.
    if (out.empty()) throw std::runtime_error("stamp image encoding failed");
    return out;
}

// 24-bit BMP: the transparent pixels become the transparent magenta.
std::string EncodeBmp(ArgbImage img) {
    // img is a copy, so the caller's picture keeps its alpha. Without this step the empty pixels
    // would lose their alpha and turn into plain black.
    for (uint32_t& p : img.pixels)
        if ((p >> 24) == 0) p = MAGENTA;
    return Encode(Platform::ImageFileFormat::Bmp, img);
}

// Output callback for giflib. UserData is the string pointer passed to EGifOpen, and the returned
// count must equal size, or giflib takes the write as failed.
int GifWrite(GifFileType* gif, const GifByteType* data, int size) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
    return size;
}

// A GIF89a with one palette (at most 255 colours) and palette entry 0 transparent.
std::string EncodeGif(const ArgbImage& img) {
    std::map<uint32_t, int> index;
    std::vector<GifColorType> colors(256, GifColorType{0, 0, 0});
    std::vector<GifByteType> pixels;
    // Slots are handed out in scan order from 1, as 0 is kept for transparency. For the sign, the
    // board gets 1, its lettering 2 and the post 3.
    int next = 1;
    for (uint32_t p : img.pixels) {
        if ((p >> 24) == 0) {
            pixels.push_back(0);
            continue;
        }
        auto it = index.find(p);
        if (it == index.end()) {
            // The check comes before the slot is written: 255 colours fill slots 1 to 255, and one
            // more would run past the table and no longer fit a byte.
            if (next >= 256) throw std::runtime_error("too many colours for the GIF stamp");
            it = index.emplace(p, next).first;
            colors[next++] = GifColorType{static_cast<GifByteType>(p >> 16), static_cast<GifByteType>(p >> 8),
                                          static_cast<GifByteType>(p)};
        }
        pixels.push_back(static_cast<GifByteType>(it->second));
    }
    std::string out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &err);
    if (!gif) throw std::runtime_error("GIF encoder not opened");
    // giflib accepts only a power of two as the map size, so the full table of 256 is passed
    // however few colours are in use.
    ColorMapObject* map = GifMakeMapObject(256, colors.data());
    // Transparency needs the graphics control extension, which exists only in GIF89a. The version
    // must be set before the screen descriptor, because the header is written with it.
    EGifSetGifVersion(gif, true);
    bool ok = map && EGifPutScreenDesc(gif, img.width, img.height, 8, 0, map) == GIF_OK;
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.DelayTime = 0;
    gcb.TransparentColor = 0;
    GifByteType ext[4];
    const size_t extLen = EGifGCBToExtension(&gcb, ext);
    // The control block applies to the image that follows, so it has to precede the image
    // descriptor. Once ok is false the remaining writes are skipped.
    ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extLen), ext) == GIF_OK;
    // No local colour map is given, so the image uses the global palette. It is not interlaced, so
    // rows are sent from top to bottom.
    ok = ok && EGifPutImageDesc(gif, 0, 0, img.width, img.height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < img.height; ++y)
        ok = EGifPutLine(gif, pixels.data() + static_cast<size_t>(y) * img.width, img.width) == GIF_OK;
    // The close call stands left of && so that it runs even after a failure: it writes the trailer
    // and releases gif. Only after it is out complete.
    ok = EGifCloseFile(gif, &err) == GIF_OK && ok;
    // The map is still owned here, as giflib keeps its own copy for the screen, so it is freed on
    // both paths before the throw.
    GifFreeMapObject(map);
    if (!ok) throw std::runtime_error("GIF encoding failed");
    return out;
}

}  // namespace

DATAGEN_STEP(StampImages) {
    using F = Platform::ImageFileFormat;
    auto png = [&](const char* name, const Canvas& c) {
        DataGen::WriteOut(outDir, std::string("stamp\\") + name, DataGen::EncodePng(c.img));
    };
    auto bmp = [&](const char* name, const Canvas& c) {
        DataGen::WriteOut(outDir, std::string("stamp\\") + name, EncodeBmp(c.img));
    };
    auto tga = [&](const char* name, const Canvas& c) {
        DataGen::WriteOut(outDir, std::string("stamp\\") + name, Encode(F::Tga, c.img));
    };
    auto dds = [&](const char* name, const Canvas& c) {
        DataGen::WriteOut(outDir, std::string("stamp\\") + name, Encode(F::Dds, c.img));
    };
    auto gif = [&](const char* name, const Canvas& c) {
        DataGen::WriteOut(outDir, std::string("stamp\\") + name, EncodeGif(c.img));
    };

    // The three-digit prefix keeps name order equal to number order. A new stamp belongs at the
    // end, since inserting one shifts the index of those after it.
    png("000_none.png", Placeholder());
    png("001_grass.png", Grass(Rgb(86, 160, 72), 1));
    bmp("002_grass_dark.bmp", Grass(Rgb(56, 120, 52), 2));
    png("003_path.png", PathTile());
    tga("004_path_stones.tga", PathStones());
    dds("005_water.dds", Water());
    png("006_water_edge.png", WaterEdge());
    png("007_tree_round.png", RoundTree());
    tga("008_tree_pine.tga", PineTree());
    png("009_bush.png", Bush());
    png("010_rock.png", Rock(32, 3));
    dds("011_rock_big.dds", Rock(64, 5));
    png("012_flowers_red.png", Flowers(Rgb(230, 60, 70), 12));
    // The background here is empty, so EncodeBmp fills it with magenta; the other two BMP stamps
    // are opaque throughout.
    bmp("013_flowers_yellow.bmp", Flowers(Rgb(250, 230, 70), 13));
    png("014_fence_across.png", Fence(true));
    tga("015_fence_down.tga", Fence(false));
    bmp("016_wall_brick.bmp", BrickWall());
    png("017_wall_wood.png", WoodWall());
    png("018_roof_red.png", Roof(Rgb(190, 60, 50)));
    dds("019_roof_blue.dds", Roof(Rgb(60, 90, 170)));
    png("020_door.png", Door());
    tga("021_window.tga", WindowPane());
    png("022_well.png", Well());
    gif("023_sign.gif", Sign());
    png("024_stump.png", Stump());
    png("025_pond.png", Pond());
}
