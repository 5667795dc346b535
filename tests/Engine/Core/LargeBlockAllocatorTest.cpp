// Large blocks: aligned where huge pages may back them, and kept for reuse
// once freed so that a table built again does not fault its pages in again.
#include <cstdint>
#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include "Engine/Core/LargeBlockAllocator.h"

namespace GAME {
namespace {

TEST(LargeBlockAllocatorTest, BlocksAreWholeAndLargeOnesAligned)
{
    const struct
    {
        std::size_t bytes;
        bool aligned;
    } cases[] = {{100, false}, {(std::size_t{16} << 10) + 1, false}, {(std::size_t{2} << 20) + 100, true}};
    for (const auto& c : cases) {
        auto* block = static_cast<unsigned char*>(AllocateLargeBlock(c.bytes));
        ASSERT_NE(block, nullptr) << c.bytes;
        std::memset(block, 0xA5, c.bytes);
        EXPECT_EQ(block[c.bytes - 1], 0xA5);
        if (c.aligned) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (std::size_t{2} << 20), 0u) << c.bytes;
        }
        FreeLargeBlock(block, c.bytes);
    }
}

TEST(LargeBlockAllocatorTest, FreedBlocksComeBackForTheirSizeClass)
{
#if defined(TESTS_UNDER_ADDRESS_SANITIZER)
    GTEST_SKIP() << "under the address sanitizer every freed block is given back";
#endif
    // 5 MiB and 7 MiB share the 8 MiB class.
    const std::size_t five = std::size_t{5} << 20, seven = std::size_t{7} << 20;
    void* first = AllocateLargeBlock(five);
    void* second = AllocateLargeBlock(seven);
    static_cast<unsigned char*>(first)[five - 1] = 1;
    FreeLargeBlock(first, five);
    FreeLargeBlock(second, seven);
    void* again = AllocateLargeBlock(seven);
    void* andAgain = AllocateLargeBlock(five);
    EXPECT_EQ((std::set<void*>{again, andAgain}), (std::set<void*>{first, second}));
    static_cast<unsigned char*>(again)[seven - 1] = 2; // the whole of the larger request is there
    FreeLargeBlock(again, seven);
    FreeLargeBlock(andAgain, five);
}

} // namespace
} // namespace GAME
