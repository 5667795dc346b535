#pragma once

namespace GAME {

// The engine's one 15-bit generator (values 0 ... 32767), used wherever the
// rules call for the C library's rand/srand, so every platform draws the same
// sequence. Process-wide state, seeded with 1 until SeedRand15 is called.
void SeedRand15(unsigned seed);
int Rand15();

constexpr int kRand15Max = 32767;

} // namespace GAME
