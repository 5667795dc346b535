#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace GAME {

// Free blocks of small objects made and deleted by the thousand a second (packets, combat
// attributes), kept per thread by size class in steps of 16 bytes up to `Largest`. A block freed
// on another thread than the one that made it joins that thread's lists, which is harmless:
// every block is a plain heap block of its whole size class. Each list keeps at most 256 blocks,
// so a burst does not hold memory for good; a thread's kept blocks go back to the heap when it
// ends. Under a sanitizer every block comes from the heap and goes back to it, so an object used
// after its deletion is still reported.
//
// Each instantiation has thread-local lists of its own in the static block of the library that
// uses it: only for libraries linked at start, never loaded later.
template <std::size_t Largest>
class ThreadBlockPool
{
public:
    // A block of at least `size` bytes, or null when the heap has none.
    static void* Take(std::size_t size) noexcept
    {
        if (!Kept(size))
            return std::malloc(size == 0 ? 1 : size);
        const std::size_t slot = Slot(size);
        Lists& own = lists;
        if (!own.gone) {
            if (!own.started)
                Start(own);
            if (FreeBlock* block = own.heads[slot]) {
                own.heads[slot] = block->next;
                --own.counts[slot];
                return block;
            }
        }
        // Always the whole size class: the block may be kept by another thread.
        return std::malloc((slot + 1) * kGrain);
    }

    // Gives back a block that Take gave for the same `size`.
    static void Give(void* block, std::size_t size) noexcept
    {
        if (block == nullptr)
            return;
        if (Kept(size)) {
            const std::size_t slot = Slot(size);
            Lists& own = lists;
            if (!own.gone && own.counts[slot] < kKeptPerSize) {
                // A block freed on a thread that never made one still goes back at its end.
                if (!own.started)
                    Start(own);
                auto* entry = static_cast<FreeBlock*>(block);
                entry->next = own.heads[slot];
                own.heads[slot] = entry;
                ++own.counts[slot];
                return;
            }
        }
        std::free(block);
    }

private:
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    static constexpr bool kKeepBlocks = false;
#else
    static constexpr bool kKeepBlocks = true;
#endif
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kSizes = Largest / kGrain;
    static constexpr std::uint16_t kKeptPerSize = 256;

    struct FreeBlock
    {
        FreeBlock* next;
    };

    // Plain data, so that reaching it costs one thread-local lookup and no initialisation check.
    struct Lists
    {
        std::array<FreeBlock*, kSizes> heads;
        std::array<std::uint16_t, kSizes> counts;
        bool started;
        // Set once the thread's lists are released: blocks given back later (by objects torn
        // down after them) go straight back to the heap.
        bool gone;
    };

    struct Releaser
    {
        ~Releaser()
        {
            Lists& own = lists;
            for (FreeBlock*& head : own.heads)
                while (head != nullptr) {
                    FreeBlock* block = head;
                    head = block->next;
                    std::free(block);
                }
            own.gone = true;
        }
    };

    static bool Kept(std::size_t size) { return kKeepBlocks && size != 0 && size <= Largest; }
    static std::size_t Slot(std::size_t size) { return (size - 1) / kGrain; }
    static void Start(Lists& own)
    {
        own.started = true;
        static thread_local Releaser releaser;
        (void)releaser;
    }

    __attribute__((tls_model("initial-exec"))) static inline thread_local Lists lists{};
};

} // namespace GAME
