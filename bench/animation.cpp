// Animated elements: frame updates of many elements that each run a move, a scale, a rotation, a
// colour and an image plugin (the per-frame work of text animations and walking characters), and
// the cost of the walking character's repeated plugin appends. Prints the figures.
#include <cmath>
#include <cstdio>

#include "BenchSupport.h"

#include "vok/game/Character.h"
#include "vok/gene/Animation.h"

int main() {
    constexpr int ELEMENTS = 20000;
    constexpr int FRAMES = 600;

    Vok::GeneDrawInfo info;
    info.pattern = {{0, 1, 2, 3}};
    info.srcRectList = {{0, 0, 16, 16}, {16, 0, 16, 16}, {32, 0, 16, 16}, {48, 0, 16, 16}};
    info.life = 0;
    Vok::GeneAnimation proto(info, 1);
    proto.m_arrMovePlugin.push_back({1, 1.5f, -0.5f, 0.01f, 0.0f, 0});
    proto.m_arrScalePlugin.push_back({1, 0.001f, 0.0f});
    proto.m_arrRotPlugin.push_back({1, 0.0f, 0.01f});
    proto.m_arrColorPlugin.push_back({7, 0, 0});
    proto.m_arrImagePlugin.push_back({0, 0.0f, 0.2f, 0, 2});
    Vok::Animation anim(proto);
    for (int i = 1; i < ELEMENTS; ++i) anim.m_arrGene.push_back(proto);

    auto start = Bench::Clock::now();
    for (int f = 0; f < FRAMES; ++f) anim.Update();
    const double updateSeconds = Bench::SecondsSince(start);
    std::printf("animation update: %d elements x %d frames in %.3f s: %.1f ns per element-frame, %.2f ms per frame\n",
                ELEMENTS, FRAMES, updateSeconds, updateSeconds * 1e9 / (double(ELEMENTS) * FRAMES),
                updateSeconds * 1e3 / FRAMES);

    // A character walking for an hour of frames: a tile step every 16 frames.
    constexpr int WALK_FRAMES = 60 * 60 * 60;
    Vok::Character walker(1, 91);
    // The distance the drawn position covers, so that a walk that went nowhere shows.
    double walked = 0;
    auto lastX = walker.GetAnimation()->GetDrawInfo().x, lastY = walker.GetAnimation()->GetDrawInfo().y;
    start = Bench::Clock::now();
    for (int f = 0; f < WALK_FRAMES; ++f) {
        walker.MoveDirection(f / 1600 % 4);
        walker.Proc();
        const auto& drawn = walker.GetAnimation()->GetDrawInfo();
        walked += std::abs(static_cast<double>(drawn.x - lastX)) + std::abs(static_cast<double>(drawn.y - lastY));
        lastX = drawn.x;
        lastY = drawn.y;
    }
    const double walkSeconds = Bench::SecondsSince(start);
    std::printf("character walk: %d frames in %.3f s: %.1f ns per frame, %.0f pixels walked\n", WALK_FRAMES,
                walkSeconds, walkSeconds * 1e9 / WALK_FRAMES, walked);
    if (walked <= 0) {
        std::printf("the character did not walk: the figure measures nothing\n");
        return 1;
    }
    return 0;
}
