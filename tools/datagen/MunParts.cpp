// The eight part images of the sheet tool, image\mun\1.png to 8.png: 64x64 on the transparent
// magenta, a small robot in two walking poses per direction. 1 and 2 face north (its back),
// 3 and 4 south (its front), 5 and 6 east, 7 and 8 west (the east poses mirrored).
#include <utility>
#include <cstdint>
#include <string>

#include "DataGen.h"
#include "PngWriter.h"
#include "Shapes.h"

namespace {

constexpr uint32_t MAGENTA = 0xFFFF00FFu;
constexpr uint32_t OUTLINE = 0xFF20242Cu;
constexpr uint32_t BODY = 0xFF4C8CC8u;
constexpr uint32_t BODY_DARK = 0xFF2F5E8Cu;
constexpr uint32_t PANEL = 0xFFE8ECF0u;
constexpr uint32_t EYE = 0xFF40F0C0u;
constexpr uint32_t ANTENNA = 0xFFF0C040u;
constexpr int SIZE = 64;

enum Facing { North, South, East };

class Canvas : public DataGen::Shapes<Canvas> {
public:
    Canvas() : m_img(SIZE, SIZE, MAGENTA) {}

    void Put(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < SIZE && y < SIZE) m_img.At(x, y) = c;
    }
    // Every background pixel next to the figure becomes the outline colour.
    void Outline() {
        DataGen::ArgbImage src = m_img;
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                if (src.At(x, y) != MAGENTA) continue;
                const int nb[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& d : nb) {
                    const int nx = x + d[0], ny = y + d[1];
                    if (nx >= 0 && ny >= 0 && nx < SIZE && ny < SIZE && src.At(nx, ny) != MAGENTA) {
                        m_img.At(x, y) = OUTLINE;
                        break;
                    }
                }
            }
    }
    const DataGen::ArgbImage& Image() const { return m_img; }

private:
    DataGen::ArgbImage m_img;
};

// pose 0: left foot forward, 1: right foot forward.
DataGen::ArgbImage DrawRobot(Facing facing, int pose) {
    Canvas c;
    const int step = pose == 0 ? 1 : -1;
    // Antenna and head.
    c.Rect(31, 5, 2, 6, ANTENNA);
    c.Oval(29, 3, 6, 5, ANTENNA);
    c.Oval(16, 10, 32, 22, BODY);
    // Body and arms swinging against the legs.
    c.Rect(21, 32, 22, 16, BODY_DARK);
    if (facing == East) {
        c.Rect(29 + 3 * step, 33, 6, 12, BODY);
    } else {
        c.Rect(14, 33 - 2 * step, 6, 12, BODY);
        c.Rect(44, 33 + 2 * step, 6, 12, BODY);
    }
    // Legs: one reaches further down than the other while walking.
    if (facing == East) {
        c.Rect(24 + 4 * step, 48, 7, 10, BODY_DARK);
        c.Rect(33 - 4 * step, 48, 7, 10, BODY);
    } else {
        c.Rect(23, 48, 7, 10 + step, BODY_DARK);
        c.Rect(34, 48, 7, 10 - step, BODY_DARK);
    }
    // Face, back panel or side.
    switch (facing) {
        case South:
            c.Oval(20, 14, 24, 14, PANEL);
            c.Rect(25, 18, 4, 5, EYE);
            c.Rect(35, 18, 4, 5, EYE);
            c.Rect(27, 36, 10, 6, PANEL);
            break;
        case North:
            c.Rect(26, 14, 12, 3, BODY_DARK);
            c.Rect(25, 35, 14, 9, PANEL);
            c.Rect(28, 37, 8, 2, BODY_DARK);
            break;
        case East:
            c.Oval(30, 14, 16, 14, PANEL);
            c.Rect(39, 18, 4, 5, EYE);
            break;
    }
    c.Outline();
    return c.Image();
}

}  // namespace

DATAGEN_STEP(MunParts) {
    struct Part {
        Facing facing;
        int pose;
        bool mirror;
    } const parts[8] = {
        {North, 0, false}, {North, 1, false}, {South, 0, false}, {South, 1, false},
        {East, 0, false},  {East, 1, false},  {East, 0, true},   {East, 1, true},
    };
    for (int k = 0; k < 8; ++k) {
        DataGen::ArgbImage img = DrawRobot(parts[k].facing, parts[k].pose);
        if (parts[k].mirror) {
            for (int y = 0; y < SIZE; ++y)
                for (int x = 0; x < SIZE / 2; ++x) std::swap(img.At(x, y), img.At(SIZE - 1 - x, y));
        }
        DataGen::WriteOut(outDir, "image\\mun\\" + std::to_string(k + 1) + ".png", DataGen::EncodePng(img));
    }
}
