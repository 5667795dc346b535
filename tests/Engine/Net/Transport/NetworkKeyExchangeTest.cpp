/*
 * Checks a Diffie-Hellman exchange whose groups and public values travel as length-prefixed
 * numbers. Small helpers build such blobs from OpenSSL big numbers, and the tests feed them to
 * pairs of exchanges that must reach the same secret. The remaining tests hand over malformed or
 * out-of-range blobs, which must be refused with the output left empty.
 */
#include <openssl/bn.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Net/Transport/NetworkKeyExchange.h"

namespace GAME {
namespace {

// A 512-bit safe prime with generator 2, made once for these tests.
const char* const kPrimeHex = "B30C9E9C3724F691BDA1CC120F37EADF7FB35696CC422B61EC1551E33EC683F8"
                              "25B47EC139769B9F4A0DFA5B32C8DC4B87F89059008990452216FB44B46D1FB7";

using Bytes = std::vector<unsigned char>;

// Writes a four-byte count, lowest byte first, then the magnitude as given. Element({2}) is
// therefore 1, 0, 0, 0, 2, and an empty magnitude gives just four zero bytes.
Bytes Element(const Bytes& magnitude)
{
    Bytes out;
    const uint32_t n = static_cast<uint32_t>(magnitude.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(n >> (8 * i)));
    out.insert(out.end(), magnitude.begin(), magnitude.end());
    return out;
}

// BN_bn2bin writes the highest byte first and no leading zeros, so the size follows the value and
// zero gives an empty vector.
Bytes Magnitude(const BIGNUM* number)
{
    Bytes bytes(static_cast<size_t>(BN_num_bytes(number)));
    BN_bn2bin(number, bytes.data());
    return bytes;
}

Bytes FromHex(const char* hex)
{
    // BN_hex2bn allocates the number when the pointer starts out null, which leaves this function
    // to free it.
    BIGNUM* number = nullptr;
    BN_hex2bn(&number, hex);
    Bytes bytes = Magnitude(number);
    BN_free(number);
    return bytes;
}

// p + delta, as a magnitude.
Bytes PrimePlus(long delta)
{
    BIGNUM* number = nullptr;
    BN_hex2bn(&number, kPrimeHex);
    // The BIGNUM word functions take an unsigned word, so a negative delta is negated and
    // subtracted.
    if (delta >= 0)
        BN_add_word(number, static_cast<BN_ULONG>(delta));
    else
        BN_sub_word(number, static_cast<BN_ULONG>(-delta));
    Bytes bytes = Magnitude(number);
    BN_free(number);
    return bytes;
}

Bytes Concat(const Bytes& a, const Bytes& b)
{
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// Generator first, then the prime: (4 + 1) + (4 + 64) = 73 bytes.
const Bytes kGroup = Concat(Element({2}), Element(FromHex(kPrimeHex)));

TEST(NetworkKeyExchangeTest, BothEndsOfAFixedGroupAgree)
{
    ASSERT_EQ(kGroup.size(), 73u);
    NetworkKeyExchange client(kGroup.data(), kGroup.size());
    NetworkKeyExchange server(kGroup.data(), kGroup.size());
    ASSERT_TRUE(client.IsValid());
    ASSERT_TRUE(server.IsValid());
    Bytes parameters;
    ASSERT_TRUE(client.GetParameters(parameters));
    EXPECT_EQ(parameters, kGroup);

    Bytes clientPublic;
    Bytes serverPublic;
    ASSERT_TRUE(client.GetPublicKey(clientPublic));
    ASSERT_TRUE(server.GetPublicKey(serverPublic));
    // 68 is the four-byte count plus 64 bytes at most; a public value with leading zero bytes
    // comes out shorter, so equality would fail now and then.
    EXPECT_LE(clientPublic.size(), 68u);
    EXPECT_NE(clientPublic, serverPublic);

    Bytes clientSecret;
    Bytes serverSecret;
    ASSERT_TRUE(client.ComputeSharedKey(serverPublic.data(), serverPublic.size(), clientSecret));
    ASSERT_TRUE(server.ComputeSharedKey(clientPublic.data(), clientPublic.size(), serverSecret));
    // Must hold before the last check, which reads the first 16 bytes through iterators.
    ASSERT_EQ(clientSecret.size(), 64u);
    EXPECT_EQ(clientSecret, serverSecret);
    EXPECT_EQ(Bytes(clientSecret.begin(), clientSecret.begin() + 16), Bytes(serverSecret.begin(), serverSecret.begin() + 16));
}

TEST(NetworkKeyExchangeTest, AGeneratedGroupIsAFreshSafePrimeGroup)
{
    NetworkKeyExchange client(512);
    ASSERT_TRUE(client.IsValid());
    Bytes parameters;
    ASSERT_TRUE(client.GetParameters(parameters));
    ASSERT_EQ(parameters.size(), 73u);
    // The first nine bytes are fixed for any 512-bit group with generator 2: count 1, the value 2,
    // then count 64. Only the prime after them varies.
    EXPECT_EQ(Bytes(parameters.begin(), parameters.begin() + 9), Bytes({1, 0, 0, 0, 2, 64, 0, 0, 0}));
    // The second end is built from the first one's exported blob, so the export must also be
    // accepted as input.
    NetworkKeyExchange server(parameters.data(), parameters.size());
    ASSERT_TRUE(server.IsValid());
    Bytes clientPublic, serverPublic, a, b;
    client.GetPublicKey(clientPublic);
    server.GetPublicKey(serverPublic);
    ASSERT_TRUE(client.ComputeSharedKey(serverPublic.data(), serverPublic.size(), a));
    ASSERT_TRUE(server.ComputeSharedKey(clientPublic.data(), clientPublic.size(), b));
    EXPECT_EQ(a, b);
    EXPECT_FALSE(NetworkKeyExchange(256).IsValid());

    // Every attempt makes a group of its own.
    NetworkKeyExchange next(512);
    Bytes nextParameters;
    ASSERT_TRUE(next.GetParameters(nextParameters));
    EXPECT_NE(nextParameters, parameters);
}

TEST(NetworkKeyExchangeTest, APublicValueWithALeadingZeroByteIsWrittenShort)
{
    NetworkKeyExchange peer(kGroup.data(), kGroup.size());
    Bytes peerPublic;
    peer.GetPublicKey(peerPublic);
    // The prime's top byte is 0xB3, or 179, so roughly one public value in 179 falls below 2^504.
    // Keys are drawn until one does, and 4000 tries make a miss very unlikely.
    for (int attempt = 0; attempt < 4000; ++attempt)
    {
        NetworkKeyExchange candidate(kGroup.data(), kGroup.size());
        Bytes blob;
        candidate.GetPublicKey(blob);
        // A full-size blob is 4 + 64 = 68 bytes; 67 or fewer means at least one leading zero byte
        // was dropped.
        if (blob.size() > 4 + 63)
            continue;
        // One value in 256 of these is shorter still: the length follows the value.
        const uint8_t length = static_cast<uint8_t>(blob.size() - 4);
        ASSERT_GE(length, 1u);
        // The length is at most 63 here, so it fits the lowest count byte and the other three are
        // zero.
        EXPECT_EQ(Bytes(blob.begin(), blob.begin() + 4), Bytes({length, 0, 0, 0}));
        EXPECT_NE(blob[4], 0);
        Bytes mine, theirs;
        ASSERT_TRUE(candidate.ComputeSharedKey(peerPublic.data(), peerPublic.size(), mine));
        ASSERT_TRUE(peer.ComputeSharedKey(blob.data(), blob.size(), theirs));
        EXPECT_EQ(mine, theirs);
        return;
    }
    FAIL() << "no public value below 2^504 in 4000 keys";
}

TEST(NetworkKeyExchangeTest, RefusesGroupsOtherThanASafePrimeWithTwo)
{
    // The third argument, 0, asks for an ordinary prime. A random one of this size is almost
    // certainly not safe, meaning (p - 1) / 2 is not prime too.
    BIGNUM* plainPrime = BN_new();
    ASSERT_EQ(BN_generate_prime_ex(plainPrime, 512, 0, nullptr, nullptr, nullptr), 1);
    const Bytes plain = Magnitude(plainPrime);
    BN_free(plainPrime);
    Bytes shortPrime = FromHex(kPrimeHex);
    // Lowering the top byte from 0xB3 to 0x7F clears the highest bit: the value has 511 bits but
    // still fills 64 bytes, so counting bytes alone would not catch it.
    shortPrime[0] = 0x7F;

    // The count of 0xFFFFFFFF has no bytes behind it. Adding it to the offset 9 in 32 bits would
    // wrap round to 8 and seem to fit.
    const struct
    {
        const char* name;
        Bytes blob;
    } cases[] = {
        {"generator 3", Concat(Element({3}), Element(FromHex(kPrimeHex)))},
        {"p not prime", Concat(Element({2}), Element(PrimePlus(2)))},
        {"p prime but not safe", Concat(Element({2}), Element(plain))},
        {"p of 511 bits", Concat(Element({2}), Element(shortPrime))},
        {"p longer than 64 bytes", Concat(Element({2}), Element(Concat({1}, FromHex(kPrimeHex))))},
        {"p past the end", Bytes(kGroup.begin(), kGroup.end() - 1)},
        {"count past the end", Concat(Element({2}), Bytes({0xFF, 0xFF, 0xFF, 0xFF}))},
        {"only g", Element({2})},
        {"empty", {}},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        NetworkKeyExchange exchange(entry.blob.data(), entry.blob.size());
        EXPECT_FALSE(exchange.IsValid());
        // Starts non-empty so that the check below proves the failed call cleared it.
        Bytes out = {1};
        EXPECT_FALSE(exchange.GetParameters(out));
        EXPECT_TRUE(out.empty());
        // Read as a peer value, kGroup begins with a well-formed 2, which a valid exchange
        // accepts, so the refusal comes from the invalid group.
        EXPECT_FALSE(exchange.ComputeSharedKey(kGroup.data(), kGroup.size(), out));
    }
    EXPECT_FALSE(NetworkKeyExchange(nullptr, 73).IsValid());
}

TEST(NetworkKeyExchangeTest, RefusesPeerValuesOutsideTheGroup)
{
    NetworkKeyExchange exchange(kGroup.data(), kGroup.size());
    ASSERT_TRUE(exchange.IsValid());
    Bytes good;
    exchange.GetPublicKey(good);
    // Accepted peer values run from 2 to p - 2. Zero, one and p - 1 would confine the secret to 0,
    // 1 or p - 1 whatever the private key. The last two rows break the encoding instead: a count
    // larger than what follows, and a blob too short to hold a count.
    const struct
    {
        const char* name;
        Bytes blob;
    } cases[] = {
        {"zero", Element({})},
        {"one", Element({1})},
        {"p - 1", Element(PrimePlus(-1))},
        {"p", Element(PrimePlus(0))},
        {"past the end", Bytes(good.begin(), good.end() - 1)},
        {"no count", Bytes({64, 0})},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        Bytes out = {1};
        EXPECT_FALSE(exchange.ComputeSharedKey(entry.blob.data(), entry.blob.size(), out));
        EXPECT_TRUE(out.empty());
    }
    Bytes out;
    // Both ends of the accepted range: 2 takes 4 + 1 = 5 bytes and p - 2 takes 4 + 64 = 68. Each
    // temporary blob lives until its call has returned.
    EXPECT_TRUE(exchange.ComputeSharedKey(Element({2}).data(), 5, out));
    EXPECT_TRUE(exchange.ComputeSharedKey(Element(PrimePlus(-2)).data(), 68, out));
}

} // namespace
} // namespace GAME
