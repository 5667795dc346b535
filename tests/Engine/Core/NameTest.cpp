/*
 * Pins down how text becomes a four-word MD5 key and how such keys compare. Two helpers move raw
 * words out of and into a name, so the tests can check known digests or build names that differ in
 * chosen words. Ordering and hashing look at word 0 alone while equality takes all four, which
 * makes ordered and hashed containers treat the same pair differently.
 */
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Name.h"

namespace GAME {
namespace {

std::array<uint32_t, 4> Words(const Name& name)
{
    const uint32_t* digest = name.GetDigest();
    return {digest[0], digest[1], digest[2], digest[3]};
}

// Bypasses the digest, so two names can be made to share word 0 at will.
Name FromWords(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3)
{
    const uint32_t words[4] = {w0, w1, w2, w3};
    Name name;
    name.SetDigest(words);
    return name;
}

// RFC 1321 digests; each word is four digest bytes read little-endian.
TEST(NameTest, CreateDigestsTheTextBytesInLittleEndianWords)
{
    struct Case
    {
        const char* text;
        std::array<uint32_t, 4> words;
    };
    // The first digest bytes d4 1d 8c d9 become the word 0xd98c1dd4.
    const Case cases[] = {
        // d41d8cd98f00b204e9800998ecf8427e
        {"", {0xd98c1dd4u, 0x04b2008fu, 0x980980e9u, 0x7e42f8ecu}},
        // 900150983cd24fb0d6963f7d28e17f72
        {"abc", {0x98500190u, 0xb04fd23cu, 0x7d3f96d6u, 0x727fe128u}},
        // 9e107d9d372bb6826bd81d3542a419d6
        {"The quick brown fox jumps over the lazy dog", {0x9d7d109eu, 0x82b62b37u, 0x351dd86bu, 0xd619a442u}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const Name name = Name::Create(c.text);
        EXPECT_EQ(Words(name), c.words);
        EXPECT_EQ(name.Hash(), c.words[0]);
        // A name stands for its first word wherever an unsigned key is taken.
        const unsigned int key = name;
        EXPECT_EQ(key, c.words[0]);
    }
}

TEST(NameTest, NoNameIsAllZeroAndNotTheDigestOfEmptyText)
{
    EXPECT_EQ(Words(Name::noName), (std::array<uint32_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(Name(), Name::noName);
    // Empty text has a digest of its own, while null text has nothing to digest and gives noName.
    EXPECT_NE(Name::Create(""), Name::noName);
    EXPECT_EQ(Name::Create(nullptr), Name::noName);
}

TEST(NameTest, TextIsDigestedByteForByte)
{
    EXPECT_NE(Name::Create("Head"), Name::Create("head"));
    EXPECT_NE(Name::Create("a/b"), Name::Create("a\\b"));
    EXPECT_EQ(Name::Create("Head"), Name::Create(std::string("Head").c_str()));
}

TEST(NameTest, NamesSharingWordZeroAreOneKeyButNotEqual)
{
    const Name a = FromWords(7, 1, 2, 3);
    const Name b = FromWords(7, 1, 2, 4);

    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_EQ(std::hash<Name>()(a), std::hash<Name>()(b));

    // std::set treats two keys as the same when neither is less than the other, so b is dropped as
    // a duplicate of a.
    std::set<Name> ordered{a, b};
    EXPECT_EQ(ordered.size(), 1u);
    // The unordered set compares with == after the hashes match, so both names stay.
    std::unordered_set<Name> hashed{a, b};
    EXPECT_EQ(hashed.size(), 2u);
}

TEST(NameTest, OrderingComparesWordZeroAsUnsigned)
{
    // Read as signed, 0x80000000 would be the smaller value. The remaining words point the other
    // way, so letting them decide would fail as well.
    const Name small = FromWords(1, 0xffffffffu, 0xffffffffu, 0xffffffffu);
    const Name large = FromWords(0x80000000u, 0, 0, 0);
    EXPECT_TRUE(small < large);
    EXPECT_FALSE(large < small);
}

TEST(NameTest, SetMD5CopiesAtMostFourLeadingWords)
{
    struct Case
    {
        std::vector<uint32_t> input;
        std::array<uint32_t, 4> expected;
    };
    // Words that the input does not supply keep their old value: {1, 2} over {10, 20, 30, 40}
    // leaves 30 and 40.
    const Case cases[] = {
        {{}, {10, 20, 30, 40}},
        {{1, 2}, {1, 2, 30, 40}},
        {{1, 2, 3, 4}, {1, 2, 3, 4}},
        {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.input.size());
        Name name = FromWords(10, 20, 30, 40);
        name.SetMD5(c.input);
        EXPECT_EQ(Words(name), c.expected);
    }
}

TEST(NameTest, GetMD5RoundTripsThroughSetMD5)
{
    const Name original = Name::Create("ambientLightStyle");
    const std::vector<uint32_t> words = original.GetMD5();
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0], original.Hash());

    Name copy;
    copy.SetMD5(words);
    EXPECT_EQ(copy, original);
}

} // namespace
} // namespace GAME
