#pragma once
// What every benchmark shares: the clock and its durations, medians and percentiles, and a
// temporary folder that is removed again.
//
//   Bench::Clock::time_point t0 = Bench::Clock::now();
//   ... work ...
//   times.push_back(Bench::Ms(Bench::Clock::now() - t0));
//   std::printf("%.3f ms (goal < 2 ms)\n", Bench::Median(times));
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace Bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
inline double SecondsSince(Clock::time_point start) { return Seconds(Clock::now() - start); }

// The value at fraction p (0..1) of the sorted values (0 for none); Median is p = 0.5.
inline double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t i = static_cast<size_t>(p * values.size());
    return values[std::min(values.size() - 1, i)];
}
inline double Median(std::vector<double> values) { return Percentile(std::move(values), 0.5); }

// A fresh folder below the system's temporary folder, removed with everything in it when the
// object goes.
class TempDir {
public:
    explicit TempDir(const std::string& name = "horomeki-bench") {
        std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) std::abort();
        m_Path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

}  // namespace Bench
