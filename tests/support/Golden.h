#pragma once
// Golden sets: generated test cases whose results (one hash each) were recorded from an earlier
// build, so that a rework must give the same results. The cases' generator, the hash, and the
// recorded file: with HOROMEKI_RECORD_GOLDEN set, the hashes are written instead of compared.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace TestSupport {

// A small deterministic generator, the same on every machine. Tests whose recorded results
// depend on its sequence pass their own stream number.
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

inline uint64_t Fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Whether HOROMEKI_RECORD_GOLDEN asks to record: then the hashes are written to the file.
inline bool RecordGolden(const char* file, const std::vector<uint64_t>& hashes) {
    if (!std::getenv("HOROMEKI_RECORD_GOLDEN")) return false;
    std::ofstream out(file);
    for (uint64_t h : hashes) out << std::hex << h << "\n";
    return true;
}

// The recorded hashes, one per line in hexadecimal; empty when the file cannot be read.
inline std::vector<uint64_t> ReadGolden(const char* file) {
    std::ifstream in(file);
    std::vector<uint64_t> recorded;
    for (std::string line; std::getline(in, line);) recorded.push_back(std::stoull(line, nullptr, 16));
    return recorded;
}

}  // namespace TestSupport
