// The generated part of the sample game (its scripts are hand-written in game/data): the field
// files the scripts load, the portraits of the message window and the scripts' own sound effects.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DataGen.h"
#include "PngWriter.h"
#include "SoundMaker.h"

namespace {

// ---- field files --------------------------------------------------------------------------------

// A field drawn as text: one string per row of tiles, '#' a wall (hit value 0), any other
// character walkable ground (hit value 1).
struct FieldPlan {
    const char* file;
    const char* name;
    std::vector<std::string> rows;
};

// The field file in the text-tree form the field editor saves: tabs, CR LF, the root's values,
// then its children in key order.
std::string FieldFile(const FieldPlan& plan) {
    const size_t h = plan.rows.size();
    const size_t w = plan.rows.front().size();
    std::string s;
    auto line = [&](const std::string& text) { s += text + "\r\n"; };
    line("local savedata={");
    line(std::string("\tname=") + plan.name + ",");
    line("\tversion=1.0,");
    line("\tHitData={");
    for (const std::string& row : plan.rows) {
        if (row.size() != w) throw std::runtime_error(std::string("ragged field plan ") + plan.file);
        for (char c : row) line(c == '#' ? "\t\t\"0\"," : "\t\t\"1\",");
    }
    line("\t},");
    line("\tsize={");
    line("\t\tx=" + std::to_string(w) + ",");
    line("\t\ty=" + std::to_string(h) + ",");
    line("\t},");
    line("}");
    return s;
}

// The meadow of the first event: 30 x 20 tiles, a fence round it, a pond and a few rocks. The
// party starts at tiles (4, 8) and (5, 8) and walks east along row 8.
const FieldPlan MEADOW = {
    "data\\field\\meadow.txt",
    "meadow",
    {
        "##############################", "#............................#", "#............................#",
        "#.....#..............####....#", "#...................######...#", "#..................#######...#",
        "#...................#####....#", "#............................#", "#............................#",
        "#............................#", "#.......##...................#", "#.......##.........#.........#",
        "#............................#", "#.....................#......#", "#............................#",
        "#...#........................#", "#............................#", "#.............#..............#",
        "#............................#", "##############################",
    },
};

// The forest of the second event: 40 x 15 tiles, wider than the view, the trees walls. The party
// stands on row 7 around tile 19.
const FieldPlan FOREST = {
    "data\\field\\forest.txt",
    "forest",
    {
        "########################################",
        "#..##....#.....##......#....##.....#...#",
        "#..##..........##...........##.........#",
        "#.......#...................#....#.....#",
        "#..#..........#........#...............#",
        "#.....##..............................##",
        "#.....##...#.......................#...#",
        "#......................................#",
        "#..#...........................#.......#",
        "#.........##.......#...................#",
        "#.........##...........##.....#....#...#",
        "#...#..................##..............#",
        "#..........#....#..........#.......##..#",
        "#......#...............#...........##..#",
        "########################################",
    },
};

// The camp of the last event, where the script ends and the player walks: 20 x 15 tiles, the
// view's size, all ground. The game scene draws no field, so a wall inside the view would stop
// the party at nothing the player sees; the field's edges, at the screen's edges, stop it.
const FieldPlan CAMP = {
    "data\\field\\camp.txt",
    "camp",
    std::vector<std::string>(15, std::string(20, '.')),
};

// ---- portraits ----------------------------------------------------------------------------------

constexpr uint32_t MAGENTA = 0xFFFF00FFu;  // transparent once loaded
constexpr int PORTRAIT = 96;

struct Face {
    const char* base;  // image\<base>_00.png, _01.png
    uint32_t back, hair, skin, eye, mouth;
    bool frog;
};

void Oval(DataGen::ArgbImage& img, double cx, double cy, double rx, double ry, uint32_t c) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) img.At(x, y) = c;
        }
}

void Box(DataGen::ArgbImage& img, int x0, int y0, int w, int h, uint32_t c) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (x >= 0 && y >= 0 && x < img.width && y < img.height) img.At(x, y) = c;
}

