// The game scene's six pictures: image\field000.png (a 256 x 256 sheet of 32-pixel ground tiles),
// the walking sheets image\ma_player.png, ma_wanitus.png (a small crocodile) and ma_childA.png
// (128 x 128, rows east, west, south, north, columns standing and three steps, on the transparent
// magenta), image\stage.png (a little theatre) and image\bg006.png (a dusk sky over hills), both
// 640 x 480.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "DataGen.h"
#include "PngWriter.h"

namespace {

using DataGen::ArgbImage;

// Paints six pictures entirely from arithmetic and has the generator step at the end encode each
// one as PNG and write it under the output folder. Pixels pass through a Canvas, a clipped window
// onto a larger image, so tile and figure painters work in local coordinates from 0 to 31. Colours
// come from Rgb and Lerp and texture from the stateless Hash, so the order in which pictures are
// made does not matter. Within a picture order does matter, because later shapes cover earlier
// ones. MAGENTA also marks background for the outline pass, so no figure colour may equal it.
constexpr uint32_t MAGENTA = 0xFFFF00FFu;

// Channels are clamped before packing, so an out-of-range value cannot spill into its neighbour,
// and alpha is full.
uint32_t Rgb(int r, int g, int b) {
    auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

// Mixes each channel separately and returns an opaque colour, whatever alpha the inputs had.
// Clamping t lets callers run past the end of a gradient and simply hold the last colour.
uint32_t Lerp(uint32_t a, uint32_t b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto ch = [&](int s) {
        const double x = (a >> s) & 0xFF, y = (b >> s) & 0xFF;
        return static_cast<int>(std::lround(x + (y - x) * t));
    };
    return Rgb(ch(16), ch(8), ch(0));
}

// A small repeatable noise for texture: 0 to 255 from a position and a seed.
int Hash(int x, int y, int seed) {
    // The arithmetic is unsigned on purpose: the products overflow and wrap, which would be
    // undefined for int.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int>((h ^ (h >> 16)) & 0xFF);
}

// Keeps a reference to the image, which must outlive it. Put drops pixels outside the window, so a
// shape may overhang its cell without marking the next one.
class Canvas {
public:
    Canvas(ArgbImage& img, int x0, int y0, int w, int h) : m_img(img), m_x0(x0), m_y0(y0), m_w(w), m_h(h) {}
    void Put(int x, int y, uint32_t c) {
        if (x < 0 || y < 0 || x >= m_w || y >= m_h) return;
        m_img.At(m_x0 + x, m_y0 + y) = c;
    }
    // Unlike Put this does not clip; the caller must keep x and y inside the window or it reads a
    // neighbouring cell.
    uint32_t Get(int x, int y) const { return m_img.At(m_x0 + x, m_y0 + y); }
    void Rect(int x, int y, int w, int h, uint32_t c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Put(i, j, c);
    }
    void Oval(double cx, double cy, double rx, double ry, uint32_t c) {
        // The box has a spare pixel on every side because the casts truncate; the test below
        // decides what is painted.
        for (int j = static_cast<int>(cy - ry) - 1; j <= static_cast<int>(cy + ry) + 1; ++j)
            for (int i = static_cast<int>(cx - rx) - 1; i <= static_cast<int>(cx + rx) + 1; ++i) {
                // Measures from the pixel's centre. With cx 16 and rx 10, column 6 gives -0.95 and
                // can be inside, column 5 gives -1.05 and is out, so the oval spans columns 6 to
                // 25.
                const double dx = (i + 0.5 - cx) / rx, dy = (j + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1.0) Put(i, j, c);
            }
    }
    int W() const { return m_w; }
    int H() const { return m_h; }

private:
    ArgbImage& m_img;
    int m_x0, m_y0, m_w, m_h;
};

// ---- ground tiles -----------------------------------------------------------------------------

void Grass(Canvas& c, int seed, bool flowers) {
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int n = Hash(x, y, seed);
            c.Put(x, y, Rgb(88 + n % 24, 160 + n % 30, 72 + n % 16));
            if (n > 246) c.Put(x, y, Rgb(60, 120, 50));  // blades in shade
        }
    if (!flowers) return;
    const uint32_t petals[] = {Rgb(250, 240, 120), Rgb(250, 250, 250), Rgb(240, 140, 170)};
    for (int k = 0; k < 5; ++k) {
        // Centres fall in 4 to 27, so petals reach 3 to 28 at most and no flower is cut by the
        // tile's edge.
        const int fx = 4 + Hash(k, 1, seed) % 24, fy = 4 + Hash(k, 2, seed) % 24;
        const uint32_t p = petals[Hash(k, 3, seed) % 3];
        c.Put(fx - 1, fy, p), c.Put(fx + 1, fy, p), c.Put(fx, fy - 1, p), c.Put(fx, fy + 1, p);
        c.Put(fx, fy, Rgb(230, 160, 40));
    }
}

void Path(Canvas& c, int seed) {
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int n = Hash(x, y, seed);
            c.Put(x, y, Rgb(196 + n % 20, 168 + n % 18, 120 + n % 14));
            if (n > 240) c.Put(x, y, Rgb(150, 126, 90));  // pebbles
        }
}

