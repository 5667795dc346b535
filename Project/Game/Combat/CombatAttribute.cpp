#include "Game/Combat/CombatAttribute.h"

#include <array>
#include <new>

namespace GAME {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Under a sanitizer every block comes from the heap, so a packet used after
// its deletion is still reported.
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 256;
constexpr std::size_t kSizes = kLargest / kGrain;
// Bounds what a thread holds after a burst of packets.
constexpr std::size_t kKeptPerSize = 256;

struct FreeBlock
{
    FreeBlock* next;
};

// Set once the thread's pool is gone: packets deleted later (by objects torn
// down after it) go straight back to the heap.
thread_local bool poolGone = false;

class BlockPool
{
public:
    ~BlockPool()
    {
        for (FreeBlock*& head : heads)
            while (head != nullptr) {
                FreeBlock* block = head;
                head = block->next;
                ::operator delete(block);
            }
        poolGone = true;
    }

    void* Take(std::size_t size)
    {
        if (kKeepBlocks && size != 0 && size <= kLargest) {
            const std::size_t slot = Slot(size);
            if (FreeBlock* block = heads[slot]) {
                heads[slot] = block->next;
                --counts[slot];
                return block;
            }
            return ::operator new((slot + 1) * kGrain);
        }
        return ::operator new(size);
    }

    void Give(void* memory, std::size_t size)
    {
        if (kKeepBlocks && size != 0 && size <= kLargest) {
            const std::size_t slot = Slot(size);
            if (counts[slot] < kKeptPerSize) {
                auto* block = static_cast<FreeBlock*>(memory);
                block->next = heads[slot];
                heads[slot] = block;
                ++counts[slot];
                return;
            }
        }
        ::operator delete(memory);
    }

private:
    static std::size_t Slot(std::size_t size) { return (size - 1) / kGrain; }

    std::array<FreeBlock*, kSizes> heads{};
    std::array<std::size_t, kSizes> counts{};
};

thread_local BlockPool pool;

} // namespace

void* CombatAttribute::operator new(std::size_t size)
{
    return poolGone ? ::operator new(size) : pool.Take(size);
}

void CombatAttribute::operator delete(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    if (poolGone)
        ::operator delete(block);
    else
        pool.Give(block, size);
}

} // namespace GAME
