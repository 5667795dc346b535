/*
 * Draws from one shared atomic state; a failed exchange reloads `state`, so concurrent callers
 * each consume their own step of the sequence.
 */
#include "Engine/Math/Rand15.h"

#include <atomic>
#include <cstdint>

namespace GAME {

namespace {
std::atomic<uint32_t> gRand15State{1};
}

void SeedRand15(unsigned seed)
{
    gRand15State.store(seed);
}

int Rand15()
{
    uint32_t state = gRand15State.load();
    uint32_t next;
    do {
        next = state * 214013u + 2531011u;
    } while (!gRand15State.compare_exchange_weak(state, next));
    return static_cast<int>((next >> 16) & 0x7FFF);
}

} // namespace GAME