void Water(Canvas& c, int seed) {
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Shifts the sine into 0 to 1 for Lerp. The seed moves the phase by 2 radians per
            // tile, so the eight water tiles differ.
            const double wave = std::sin((x + seed * 5) * 0.4 + y * 0.9) * 0.5 + 0.5;
            c.Put(x, y, Lerp(Rgb(50, 110, 200), Rgb(90, 160, 230), wave));
            if (wave > 0.93 && Hash(x, y, seed) > 120) c.Put(x, y, Rgb(220, 240, 255));
        }
}

void Tree(Canvas& c, int seed) {
    // Grass fills the whole tile and must come first; the crown is drawn after the trunk to hide
    // its top.
    Grass(c, seed, false);
    c.Oval(16, 29, 10, 3, Rgb(60, 110, 50));  // shadow
    c.Rect(13, 20, 6, 10, Rgb(110, 70, 40));
    c.Oval(16, 13, 13, 12, Rgb(40, 110, 50));
    c.Oval(13, 10, 7, 6, Rgb(70, 150, 70));
    c.Put(11, 8, Rgb(140, 200, 120));
}

void Rock(Canvas& c, int seed) {
    Grass(c, seed, false);
    c.Oval(16, 20, 12, 9, Rgb(120, 120, 130));
    c.Oval(13, 17, 6, 4, Rgb(170, 170, 180));
    c.Oval(20, 24, 6, 3, Rgb(90, 90, 100));
}

void Bridge(Canvas& c, int seed) {
    Water(c, seed);
    // Each 8-row band keeps its first and last row as water: for y = 0 the plank covers rows 1 to
    // 6, and row 6 is then darkened as its lower edge.
    for (int y = 0; y < 32; y += 8)
        c.Rect(0, y + 1, 32, 6, Rgb(160, 110, 60)), c.Rect(0, y + 6, 32, 1, Rgb(110, 70, 40));
}

ArgbImage MakeField() {
    ArgbImage img(256, 256, Rgb(0, 0, 0));
    for (int t = 0; t < 64; ++t) {
        Canvas c(img, (t % 8) * 32, (t / 8) * 32, 32, 32);
        // The row picks the kind of ground, and t doubles as the seed that varies the tiles within
        // it. In the last row odd tiles are path and even ones grass, with flowers on 56 and 60.
        switch (t / 8) {
            case 0: Grass(c, t, false); break;
            case 1: Grass(c, t, true); break;
            case 2: Path(c, t); break;
            case 3: Water(c, t); break;
            case 4: Tree(c, t); break;
            case 5: Rock(c, t); break;
            case 6: Bridge(c, t); break;
            default: (t % 2 ? Path(c, t) : Grass(c, t, t % 4 == 0)); break;
        }
    }
    return img;
}

// ---- walking sheets ---------------------------------------------------------------------------

struct Walker {
    uint32_t body, belly, head, eye;
    double scale;  // 1 for the grown-ups, smaller for the child
    bool snout;    // the crocodile's long jaw and its tail
};

