#pragma once
// The C runtime's rand as the program has always had it: the Microsoft sequence, one generator for
// every user (seed 1 at start; s = s * 214013 + 2531011; result (s >> 16) & 0x7FFF, 0 to 32767).
namespace Platform {

constexpr int RAND_MAX_VALUE = 0x7FFF;

int Rand();
void Srand(unsigned int seed);

}  // namespace Platform
