#pragma once
// The base of the per-frame effects on an animated element's draw state.
#include <cmath>
#include <cstdint>
#include <string>

#include "vok/gene/GeneDrawInfo.h"

namespace Vok {

struct GeneAnimePlugin {
    GeneAnimePlugin() = default;
    explicit GeneAnimePlugin(int32_t type_) : type(type_) {}
    virtual ~GeneAnimePlugin() = default;

    // A new heap copy of the plugin, owned by the caller.
    virtual GeneAnimePlugin* Clone() const = 0;
    // One frame of the effect on the element's draw state: true = keep running, false = finished.
    virtual bool Update(GeneDrawInfo& ref) = 0;

    // Hooks for derived kinds; nothing calls them.
    virtual bool QueryA(int) { return false; }
    virtual bool QueryB(int) { return false; }
    virtual void Notify() {}
    virtual void SetText(int, const std::wstring&) {}
    virtual std::wstring GetText(int) { return std::wstring(); }

    int32_t type = 0;
};

// A float truncated toward zero to int32 the way the processor's conversion does it: a value
// outside the int32 range (or not a number) gives INT32_MIN instead of undefined behaviour.
inline int32_t TruncToInt32(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Wrapping int32 addition (positions of endless moves never overflow into undefined behaviour).
inline int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace Vok
