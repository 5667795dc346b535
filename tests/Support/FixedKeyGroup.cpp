/*
 * Turns a fixed hexadecimal prime into a key-exchange parameters blob and makes key pairs from it.
 * The blob is assembled on first use and shared by later calls.
 */
#include "Support/FixedKeyGroup.h"

#include <openssl/bn.h>

#include <cstdint>

#include "Engine/Net/Transport/NetworkKeyExchange.h"

namespace GAME {

namespace {

const char* const kPrimeHex = "B30C9E9C3724F691BDA1CC120F37EADF7FB35696CC422B61EC1551E33EC683F8"
                              "25B47EC139769B9F4A0DFA5B32C8DC4B87F89059008990452216FB44B46D1FB7";

void AppendElement(std::vector<unsigned char>& out, const std::vector<unsigned char>& magnitude)
{
    // The length goes out low byte first: the 64-byte prime gives 40 00 00 00.
    const uint32_t n = static_cast<uint32_t>(magnitude.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(n >> (8 * i)));
    out.insert(out.end(), magnitude.begin(), magnitude.end());
}

std::vector<unsigned char> MakeGroup()
{
    BIGNUM* prime = nullptr;
    // Given a null pointer, BN_hex2bn allocates the number, hence the BN_free below.
    BN_hex2bn(&prime, kPrimeHex);
    std::vector<unsigned char> magnitude(static_cast<size_t>(BN_num_bytes(prime)));
    BN_bn2bin(prime, magnitude.data());
    BN_free(prime);
    std::vector<unsigned char> group;
    // The generator comes first, then the prime.
    AppendElement(group, {2});
    AppendElement(group, magnitude);
    return group;
}

} // namespace

const std::vector<unsigned char>& FixedKeyGroup()
{
    // Initialised once, so the returned reference stays valid between calls.
    static const std::vector<unsigned char> group = MakeGroup();
    return group;
}

std::unique_ptr<NetworkKeyExchange> MakeFixedGroupKeyExchange()
{
    const std::vector<unsigned char>& group = FixedKeyGroup();
    return std::make_unique<NetworkKeyExchange>(group.data(), group.size());
}

} // namespace GAME
