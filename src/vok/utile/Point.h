#pragma once
// A point in screen or field pixels.
#include <cstdint>

namespace Vok {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Point&) const = default;
};

}  // namespace Vok
