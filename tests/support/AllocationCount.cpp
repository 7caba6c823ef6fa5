/*
 * Replaces the global operator new and delete with malloc and free, and tallies calls to new from
 * all threads while counting is on. The flag and tally are process-wide, so AllocationCount
 * objects must not overlap: a second resets the tally, and either one's end stops the counting.
 */
#include "support/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "support/TestSupport.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

#if !HOROMEKI_UNDER_ADDRESS_SANITIZER
// The test program's operator new: malloc, counted while a test asks.
void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like failure, so a size of 0 asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace TestSupport {

AllocationCount::AllocationCount() {
    g_allocations = 0;
    g_counting = true;
}
AllocationCount::~AllocationCount() { g_counting = false; }
long AllocationCount::Count() const { return g_allocations.load(); }
bool AllocationCount::Available() { return !UNDER_ADDRESS_SANITIZER; }

}  // namespace TestSupport
