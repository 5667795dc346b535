#include "Game/Combat/CombatAttribute.h"

#include <array>
#include <cstdint>
#include <new>

#include "Game/Combat/CombatAttributeDefense.h"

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
constexpr std::uint16_t kKeptPerSize = 256;

struct FreeBlock
{
    FreeBlock* next;
};

// Plain data, so that reaching it costs one thread-local lookup and no
// initialisation check.
struct BlockLists
{
    std::array<FreeBlock*, kSizes> heads;
    std::array<std::uint16_t, kSizes> counts;
    bool started;
    // Set once the thread's lists are released: packets deleted later (by
    // objects torn down after them) go straight back to the heap.
    bool gone;
};

// The game library is linked at start, never loaded later, so its
// thread-local data can sit in the static block and be reached without a call.
__attribute__((tls_model("initial-exec"))) thread_local BlockLists lists{};

// Hands the kept blocks back to the heap when the thread ends.
struct Releaser
{
    ~Releaser()
    {
        BlockLists& own = lists;
        for (FreeBlock*& head : own.heads)
            while (head != nullptr) {
                FreeBlock* block = head;
                head = block->next;
                ::operator delete(block);
            }
        own.gone = true;
    }
};

void Start(BlockLists& own)
{
    own.started = true;
    static thread_local Releaser releaser;
    (void)releaser;
}

std::size_t Slot(std::size_t size)
{
    return (size - 1) / kGrain;
}

bool Kept(std::size_t size)
{
    return kKeepBlocks && size != 0 && size <= kLargest;
}

} // namespace

void* CombatAttribute::operator new(std::size_t size)
{
    if (!Kept(size))
        return ::operator new(size);
    // Always the whole size class: the block may be kept by another thread.
    const std::size_t slot = Slot(size);
    BlockLists& own = lists;
    if (own.gone)
        return ::operator new((slot + 1) * kGrain);
    if (FreeBlock* block = own.heads[slot]) {
        own.heads[slot] = block->next;
        --own.counts[slot];
        return block;
    }
    if (!own.started)
        Start(own);
    return ::operator new((slot + 1) * kGrain);
}

void CombatAttribute::operator delete(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    BlockLists& own = lists;
    if (!Kept(size) || own.gone) {
        ::operator delete(block);
        return;
    }
    const std::size_t slot = Slot(size);
    if (own.counts[slot] >= kKeptPerSize) {
        ::operator delete(block);
        return;
    }
    // A block freed on a thread that never made one still goes back at its end.
    if (!own.started)
        Start(own);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = own.heads[slot];
    own.heads[slot] = freed;
    ++own.counts[slot];
}

void CombatAttribute::ReduceAbsoluteDamageByTable(const CombatAttributeResistances& table)
{
    for (std::size_t i = 0; i < table.GetCount(); ++i)
        ReduceAbsoluteDamage(table.GetEntryType(i), table.GetEntry(i).value);
}

} // namespace GAME
