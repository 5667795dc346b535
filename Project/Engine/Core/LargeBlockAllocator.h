#pragma once

#include <cstddef>

namespace GAME {

// Blocks of 2 MiB and more come aligned to 2 MiB and marked for the system's
// huge pages where it has them: a table of megabytes that is filled once then
// costs a handful of page faults instead of one every 4 KiB, which on some
// machines costs more than filling the table. Smaller blocks are plain heap
// blocks. A freed block of 16 KiB or more is kept (up to 64 MiB in all) and
// handed out again for the next request of its size class (the next power of
// two), so a table built again and again faults its pages in only once (not
// under the address sanitizer, which must see every block freed). Like
// the standard allocator, it fails as operator new does.
void* AllocateLargeBlock(std::size_t bytes);
void FreeLargeBlock(void* block, std::size_t bytes);

template <typename T>
struct LargeBlockAllocator
{
    using value_type = T;

    LargeBlockAllocator() = default;
    template <typename U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count) { return static_cast<T*>(AllocateLargeBlock(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { FreeLargeBlock(block, count * sizeof(T)); }

    template <typename U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace GAME
