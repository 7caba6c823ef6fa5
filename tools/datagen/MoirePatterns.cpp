// The moire effect's four tiling patterns: image\ball.bmp, stripes.bmp, noise.bmp, spiral.bmp.
// Grey on black (the effect colours them), 128 x 128, each seamless when tiled.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "DataGen.h"
#include "PngWriter.h"
#include "platform/ImageWrite.h"

namespace {

constexpr int SIZE = 128;
constexpr double PI = 3.14159265358979323846;

uint32_t Grey(double v) {
    // Clamping first keeps the result within 0..255, and adding 0.5 rounds to nearest: 0.5 gives
    // 127.5 + 0.5 = 128, so 0xFF808080.
    const int g = static_cast<int>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
    return 0xFF000000u | (static_cast<uint32_t>(g) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(g);
}

// A soft ball in the middle of the tile.
DataGen::ArgbImage Ball() {
    DataGen::ArgbImage img(SIZE, SIZE, 0xFF000000u);
    // The centre, 63.5, lies between two pixels, so the ball is symmetric; the radius of 53.76
    // leaves a black border, so tiles join.
    const double c = (SIZE - 1) / 2.0, r = SIZE * 0.42;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const double d = std::hypot(x - c, y - c) / r;
            // The height of a half sphere over the pixel: d = 0.6 gives 0.8.
            img.At(x, y) = Grey(d < 1.0 ? std::sqrt(1.0 - d * d) : 0.0);
        }
    return img;
}

// Eight soft vertical stripes.
DataGen::ArgbImage Stripes() {
    DataGen::ArgbImage img(SIZE, SIZE, 0xFF000000u);
    // Each stripe period is 16 pixels, so column 128 would equal column 0 and the stripes run on
    // into the next tile.
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) img.At(x, y) = Grey(0.5 + 0.5 * std::sin(2.0 * PI * 8.0 * x / SIZE));
    return img;
}

// Smooth value noise on a 16 x 16 lattice that wraps around, from a fixed seed.
DataGen::ArgbImage Noise() {
    constexpr int CELLS = 16, STEP = SIZE / CELLS;
    double lattice[CELLS][CELLS];
    uint32_t s = 12345u;
    for (auto& row : lattice)
        for (double& v : row) {
            // Unsigned arithmetic wraps at 32 bits; the upper 24 bits then give a value from 0 up
            // to, but not including, 1.
            s = s * 1664525u + 1013904223u;
            v = static_cast<double>(s >> 8) / static_cast<double>(1u << 24);
        }
    // The slope is zero at both ends, so no crease shows where two cells meet.
    auto smooth = [](double t) { return t * t * (3.0 - 2.0 * t); };
    DataGen::ArgbImage img(SIZE, SIZE, 0xFF000000u);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const int cx = x / STEP, cy = y / STEP;
            const double fx = smooth(static_cast<double>(x % STEP) / STEP);
            const double fy = smooth(static_cast<double>(y % STEP) / STEP);
            // In the last cell (x from 120 to 127, cx = 15) the right neighbour is column 0.
            const double a = lattice[cy][cx], b = lattice[cy][(cx + 1) % CELLS];
            const double c = lattice[(cy + 1) % CELLS][cx], d = lattice[(cy + 1) % CELLS][(cx + 1) % CELLS];
            img.At(x, y) = Grey((a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy);
        }
    return img;
}

// Four spiral arms that fade out towards the tile's edge.
DataGen::ArgbImage Spiral() {
    DataGen::ArgbImage img(SIZE, SIZE, 0xFF000000u);
    const double c = (SIZE - 1) / 2.0;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const double r = std::hypot(x - c, y - c) / c;
            const double a = std::atan2(y - c, x - c);
            // The factor on the angle must be whole: atan2 jumps by 2 pi along the left side, and
            // four times that leaves the sine unchanged.
            const double arms = 0.5 + 0.5 * std::sin(4.0 * a + r * 12.0);
            // Border pixels have r above 1, so max holds them at black.
            img.At(x, y) = Grey(arms * std::max(0.0, 1.0 - r));
        }
    return img;
}

void WriteBmp(const std::filesystem::path& outDir, const char* name, const DataGen::ArgbImage& img) {
    DataGen::WriteOut(outDir, name,
                      Platform::EncodeImage(Platform::ImageFileFormat::Bmp, img.width, img.height, img.pixels.data()));
}

}  // namespace

DATAGEN_STEP(MoirePatterns) {
    WriteBmp(outDir, "image\\ball.bmp", Ball());
    WriteBmp(outDir, "image\\stripes.bmp", Stripes());
    WriteBmp(outDir, "image\\noise.bmp", Noise());
    WriteBmp(outDir, "image\\spiral.bmp", Spiral());
}
