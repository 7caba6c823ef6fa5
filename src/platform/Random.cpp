/*
 * Keeps one process-wide state that Rand advances and Srand replaces, so equal seeds replay equal
 * sequences.
 */
#include "platform/Random.h"

namespace Platform {
namespace {
unsigned int g_randState = 1;
}

int Rand() {
    g_randState = g_randState * 214013u + 2531011u;
    return static_cast<int>((g_randState >> 16) & 0x7FFFu);
}

void Srand(unsigned int seed) { g_randState = seed; }

}  // namespace Platform
