#pragma once
// Filled shapes for the generator's painters: a painter derives from Shapes<Painter> and gives
// Put(x, y, colour), which clips to what it paints on.
#include <cstdint>

namespace DataGen {

template <class Painter>
class Shapes {
public:
    void Rect(int x, int y, int w, int h, uint32_t c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Self().Put(i, j, c);
    }
    // A filled ellipse in the box (x, y, w, h).
    void Oval(int x, int y, int w, int h, uint32_t c) {
        const double cx = x + w / 2.0, cy = y + h / 2.0, rx = w / 2.0, ry = h / 2.0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) {
                const double dx = (i + 0.5 - cx) / rx, dy = (j + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1.0) Self().Put(i, j, c);
            }
    }

private:
    Painter& Self() { return static_cast<Painter&>(*this); }
};

}  // namespace DataGen
