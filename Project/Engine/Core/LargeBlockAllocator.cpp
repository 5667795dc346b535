#include "Engine/Core/LargeBlockAllocator.h"

#include <sys/mman.h>

#include <bit>
#include <mutex>
#include <new>

namespace GAME {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// A freed block of at least this size is kept for the next request of its
// size class; the classes are powers of two, so a table that grows by
// doubling asks for the same classes each time it is built again.
constexpr std::size_t kKeptBlockMinimum = std::size_t{16} << 10;
constexpr std::size_t kKeptBytesLimit = std::size_t{64} << 20;
constexpr int kKeptBlockSlots = 64;
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer must see every block freed to catch a use after it.
constexpr bool kKeepFreedBlocks = false;
#else
constexpr bool kKeepFreedBlocks = true;
#endif

struct KeptBlocks
{
    std::mutex lock;
    void* blocks[kKeptBlockSlots] = {};
    std::size_t sizes[kKeptBlockSlots] = {};
    std::size_t bytes = 0;
};

KeptBlocks& Kept()
{
    // Never destroyed: blocks may be freed by tables that outlive it.
    static KeptBlocks* kept = new KeptBlocks;
    return *kept;
}

std::size_t SizeClass(std::size_t bytes)
{
    return bytes < kKeptBlockMinimum ? bytes : std::bit_ceil(bytes);
}

void* NewBlock(std::size_t size)
{
    if (size < kHugePage)
        return ::operator new(size);
    void* block = ::operator new(size, std::align_val_t(kHugePage));
    // Only advice: without huge pages the block works as any other.
    ::madvise(block, size / kHugePage * kHugePage, MADV_HUGEPAGE);
    return block;
}

void DeleteBlock(void* block, std::size_t size)
{
    if (size < kHugePage)
        ::operator delete(block);
    else
        ::operator delete(block, std::align_val_t(kHugePage));
}

} // namespace

void* AllocateLargeBlock(std::size_t bytes)
{
    const std::size_t size = SizeClass(bytes);
    if (kKeepFreedBlocks && size >= kKeptBlockMinimum) {
        KeptBlocks& kept = Kept();
        std::lock_guard<std::mutex> guard(kept.lock);
        for (int i = 0; i < kKeptBlockSlots; ++i)
            if (kept.blocks[i] != nullptr && kept.sizes[i] == size) {
                void* block = kept.blocks[i];
                kept.blocks[i] = nullptr;
                kept.bytes -= size;
                return block;
            }
    }
    return NewBlock(size);
}

void FreeLargeBlock(void* block, std::size_t bytes)
{
    if (block == nullptr)
        return;
    const std::size_t size = SizeClass(bytes);
    if (kKeepFreedBlocks && size >= kKeptBlockMinimum) {
        // Kept, its pages still in place: giving it back to the system would
        // cost a page fault every 4 KiB when the next table of its size fills.
        KeptBlocks& kept = Kept();
        std::lock_guard<std::mutex> guard(kept.lock);
        if (kept.bytes + size <= kKeptBytesLimit)
            for (int i = 0; i < kKeptBlockSlots; ++i)
                if (kept.blocks[i] == nullptr) {
                    kept.blocks[i] = block;
                    kept.sizes[i] = size;
                    kept.bytes += size;
                    return;
                }
    }
    DeleteBlock(block, size);
}

} // namespace GAME
