#include <cstdint>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/UniqueId.h"

namespace GAME {
namespace {

TEST(UniqueIdTest, GeneratedIdsAreDistinctVersionFourGuids)
{
    UniqueId a;
    UniqueId b;
    ASSERT_TRUE(a.Generate());
    ASSERT_TRUE(b.Generate());
    EXPECT_FALSE(a.IsNull());
    EXPECT_FALSE(b.IsNull());
    EXPECT_NE(a, b);
    for (const UniqueId& id : {a, b, UniqueId::CreateNew()}) {
        // Word 1 ends with the GUID's third field, whose top nibble is the version.
        EXPECT_EQ(id.GetPart(1) & 0xF000u, 0x4000u);
        // Word 2 begins with the variant byte: binary 10xxxxxx.
        EXPECT_EQ(id.GetPart(2) >> 30, 2u);
    }
}

TEST(UniqueIdTest, WordsAreSetReadAndCleared)
{
    UniqueId id;
    EXPECT_TRUE(id.IsNull());
    id.SetPart(3, 9);
    id.SetPart(4, 1);  // out of range: ignored
    id.SetPart(-1, 1); // out of range: ignored
    EXPECT_EQ(id, UniqueId(0, 0, 0, 9));
    EXPECT_EQ(id.GetPart(7), 0u);
    EXPECT_FALSE(id.IsNull());
    id.Clear();
    EXPECT_TRUE(id.IsNull());
}

TEST(UniqueIdTest, OrderTellsApartEveryIdWithAnyDifferentWord)
{
    struct Case {
        UniqueId lower;
        UniqueId higher;
    };
    const Case cases[] = {
        {UniqueId(1, 2, 3, 4), UniqueId(1, 2, 3, 5)},          // only word 3 differs
        {UniqueId(0, 0, 0, 0xFFFFFFFF), UniqueId(0, 0, 1, 0)}, // earlier word decides
        {UniqueId(1, 2, 3, 4), UniqueId(4, 3, 2, 1)},          // equal word sums
        {UniqueId(0x7FFFFFFF, 0, 0, 0), UniqueId(0x80000000, 0, 0, 0)}, // unsigned compare
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.lower < c.higher);
        EXPECT_FALSE(c.higher < c.lower);
        EXPECT_NE(c.lower, c.higher);

        std::map<UniqueId, int> map;
        map[c.lower] = 1;
        map[c.higher] = 2;
        EXPECT_EQ(map.size(), 2u);
        EXPECT_EQ(map[c.lower], 1);
    }
    const UniqueId same(5, 6, 7, 8);
    EXPECT_FALSE(same < UniqueId(5, 6, 7, 8));
    EXPECT_EQ(same, UniqueId(5, 6, 7, 8));
}

TEST(UniqueIdTest, TheTwoSerialFormsStoreTheWordsInOppositeOrders)
{
    const UniqueId id(0x11111111, 0x22222222, 0x33333333, 0x44444444);
    BinaryWriter writer(16);
    id.Write(writer);           // word 3 first
    writer.WriteUniqueId(id);   // word 0 first
    const std::vector<uint8_t> bytes = writer.GetBytes();
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_EQ(bytes[0], 0x44);
    EXPECT_EQ(bytes[12], 0x11);
    EXPECT_EQ(bytes[16], 0x11);
    EXPECT_EQ(bytes[28], 0x44);

    BinaryReader reversed(bytes.data(), 16);
    UniqueId back;
    back.Read(reversed);
    EXPECT_EQ(back, id);

    // A format read in the other form yields a different id.
    BinaryReader forward(bytes.data(), 16);
    EXPECT_EQ(forward.ReadUniqueId(), UniqueId(0x44444444, 0x33333333, 0x22222222, 0x11111111));
}

TEST(UniqueIdTest, ReadFromATruncatedStreamGivesTheNullId)
{
    const uint8_t bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    BinaryReader reader(bytes, sizeof bytes);
    UniqueId id(1, 1, 1, 1);
    id.Read(reader);
    EXPECT_TRUE(reader.Failed());
    EXPECT_TRUE(id.IsNull());
}

} // namespace
} // namespace GAME
