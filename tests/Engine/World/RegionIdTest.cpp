/*
 * Treats a region id as a value made of four unsigned 32-bit words and checks its validity,
 * ordering, creation and byte form. Each test builds its own ids and shares no state with the
 * others. The serialisation test sends one id through two writers, compares both outputs with a
 * hand-made byte list and feeds that list to the reader.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/ChunkedBinaryWriter.h"
#include "Engine/World/RegionId.h"

namespace GAME {
namespace {

TEST(RegionIdTest, DefaultIsInvalidAndAnyNonZeroWordMakesItValid)
{
    EXPECT_TRUE(RegionId().IsInvalid());
    EXPECT_TRUE(RegionId(0, 0, 0, 0).IsInvalid());
    for (int word = 0; word < 4; ++word) {
        uint32_t w[4] = {0, 0, 0, 0};
        // A single non-zero word in any position must be enough, so a validity check that skipped
        // one word would fail for that word.
        w[word] = 1;
        EXPECT_FALSE(RegionId(w[0], w[1], w[2], w[3]).IsInvalid()) << "word " << word;
    }
}

TEST(RegionIdTest, GetDataGivesEachWordAndZeroOutsideTheRange)
{
    const RegionId id(10, 20, 30, 0xFFFFFFFFu);
    EXPECT_EQ(10u, id.GetData(0));
    EXPECT_EQ(20u, id.GetData(1));
    EXPECT_EQ(30u, id.GetData(2));
    EXPECT_EQ(0xFFFFFFFFu, id.GetData(3));
    EXPECT_EQ(0u, id.GetData(-1));
    EXPECT_EQ(0u, id.GetData(4));
}

TEST(RegionIdTest, OrdersWordByWordAsUnsignedNumbers)
{
    // Each id is strictly below the next one.
    const std::vector<RegionId> ascending = {
        RegionId(0, 0, 0, 1),          RegionId(1, 0, 0, 0),          RegionId(1, 0, 0, 1),
        RegionId(1, 0, 0, 0x80000000u), RegionId(1, 0, 1, 0),          RegionId(1, 1, 0, 0),
        RegionId(2, 0, 0, 0),          RegionId(0x80000000u, 0, 0, 0),
    };
    // Each pair is compared in both directions and with itself. The entries with 0x80000000 would
    // sort below those with 0 or 1 if words were compared as signed.
    for (size_t i = 0; i < ascending.size(); ++i) {
        for (size_t j = 0; j < ascending.size(); ++j) {
            EXPECT_EQ(i < j, ascending[i] < ascending[j]) << i << " < " << j;
            EXPECT_EQ(i == j, ascending[i] == ascending[j]) << i << " == " << j;
            EXPECT_EQ(i != j, ascending[i] != ascending[j]) << i << " != " << j;
        }
    }
}

TEST(RegionIdTest, CreateUniqueMakesValidDistinctIds)
{
    RegionId a;
    RegionId b;
    a.CreateUnique();
    b.CreateUnique();
    EXPECT_FALSE(a.IsInvalid());
    EXPECT_FALSE(b.IsInvalid());
    EXPECT_NE(a, b);
}

TEST(RegionIdTest, BothWritersStoreWordsInOrderAsLittleEndianAndReadRestoresThem)
{
    const RegionId id(0x04030201u, 0x08070605u, 0x0C0B0A09u, 0x100F0E0Du);
    std::vector<uint8_t> expected;
    // Byte 1 is the low byte of 0x04030201, so the run 1 to 16 appears only if words go out first
    // to last, low byte first.
    for (uint8_t b = 1; b <= 16; ++b)
        expected.push_back(b);

    BinaryWriter writer(4u);
    id.Write(writer);
    ChunkedBinaryWriter chunked(5u); // the id straddles blocks
    id.Write(chunked);
    EXPECT_EQ(expected, writer.GetBytes());
    EXPECT_EQ(expected, chunked.GetBytes());

    BinaryReader reader(expected);
    RegionId read;
    read.Read(reader);
    EXPECT_TRUE(reader.IsValid());
    EXPECT_TRUE(reader.IsAtEnd());
    EXPECT_EQ(id, read);
}

TEST(RegionIdTest, ReadingPastTheEndGivesTheInvalidId)
{
    // Fifteen bytes are one short of an id. The first three words are present, yet the result must
    // be wholly zero rather than a mix of 0xFF words and old values.
    const std::vector<uint8_t> shortData(15, 0xFF);
    BinaryReader reader(shortData);
    RegionId id(1, 2, 3, 4);
    id.Read(reader);
    EXPECT_FALSE(reader.IsValid());
    EXPECT_TRUE(id.IsInvalid());
}

} // namespace
} // namespace GAME
