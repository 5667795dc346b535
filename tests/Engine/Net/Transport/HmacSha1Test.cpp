/*
 * Checks a keyed HMAC-SHA1 signer against known digests while one signer is used again and again,
 * while several are used in turn, and after refused calls. The helpers turn text and hex into
 * bytes, and the one that runs the signer turns a refused call into an empty result. Inputs and
 * expected digests sit in one shared table that the tests walk in order or pick from by index.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Net/Transport/HmacSha1.h"

namespace GAME {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Reads two digits per byte, so "b617" gives 0xb6 and 0x17. The `i + 1` bound leaves out an odd
// last digit and makes an empty string give no bytes.
Bytes Hex(const std::string& hex)
{
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// An expected digest is 20 bytes long (40 hex digits), so the empty result of a refusal cannot
// compare equal to one.
Bytes Digest(HmacSha1& mac, const Bytes& message)
{
    Bytes digest(HmacSha1::kDigestSize);
    if (!mac.Digest(message.data(), message.size(), digest.data()))
        return {};
    return digest;
}

Bytes Counting(int first, int last)
{
    Bytes bytes;
    for (int value = first; value <= last; ++value)
        bytes.push_back(static_cast<unsigned char>(value));
    return bytes;
}

// The published HMAC-SHA1 test vectors (RFC 2202), short keys, a key longer than a block and
// data longer than a block among them.
struct Vector
{
    const char* name;
    Bytes key;
    Bytes message;
    const char* digest;
};

const std::vector<Vector>& Vectors()
{
    // Built on the first call and kept. The last test picks "short key" by index 1, so new entries
    // belong at the end.
    static const std::vector<Vector> vectors = {
        {"20-byte key", Bytes(20, 0x0b), Text("Hi There"), "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"short key", Text("Jefe"), Text("what do ya want for nothing?"), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {"repeated data", Bytes(20, 0xaa), Bytes(50, 0xdd), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {"25-byte key", Counting(1, 25), Bytes(50, 0xcd), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {"key over a block", Bytes(80, 0xaa), Text("Test Using Larger Than Block-Size Key - Hash Key First"),
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {"key and data over a block", Bytes(80, 0xaa),
         Text("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    return vectors;
}

TEST(HmacSha1Test, GivesThePublishedDigestsOnEveryReuse)
{
    const Bytes other = Text("another message of another length, between the others");
    for (const Vector& vector : Vectors())
    {
        SCOPED_TRACE(vector.name);
        HmacSha1 mac(vector.key);
        ASSERT_TRUE(mac.IsValid());
        // There is no listed digest for this message, so the signer's first answer serves as the
        // reference for the later ones.
        const Bytes otherDigest = Digest(mac, other);
        // Nothing of one digest carries into the next, whatever came before.
        for (int use = 0; use < 3; ++use)
        {
            EXPECT_EQ(Digest(mac, vector.message), Hex(vector.digest)) << "use " << use;
            EXPECT_EQ(Digest(mac, other), otherDigest) << "use " << use;
        }
    }
}

TEST(HmacSha1Test, SignersOfDifferentKeysStayApart)
{
    // Interleaved uses of several keyed signers, as a link checks a packet under each of its keys.
    std::vector<std::unique_ptr<HmacSha1>> macs;
    // Keeps the table's order, so macs[i] belongs to vector i below.
    for (const Vector& vector : Vectors())
        macs.push_back(std::make_unique<HmacSha1>(vector.key));
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < macs.size(); ++i)
            EXPECT_EQ(Digest(*macs[i], Vectors()[i].message), Hex(Vectors()[i].digest)) << Vectors()[i].name;
}

TEST(HmacSha1Test, AnEmptyKeyOrNoBytesGiveNoDigest)
{
    HmacSha1 empty(Bytes{});
    EXPECT_FALSE(empty.IsValid());
    EXPECT_TRUE(Digest(empty, Text("Hi There")).empty());

    HmacSha1 mac(Text("Jefe"));
    unsigned char digest[HmacSha1::kDigestSize];
    // Each of the two calls breaks one thing: null data with a length of 4, then a null output
    // buffer.
    EXPECT_FALSE(mac.Digest(nullptr, 4, digest));
    EXPECT_FALSE(mac.Digest(Text("x").data(), 1, nullptr));
    // A failed call leaves the signer as it was.
    EXPECT_EQ(Digest(mac, Text("what do ya want for nothing?")), Hex(Vectors()[1].digest));
}

} // namespace
} // namespace GAME
