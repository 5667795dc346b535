#pragma once

#include <cstddef>

namespace GAME {

// The memory items are made in. An item is larger than what the heap keeps
// ready per thread, so each one made or destroyed took the heap's slow path
// (and made it tidy its small blocks first): a hero's bags and a level's loot
// make and destroy hundreds at a time. A destroyed item's block is kept on
// the destroying thread's list for its size and handed to the next item of
// that size made there. Every thread has its own lists, so no lock is taken;
// a block may be made on one thread and kept by another. Each list holds at
// most kMaxKept blocks, the lists at most kMaxSizes sizes; the rest goes back
// to the heap, and so do a thread's lists when it ends. Under the address
// checker every block goes to the heap, so that a use after destruction is
// still reported.
class ItemBlocks
{
public:
    static constexpr std::size_t kMaxSizes = 16;
    static constexpr std::size_t kMaxKept = 512;

    static void* Take(std::size_t size);
    static void Give(void* block, std::size_t size);
    // Blocks this thread keeps for that size, for the tests.
    static std::size_t KeptHere(std::size_t size);
};

} // namespace GAME
