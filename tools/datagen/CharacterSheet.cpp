// The walking character sheets of the sample data set: 128x128, a 4x4 grid of 32-pixel cells on
// the transparent magenta. Rows face east, west, south and north; column 0 is the standing frame,
// columns 1 to 3 the walking frames (one foot forward, passing, the other foot forward).
#include <cstdint>
#include <utility>

#include "DataGen.h"
#include "PngWriter.h"
#include "Shapes.h"

namespace {

constexpr uint32_t MAGENTA = 0xFFFF00FFu;
constexpr uint32_t OUTLINE = 0xFF2A1E1Cu;
constexpr int CELL = 32;

struct Palette {
    uint32_t hair, skin, shirt, trim, pants, shoes;
};

uint32_t Darker(uint32_t c) {
    const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return 0xFF000000u | ((r * 2 / 3) << 16) | ((g * 2 / 3) << 8) | (b * 2 / 3);
}

enum Facing { East = 0, West = 1, South = 2, North = 3 };

// Drawing into one cell; West is drawn as East and mirrored afterwards.
class Cell : public DataGen::Shapes<Cell> {
public:
    Cell(DataGen::ArgbImage& sheet, int col, int row) : m_sheet(sheet), m_x0(col * CELL), m_y0(row * CELL) {}

    void Put(int x, int y, uint32_t c) {
        if (x < 0 || y < 0 || x >= CELL || y >= CELL) return;
        m_sheet.At(m_x0 + x, m_y0 + y) = c;
    }
    uint32_t Get(int x, int y) const { return m_sheet.At(m_x0 + x, m_y0 + y); }

    // Every background pixel next to the figure becomes the outline colour.
    void Outline() {
        bool edge[CELL][CELL] = {};
        for (int y = 0; y < CELL; ++y)
            for (int x = 0; x < CELL; ++x) {
                if (Get(x, y) != MAGENTA) continue;
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < CELL && ny < CELL && Get(nx, ny) != MAGENTA &&
                        Get(nx, ny) != OUTLINE)
                        edge[y][x] = true;
                }
            }
        for (int y = 0; y < CELL; ++y)
            for (int x = 0; x < CELL; ++x)
                if (edge[y][x]) Put(x, y, OUTLINE);
    }
    void MirrorFrom(const Cell& other) {
        for (int y = 0; y < CELL; ++y)
            for (int x = 0; x < CELL; ++x) Put(x, y, other.Get(CELL - 1 - x, y));
    }

private:
    DataGen::ArgbImage& m_sheet;
    int m_x0, m_y0;
};

// step: 0 standing, 1 left foot forward, 2 passing, 3 right foot forward.
void DrawFrontOrBack(Cell& c, const Palette& p, bool front, int step) {
    const int bob = (step == 1 || step == 3) ? 0 : (step == 2 ? -1 : 0);
    const int lift = step == 1 ? 1 : (step == 3 ? -1 : 0);  // which leg is raised
    // Legs and shoes.
    const int leftLegH = lift == 1 ? 3 : 4, rightLegH = lift == -1 ? 3 : 4;
    c.Rect(11, 25, 4, leftLegH, p.pants);
    c.Rect(17, 25, 4, rightLegH, p.pants);
    c.Rect(10, 25 + leftLegH, 5, 2, p.shoes);
    c.Rect(17, 25 + rightLegH, 5, 2, p.shoes);
    // Body with a belt, arms swinging against the legs.
    c.Rect(10, 17 + bob, 12, 8, p.shirt);
    c.Rect(10, 23 + bob, 12, 1, p.trim);
    c.Rect(7, 18 + bob - lift, 3, 6, p.shirt);
    c.Rect(22, 18 + bob + lift, 3, 6, p.shirt);
    c.Rect(7, 24 + bob - lift, 3, 2, p.skin);
    c.Rect(22, 24 + bob + lift, 3, 2, p.skin);
    // Head.
    c.Oval(8, 3 + bob, 16, 15, p.hair);
    if (front) {
        c.Oval(10, 6 + bob, 12, 11, p.skin);
        c.Rect(10, 5 + bob, 12, 3, p.hair);  // fringe
        c.Rect(13, 10 + bob, 2, 3, OUTLINE);
        c.Rect(18, 10 + bob, 2, 3, OUTLINE);
        c.Rect(15, 14 + bob, 2, 1, p.trim);  // mouth
    } else {
        c.Rect(12, 15 + bob, 8, 2, p.skin);  // neck below the hair
        c.Rect(14, 4 + bob, 4, 2, p.trim);   // a hair band seen from behind
    }
}