// One cell: facing 0 east, 1 west, 2 south, 3 north; step 0 standing, 1 to 3 walking.
void DrawWalker(Canvas& c, const Walker& w, int facing, int step) {
    const double s = w.scale;
    const int bob = step == 2 ? -1 : 0;
    const double cx = 16, feetY = 30;
    // Heights are measured up from fixed feet, so a smaller figure stands on the same ground line.
    // Standing, scale 1 puts body and head at 21 and 10, scale 0.75 at 23.25 and 15. The bob lifts
    // both but not the feet.
    const double bodyY = feetY - 9 * s + bob, headY = feetY - 20 * s + bob;
    const int swing = step == 1 ? 2 : (step == 3 ? -2 : 0);
    const uint32_t dark = Lerp(w.body, Rgb(0, 0, 0), 0.45);
    // Feet.
    if (facing >= 2) {
        c.Oval(cx - 4 * s, feetY - 1 + (swing > 0 ? -1 : 0), 3 * s, 2, dark);
        c.Oval(cx + 4 * s, feetY - 1 + (swing < 0 ? -1 : 0), 3 * s, 2, dark);
    } else {
        c.Oval(cx - swing - 2, feetY - 1, 3 * s, 2, dark);
        c.Oval(cx + swing + 2, feetY - 1, 3 * s, 2, dark);
    }
    // Meaningful for the side views only; every use below is guarded by facing < 2.
    const int dir = facing == 0 ? 1 : -1;                                                   // east or west
    // Drawn before the body, which covers its root. At scale 1 it reaches past the cell's edge,
    // and Put trims it.
    if (w.snout && facing < 2) c.Oval(cx - dir * 10 * s, bodyY + 3, 7 * s, 2.5 * s, dark);  // tail
    // Body and belly.
    c.Oval(cx, bodyY, 8 * s, 7 * s, w.body);
    if (facing != 3) c.Oval(cx + (facing < 2 ? dir * 2 : 0), bodyY + 1, 5 * s, 5 * s, w.belly);
    // Head.
    c.Oval(cx, headY, 8 * s, 7.5 * s, w.head);
    if (w.snout) {
        if (facing < 2) {
            c.Oval(cx + dir * 8 * s, headY + 2 * s, 7 * s, 3.5 * s, w.head);
            for (int k = 0; k < 3; ++k)
                c.Put(static_cast<int>(cx + dir * (6 + 3 * k) * s), static_cast<int>(headY + 4 * s),
                      Rgb(255, 255, 255));
        } else if (facing == 2) {
            c.Oval(cx, headY + 4 * s, 5 * s, 3.5 * s, w.head);
            c.Rect(static_cast<int>(cx - 3), static_cast<int>(headY + 6 * s), 7, 1, Rgb(255, 255, 255));
        }
    }
    // Eyes.
    const int ey = static_cast<int>(headY - 1 * s);
    if (facing == 2) {
        c.Rect(static_cast<int>(cx - 4 * s), ey, 2, 3, w.eye);
        c.Rect(static_cast<int>(cx + 3 * s), ey, 2, 3, w.eye);
    } else if (facing < 2) {
        c.Rect(static_cast<int>(cx + dir * 4 * s), ey, 2, 3, w.eye);
    }
    // An outline around the figure.
    bool edge[32][32] = {};
    // Edges are collected first and painted afterwards. Painting during the scan would make fresh
    // outline pixels count as figure, and the line would spread to the right and downwards.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (c.Get(x, y) != MAGENTA) continue;
            const int nb[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (auto& d : nb) {
                const int nx = x + d[0], ny = y + d[1];
                // The bounds test must come before Get, which would otherwise look into the next
                // cell or outside the sheet.
                if (nx >= 0 && ny >= 0 && nx < 32 && ny < 32 && c.Get(nx, ny) != MAGENTA) edge[y][x] = true;
            }
        }
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (edge[y][x]) c.Put(x, y, Rgb(30, 26, 24));
}

ArgbImage MakeSheet(const Walker& w) {
    ArgbImage img(128, 128, MAGENTA);
    for (int facing = 0; facing < 4; ++facing)
        for (int step = 0; step < 4; ++step) {
            // Column is the step and row the facing. The sheet must already be filled with
            // MAGENTA, since DrawWalker paints no background.
            Canvas c(img, step * 32, facing * 32, 32, 32);
            DrawWalker(c, w, facing, step);
        }
    return img;
}

// ---- the two backdrops ------------------------------------------------------------------------