// Image 0: the face on its own background colour.
DataGen::ArgbImage FaceImage(const Face& f) {
    DataGen::ArgbImage img(PORTRAIT, PORTRAIT, f.back);
    if (f.frog) {
        Oval(img, 48, 60, 40, 30, f.skin);  // head
        Oval(img, 28, 30, 14, 14, f.skin);  // eye bumps
        Oval(img, 68, 30, 14, 14, f.skin);
        Oval(img, 28, 30, 8, 8, 0xFFFFFFFFu);
        Oval(img, 68, 30, 8, 8, 0xFFFFFFFFu);
        Oval(img, 29, 31, 4, 5, f.eye);
        Oval(img, 67, 31, 4, 5, f.eye);
        Box(img, 26, 70, 44, 3, f.mouth);
    } else {
        Oval(img, 48, 46, 36, 38, f.hair);  // hair behind the face
        Box(img, 16, 60, 64, 36, f.hair);   // hair down to the shoulders
        Oval(img, 48, 52, 27, 30, f.skin);  // face
        Box(img, 22, 20, 52, 14, f.hair);   // fringe
        Oval(img, 37, 54, 4, 6, f.eye);
        Oval(img, 59, 54, 4, 6, f.eye);
        Box(img, 42, 70, 12, 3, f.mouth);
    }
    return img;
}

// Image 1: highlights drawn over image 0, on the transparent colour.
DataGen::ArgbImage FaceOverlay(const Face& f) {
    DataGen::ArgbImage img(PORTRAIT, PORTRAIT, MAGENTA);
    if (f.frog) {
        Oval(img, 31, 28, 2, 2, 0xFFFFFFFFu);
        Oval(img, 70, 28, 2, 2, 0xFFFFFFFFu);
    } else {
        Oval(img, 38, 52, 1.5, 1.5, 0xFFFFFFFFu);  // eye lights
        Oval(img, 60, 52, 1.5, 1.5, 0xFFFFFFFFu);
        Oval(img, 30, 64, 5, 3, 0xFFF4A0A0u);  // cheeks
        Oval(img, 66, 64, 5, 3, 0xFFF4A0A0u);
    }
    return img;
}

// ---- the scripts' sound effects -----------------------------------------------------------------

constexpr double PI = 3.14159265358979323846;
constexpr int RATE = 22050;

std::string Effect(double seconds, const std::function<double(double)>& f) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * RATE));
    for (size_t i = 0; i < s.size(); ++i) s[i] = SoundMaker::ToS16(f(double(i) / RATE));
    return SoundMaker::Wave16(s, 1, RATE);
}

}  // namespace

DATAGEN_STEP(SampleGame) {
    for (const FieldPlan* plan : {&MEADOW, &FOREST, &CAMP}) DataGen::WriteOut(outDir, plan->file, FieldFile(*plan));

    // The speakers: the heroine, her friend, the boy of the forest and a frog (a voice without a
    // sprite on the field).
    const Face faces[] = {
        {"hal_face", 0xFFB8D8F0u, 0xFF8A4B2Au, 0xFFF4CFA8u, 0xFF2A1E1Cu, 0xFFC05050u, false},
        {"mio_face", 0xFFF0C8C0u, 0xFF2E2E3Au, 0xFFF2D2B6u, 0xFF2A1E1Cu, 0xFFC05050u, false},
        {"sora_face", 0xFFC8E8C0u, 0xFFD8B040u, 0xFFEEC49Cu, 0xFF2A1E1Cu, 0xFFA04040u, false},
        {"frog_face", 0xFFD0F0F8u, 0xFF000000u, 0xFF40A040u, 0xFF102010u, 0xFF205020u, true},
    };
    for (const Face& f : faces) {
        DataGen::WriteOut(outDir, std::string("image\\") + f.base + "_00.png", DataGen::EncodePng(FaceImage(f)));
        DataGen::WriteOut(outDir, std::string("image\\") + f.base + "_01.png", DataGen::EncodePng(FaceOverlay(f)));
    }

    // A sparkle: three quick rising notes.
    DataGen::WriteOut(outDir, "sound\\sparkle.wav", Effect(0.3, [](double t) {
                          const int k = std::min(2, static_cast<int>(t / 0.08));
                          const double f = 1318.5 * std::pow(1.26, k);
                          const double u = t - k * 0.08;
                          return 0.35 * std::sin(2 * PI * f * u) * std::exp(-u / 0.06);
                      }));
    // A splash: a falling noise burst (a fixed noise sequence, so the file is the same every time).
    DataGen::WriteOut(outDir, "sound\\splash.wav", Effect(0.4, [](double t) {
                          static uint32_t seed = 12345u;
                          if (t == 0.0) seed = 12345u;
                          seed = seed * 1103515245u + 12345u;
                          const double noise = static_cast<double>((seed >> 8) & 0xFFFF) / 32768.0 - 1.0;
                          const double body = std::sin(2 * PI * (300.0 - 400.0 * t) * t);
                          return (0.3 * noise + 0.2 * body) * std::exp(-t / 0.12);
                      }));
}
