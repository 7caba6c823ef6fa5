#pragma once
// A small deterministic generator for generated test cases, the same on every machine. Tests
// whose recorded results depend on its sequence pass their own stream number.
#include <cstdint>

namespace TestSupport {

class Rng {
public:
    Rng(uint64_t seed, uint64_t stream) : m_State(seed * 0x9E3779B97F4A7C15ull + stream) {}
    uint32_t Next() {
        m_State = m_State * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(m_State >> 33);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    bool OneIn(int n) { return Below(n) == 0; }

private:
    uint64_t m_State;
};

}  // namespace TestSupport