ArgbImage MakeStage() {
    ArgbImage img(640, 480, 0);
    Canvas c(img, 0, 0, 640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            uint32_t col;
            if (y < 340) {  // the back wall, lit in the middle
                // Distance from the lit point (320, 200), scaled to an ellipse; it reaches 1 at
                // the left edge, and Lerp holds the dark colour in the corners beyond.
                const double d = std::hypot((x - 320) / 320.0, (y - 200) / 260.0);
                col = Lerp(Rgb(120, 90, 70), Rgb(30, 20, 24), d);
            } else {  // the wooden floor
                const int plank = (y - 340) / 14;
                col = Lerp(Rgb(170, 110, 60), Rgb(110, 66, 36), (y - 340) / 140.0);
                if ((y - 340) % 14 == 0) col = Rgb(80, 48, 26);
                // Staggers the board ends from plank to plank: plank 0 has them at x = 0, 160, 320
                // and 480, plank 1 at 63, 223, 383 and 543.
                if ((x + plank * 97) % 160 == 0) col = Rgb(90, 54, 30);
            }
            c.Put(x, y, col);
        }
    // The curtains: folds as a sine shade, drawn back on both sides; the pelmet across the top.
    for (int y = 0; y < 420; ++y)
        for (int x = 0; x < 640; ++x) {
            // The width shrinks from 150 pixels at the top to about 110 at the bottom, slowly at
            // first because of the square.
            const double open = 150 - 40 * std::pow(y / 420.0, 2.0);  // the curtain's inner edge
            const bool left = x<open, right = x> 640 - open;
            if (!left && !right) continue;
            const double fold = std::sin(x * 0.18) * 0.5 + 0.5;
            c.Put(x, y, Lerp(Rgb(110, 10, 30), Rgb(200, 30, 50), fold));
        }
    // Painted after the curtains so that it hides their upper ends.
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 640; ++x) {
            const double fold = std::sin(x * 0.12) * 0.5 + 0.5;
            uint32_t col = Lerp(Rgb(120, 10, 30), Rgb(190, 30, 50), fold);
            if (y > 46) col = Rgb(220, 180, 60);  // the gold fringe
            c.Put(x, y, col);
        }
    // Discs 8 pixels wide, one every 10, overlap the fringe in the same colour and give it a
    // scalloped lower edge.
    for (int x = 0; x < 640; x += 10) c.Oval(x + 5, 57, 4, 4, Rgb(220, 180, 60));
    return img;
}

ArgbImage MakeDusk() {
    ArgbImage img(640, 480, 0);
    Canvas c(img, 0, 0, 640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const double t = y / 360.0;
            // Both gradients share the colour at t = 0.6 (row 216), so no seam shows. Below row
            // 360 t exceeds 1 and the horizon colour is held.
            uint32_t col = t < 0.6 ? Lerp(Rgb(30, 30, 90), Rgb(170, 80, 130), t / 0.6)
                                   : Lerp(Rgb(170, 80, 130), Rgb(250, 170, 90), (t - 0.6) / 0.4);
            // Two hashes must agree, which thins the stars to roughly one pixel in 500.
            if (y < 200 && Hash(x, y, 6) == 255 && Hash(y, x, 7) > 128) col = Rgb(255, 255, 230);  // stars
            c.Put(x, y, col);
        }
    // The sun goes in before the hills, which hide its lower part: at x = 470 the far range starts
    // at row 324.
    c.Oval(470, 330, 46, 46, Rgb(255, 210, 120));  // the setting sun
    // Two ranges of hills, the far one lighter.
    for (int x = 0; x < 640; ++x) {
        const int far = 330 + static_cast<int>(30 * std::sin(x * 0.012) + 12 * std::sin(x * 0.041 + 1));
        const int nearTop = 380 + static_cast<int>(26 * std::sin(x * 0.009 + 2) + 8 * std::sin(x * 0.05));
        for (int y = far; y < 480; ++y) c.Put(x, y, Rgb(80, 60, 110));
        // Overwrites the far range wherever the two overlap. The shade darkens over 100 rows below
        // the crest, then stays constant.
        for (int y = nearTop; y < 480; ++y) c.Put(x, y, Lerp(Rgb(40, 40, 70), Rgb(20, 24, 40), (y - nearTop) / 100.0));
    }
    return img;
}

}  // namespace

// The brace lists fill Walker by position: body, belly, head, eye, scale, snout. Reordering its
// fields would silently swap colours here.
DATAGEN_STEP(GameSceneImages) {
    using DataGen::EncodePng;
    using DataGen::WriteOut;
    WriteOut(outDir, "image\\field000.png", EncodePng(MakeField()));
    WriteOut(
        outDir, "image\\ma_player.png",
        EncodePng(MakeSheet({Rgb(60, 100, 200), Rgb(230, 230, 240), Rgb(244, 206, 170), Rgb(30, 30, 40), 1.0, false})));
    WriteOut(
        outDir, "image\\ma_wanitus.png",
        EncodePng(MakeSheet({Rgb(70, 150, 70), Rgb(210, 230, 150), Rgb(90, 170, 80), Rgb(250, 220, 60), 1.0, true})));
    WriteOut(outDir, "image\\ma_childA.png",
             EncodePng(
                 MakeSheet({Rgb(230, 150, 60), Rgb(250, 240, 200), Rgb(248, 214, 180), Rgb(40, 30, 30), 0.75, false})));
    WriteOut(outDir, "image\\stage.png", EncodePng(MakeStage()));
    WriteOut(outDir, "image\\bg006.png", EncodePng(MakeDusk()));
}
