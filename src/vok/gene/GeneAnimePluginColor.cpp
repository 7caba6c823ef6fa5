#include "vok/gene/GeneAnimePluginColor.h"

#include <algorithm>

#include "platform/Random.h"
#include "vok/system/AssertReport.h"
#include "wbt/Easing.h"

namespace Vok {
namespace {

void SetAlpha(GeneDrawInfo& ref, int32_t alpha) {
    ref.color = (ref.color & 0x00FFFFFFu) | ((static_cast<uint32_t>(alpha) & 0xFFu) << 24);
}

// 255 - value with int32 wrap-around; only the low 8 bits of the result are used.
int32_t Invert255(int32_t value) { return static_cast<int32_t>(255u - static_cast<uint32_t>(value)); }

// trunc(255 * u * u * u), evaluated in single precision from left to right.
int32_t Cube255(float u) { return TruncToInt32(255.0f * u * u * u); }

int32_t Channel(uint32_t color, int shift) { return static_cast<int32_t>((color >> shift) & 0xFFu); }

uint32_t WithChannel(uint32_t color, int shift, int32_t value) {
    return (color & ~(0xFFu << shift)) | (static_cast<uint32_t>(value) << shift);
}

}  // namespace

bool GeneAnimePluginColor::Update(GeneDrawInfo& ref) {
    if (static_cast<uint32_t>(type) > static_cast<uint32_t>(TYPE_MAX)) VOK_FAIL();
    const int32_t t = ref.age;
    const int32_t life = ref.life;
    const int32_t half = life / 2;
    switch (type) {
        case 1:
            // An endless element (life 0) has no span to fade over: its colour stays as it is.
            if (life != 0) {
                const float u = static_cast<float>(static_cast<double>(t) / life - 1.0);
                SetAlpha(ref, TruncToInt32((u * u * u + 1.0f) * 255.0f));
            }
            break;
        case 2:
            if (life != 0) {
                const float u = static_cast<float>(static_cast<double>(t) / life);
                SetAlpha(ref, Invert255(Cube255(u)));
            }
            break;
        case 3:
        case 4:
            // Half of a life below 2 is 0: the curve has no span, the colour stays as it is.
            if (half != 0) {
                int32_t alpha;
                if (t <= half) {
                    alpha = Easing::CubicOut(t, 0, 255, half);
                    if (type == 4) alpha = Invert255(alpha);
                } else {
                    const int32_t m = std::min(t - half, half);
                    const float u = static_cast<float>(static_cast<double>(m) / half);
                    alpha = Cube255(u);
                    if (type == 3) alpha = Invert255(alpha);
                }
                SetAlpha(ref, alpha);
            }
            break;
        case 6: {
            Platform::Rand();
            for (int shift : {16, 8, 0}) {
                if (Platform::Rand() % 5 == 0)
                    ref.color = WithChannel(ref.color, shift, 255 - Channel(ref.color, shift));
            }
            break;
        }
        case 7: {
            for (int shift : {16, 8, 0}) {
                const int32_t d = Platform::Rand() % 10 - 5;
                ref.color = WithChannel(ref.color, shift, std::clamp(Channel(ref.color, shift) + d, 0, 255));
            }
            break;
        }
        default: break;
    }
    return true;
}

}  // namespace Vok