// Facing east (right); step as above.
void DrawSide(Cell& c, const Palette& p, int step) {
    const int bob = step == 2 ? -1 : 0;
    // Legs: forward leg reaches to the right, back leg to the left.
    const int reach = (step == 1 || step == 3) ? 3 : 0;
    const int backLegX = 13 - reach, frontLegX = 15 + reach;
    const uint32_t backPants = Darker(p.pants);  // the far leg is in shade
    c.Rect(backLegX, 25, 4, 4, backPants);
    c.Rect(backLegX, 29, 5, 2, Darker(p.shoes));
    c.Rect(frontLegX, 25, 4, 4, p.pants);
    c.Rect(frontLegX, 29, 5, 2, p.shoes);
    // Body and the near arm swinging opposite to the near leg.
    c.Rect(12, 17 + bob, 9, 8, p.shirt);
    c.Rect(12, 23 + bob, 9, 1, p.trim);
    const int swing = step == 1 ? -2 : (step == 3 ? 2 : 0);
    c.Rect(15 + swing, 18 + bob, 3, 6, p.shirt);
    c.Rect(15 + swing, 24 + bob, 3, 2, p.skin);
    // Head: hair at the back (left), face to the right.
    c.Oval(9, 3 + bob, 15, 15, p.hair);
    c.Oval(14, 6 + bob, 10, 11, p.skin);
    c.Rect(13, 4 + bob, 9, 3, p.hair);
    c.Rect(19, 10 + bob, 2, 3, OUTLINE);  // eye
    c.Put(24, 12 + bob, p.skin);          // nose
    c.Rect(20, 15 + bob, 2, 1, p.trim);   // mouth
}

DataGen::ArgbImage DrawSheet(const Palette& p) {
    DataGen::ArgbImage sheet(4 * CELL, 4 * CELL, MAGENTA);
    for (int step = 0; step < 4; ++step) {
        Cell east(sheet, step, East), west(sheet, step, West), south(sheet, step, South), north(sheet, step, North);
        DrawSide(east, p, step);
        east.Outline();
        west.MirrorFrom(east);
        DrawFrontOrBack(south, p, true, step);
        south.Outline();
        DrawFrontOrBack(north, p, false, step);
        north.Outline();
    }
    return sheet;
}

}  // namespace

DATAGEN_STEP(CharacterSheets) {
    // The walkers of the sample scripts: the heroine and two companions in their own colours.
    struct Sheet {
        const char* file;
        Palette palette;
    } const sheets[] = {
        {"image\\hal_walk.png", {0xFF8A4B2Au, 0xFFF4CFA8u, 0xFF3A6FC4u, 0xFFE8E0C8u, 0xFF3B3B5Cu, 0xFF5A3418u}},
        {"image\\mio_walk.png", {0xFF2E2E3Au, 0xFFF2D2B6u, 0xFFC4453Au, 0xFFF0D060u, 0xFF4A3A2Au, 0xFF2A2A2Au}},
        {"image\\sora_walk.png", {0xFFD8B040u, 0xFFEEC49Cu, 0xFF3E9A52u, 0xFF9A6A3Au, 0xFF2F4A3Au, 0xFF6A4020u}},
    };
    for (const auto& s : sheets) DataGen::WriteOut(outDir, s.file, DataGen::EncodePng(DrawSheet(s.palette)));
}
