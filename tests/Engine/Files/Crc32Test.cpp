#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "Engine/Files/Crc32.h"

namespace GAME {
namespace {

unsigned int CrcOf(const std::string& text)
{
    return Crc32(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

// Values worked out bit by bit, without a table, from the definition: start
// at 0, shift right through the reflected polynomial, no final inversion.
TEST(Crc32Test, MatchesTheZeroStartedUninvertedCrc)
{
    struct Case
    {
        std::string data;
        unsigned int expected;
    };
    const std::vector<Case> cases = {
        {"abc", 0xCA6598D0u},
        {"123456789", 0x2DFD2D88u},
        {"a", 0x3AB551CEu},
        // Starting at 0 makes leading zero bytes invisible.
        {std::string("\0\0\0abc", 6), 0xCA6598D0u},
        {std::string("\0\0", 2), 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CrcOf(c.data), c.expected) << c.data;

    std::vector<unsigned char> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<unsigned char>(i);
    EXPECT_EQ(Crc32(all.data(), 256), 0x2493092Bu);
}

TEST(Crc32Test, DiffersFromZlibCrc)
{
    const unsigned char abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(crc32(0, abc, 3), 0x352441C2u);
    EXPECT_NE(Crc32(abc, 3), crc32(0, abc, 3));
}

TEST(Crc32Test, EmptyOrNegativeLengthGivesZero)
{
    const unsigned char abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(Crc32(abc, 0), 0u);
    EXPECT_EQ(Crc32(abc, -3), 0u);
    EXPECT_EQ(Crc32(nullptr, 5), 0u);
}

} // namespace
} // namespace GAME
