// The title logo image\title.DDS: 512 x 512, a grid of 4 x 4 blocks of 128 pixels. The title
// scene builds the word "HORO" from layered blocks, one glyph per position: H from blocks 1 to 3
// (left stem, right stem, crossbar), O from blocks 5 to 7 (ring, gloss, sparkle; it stands twice),
// R from blocks 9 to 13 (stem, bowl, leg, gloss, sparkle). The other blocks stay transparent.
// Every piece is drawn from a signed distance (negative inside), with a dark outline and a
// vertical gradient, anti-aliased over one pixel.
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "DataGen.h"
#include "PngWriter.h"
#include "platform/ImageWrite.h"

namespace {

constexpr int BLOCK = 128;

using Sdf = std::function<double(double x, double y)>;

double Box(double x, double y, double cx, double cy, double hw, double hh, double radius) {
    const double qx = std::abs(x - cx) - hw + radius, qy = std::abs(y - cy) - hh + radius;
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0) - radius;
}

double Ring(double x, double y, double cx, double cy, double mid, double half) {
    return std::abs(std::hypot(x - cx, y - cy) - mid) - half;
}

double Capsule(double x, double y, double ax, double ay, double bx, double by, double radius) {
    const double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const double t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - dx * t, py - dy * t) - radius;
}

// A four-pointed star: two thin diamonds crossed.
double Star(double x, double y, double cx, double cy, double arm) {
    const double ax = std::abs(x - cx), ay = std::abs(y - cy), thin = arm / 5.0;
    const double a = (ax / arm + ay / thin - 1.0) * thin, b = (ax / thin + ay / arm - 1.0) * thin;
    return std::min(a, b);
}

uint32_t Mix(uint32_t a, uint32_t b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

enum class Style { Solid, Gloss, Sparkle };

struct Piece {
    int block;
    Style style;
    uint32_t top, bottom, outline;  // the solid style's colours
    Sdf sdf;
};

// Draws a piece into its block; y runs over the glyph's height for the gradient.
void DrawPiece(DataGen::ArgbImage& img, const Piece& p) {
    const int bx = (p.block % 4) * BLOCK, by = (p.block / 4) * BLOCK;
    for (int y = 0; y < BLOCK; ++y)
        for (int x = 0; x < BLOCK; ++x) {
            const double d = p.sdf(x + 0.5, y + 0.5);
            const double cover = std::clamp(0.5 - d, 0.0, 1.0);
            if (cover <= 0.0) continue;
            uint32_t rgb;
            double alpha = cover;
            switch (p.style) {
                case Style::Solid: {
                    const uint32_t fill = Mix(p.top, p.bottom, (y - 12.0) / 104.0);
                    rgb = Mix(p.outline, fill, -d - 3.0);  // a 3-pixel outline fading into the fill
                    break;
                }
                case Style::Gloss:
                    rgb = 0xFFFFFF;
                    alpha *= 0.6;
                    break;
                default: rgb = Mix(0xFFF6C0, 0xFFFFFF, -d / 2.0); break;
            }
            const uint32_t a = static_cast<uint32_t>(std::lround(alpha * 255.0));
            if (a == 0) continue;
            img.At(bx + x, by + y) = (a << 24) | (rgb & 0xFFFFFF);
        }
}

}  // namespace

namespace DataGen {

ArgbImage MakeTitleLogo() {
    const uint32_t hTop = 0xFF8FE0FF, hBottom = 0xFF2F6FE0, hLine = 0xFF0E1E4A;
    const uint32_t oTop = 0xFFFFC0E0, oBottom = 0xFFE0407E, oLine = 0xFF4A0E2C;
    const uint32_t rTop = 0xFFFFEA8C, rBottom = 0xFFEE8A1A, rLine = 0xFF4A2A06;
    const Piece pieces[] = {
        // H
        {1, Style::Solid, hTop, hBottom, hLine, [](double x, double y) { return Box(x, y, 36, 64, 13, 50, 5); }},
        {2, Style::Solid, hTop, hBottom, hLine, [](double x, double y) { return Box(x, y, 92, 64, 13, 50, 5); }},
        {3, Style::Solid, hTop, hBottom, hLine, [](double x, double y) { return Box(x, y, 64, 62, 30, 10, 3); }},
        // O
        {5, Style::Solid, oTop, oBottom, oLine, [](double x, double y) { return Ring(x, y, 64, 64, 38, 13); }},
        {6, Style::Gloss, 0, 0, 0, [](double x, double y) { return Capsule(x, y, 34, 54, 50, 32, 4); }},
        {7, Style::Sparkle, 0, 0, 0, [](double x, double y) { return Star(x, y, 98, 26, 16); }},
        // R
        {9, Style::Solid, rTop, rBottom, rLine, [](double x, double y) { return Box(x, y, 38, 64, 13, 50, 5); }},
        {10, Style::Solid, rTop, rBottom, rLine,
         [](double x, double y) {
             const double bars = std::min(Box(x, y, 58, 24, 24, 10, 2), Box(x, y, 58, 64, 24, 10, 2));
             const double bow = std::max(Ring(x, y, 78, 44, 20, 10), 78.0 - x);
             return std::min(bars, bow);
         }},
        {11, Style::Solid, rTop, rBottom, rLine,
         [](double x, double y) { return Capsule(x, y, 64, 72, 100, 112, 11); }},
        {12, Style::Gloss, 0, 0, 0, [](double x, double y) { return Capsule(x, y, 32, 24, 32, 84, 3); }},
        {13, Style::Sparkle, 0, 0, 0, [](double x, double y) { return Star(x, y, 106, 16, 13); }},
    };
    ArgbImage img(4 * BLOCK, 4 * BLOCK, 0u);
    for (const auto& p : pieces) DrawPiece(img, p);
    return img;
}

}  // namespace DataGen

DATAGEN_STEP(TitleLogo) {
    const DataGen::ArgbImage img = DataGen::MakeTitleLogo();
    const std::string bytes =
        Platform::EncodeImage(Platform::ImageFileFormat::Dds, img.width, img.height, img.pixels.data());
    if (bytes.empty()) throw std::runtime_error("the title logo cannot be encoded");
    DataGen::WriteOut(outDir, "image\\title.DDS", bytes);
}
