// The panel frame image\icon.png and the text-entry image image\inputtext.png.
#include <algorithm>

#include "DataGen.h"
#include "PngWriter.h"

namespace {

// The frame tile: 32 x 32 at (32, 32) of a 64 x 64 image. Panels stretch it by nine slices: the
// corners are its 16 x 16 quarters, the edges and the centre 16-pixel strips that start 7 pixels
// in, so everything from 3 pixels inside the border on is one even fill.
DataGen::ArgbImage MakeFrame() {
    DataGen::ArgbImage img(64, 64, 0u);
    for (int v = 0; v < 32; ++v) {
        for (int u = 0; u < 32; ++u) {
            const int du = std::min(u, 31 - u), dv = std::min(v, 31 - v);
            int d = std::min(du, dv);
            // rounded corners: the distance from a circle of radius 4 about the corner's centre
            if (du < 4 && dv < 4) {
                const int cx = 4 - du, cy = 4 - dv;
                const int r2 = cx * cx + cy * cy;
                d = r2 > 20 ? -1 : r2 > 12 ? 0 : r2 > 6 ? 1 : std::max(d, 2);
                if (d > 2) d = 2;
            }
            uint32_t c;
            if (d < 0) c = 0;                 // outside the rounded corner
            else if (d == 0) c = 0xFF303040;  // dark outline
            else if (d == 1) c = 0xFFFFFFFF;  // white rim
            else if (d == 2) c = 0xFFB0B0C0;  // light inner rim
            else c = 0xC0101828;              // the translucent body
            img.At(32 + u, 32 + v) = c;
        }
    }
    return img;
}

}  // namespace

DATAGEN_STEP(PanelImages) {
    DataGen::WriteOut(outDir, "image\\icon.png", DataGen::EncodePng(MakeFrame()));
    DataGen::WriteOut(outDir, "image\\inputtext.png", DataGen::EncodePng(DataGen::ArgbImage(512, 256, 0u)));
}
