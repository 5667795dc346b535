#include "Engine/Core/LargeBlockAllocator.h"

#include <sys/mman.h>

#include <new>

namespace GAME {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

} // namespace

void* AllocateLargeBlock(std::size_t bytes)
{
    if (bytes < kHugePage)
        return ::operator new(bytes);
    void* block = ::operator new(bytes, std::align_val_t(kHugePage));
    // Only advice: without huge pages the block works as any other.
    ::madvise(block, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
    return block;
}

void FreeLargeBlock(void* block, std::size_t bytes)
{
    if (bytes < kHugePage)
        ::operator delete(block);
    else
        ::operator delete(block, std::align_val_t(kHugePage));
}

} // namespace GAME
