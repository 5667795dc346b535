// Key-exchange blobs: the first byte says whether the rest is a group's parameters blob or a
// peer's public key blob for a fixed 512-bit group. Nothing is read past the blob; a group is
// taken only with generator 2 and a 512-bit prime, and a shared key is either refused (empty)
// or as long as the prime.
#include <cstring>
#include <vector>

#include "Engine/Net/Transport/NetworkKeyExchange.h"
#include "FuzzSupport.h"

using namespace GAME;

namespace {

// g = 2 and a 512-bit safe prime, as blob elements.
const std::vector<unsigned char>& FixedGroup()
{
    static const std::vector<unsigned char> group = [] {
        const unsigned char prime[64] = {
            0xB3, 0x0C, 0x9E, 0x9C, 0x37, 0x24, 0xF6, 0x91, 0xBD, 0xA1, 0xCC, 0x12, 0x0F, 0x37, 0xEA, 0xDF,
            0x7F, 0xB3, 0x56, 0x96, 0xCC, 0x42, 0x2B, 0x61, 0xEC, 0x15, 0x51, 0xE3, 0x3E, 0xC6, 0x83, 0xF8,
            0x25, 0xB4, 0x7E, 0xC1, 0x39, 0x76, 0x9B, 0x9F, 0x4A, 0x0D, 0xFA, 0x5B, 0x32, 0xC8, 0xDC, 0x4B,
            0x87, 0xF8, 0x90, 0x59, 0x00, 0x89, 0x90, 0x45, 0x22, 0x16, 0xFB, 0x44, 0xB4, 0x6D, 0x1F, 0xB7};
        std::vector<unsigned char> blob = {1, 0, 0, 0, 2, 64, 0, 0, 0};
        blob.insert(blob.end(), prime, prime + 64);
        return blob;
    }();
    return group;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const bool parameters = (input.Byte() & 1) != 0;
    // A copy of just the blob, so that any read past it is caught.
    const std::vector<unsigned char> blob(input.Rest(), input.Rest() + input.RestSize());
    std::vector<unsigned char> out;
    if (parameters)
    {
        NetworkKeyExchange exchange(blob.data(), blob.size());
        if (exchange.IsValid())
        {
            FUZZ_CHECK(exchange.GetParameters(out));
            FUZZ_CHECK(out.size() == 73);
            FUZZ_CHECK(exchange.GetPublicKey(out));
            FUZZ_CHECK(out.size() >= 5 && out.size() <= 68);
        }
        else
            FUZZ_CHECK(!exchange.GetParameters(out) && out.empty());
        return 0;
    }
    static NetworkKeyExchange fixed(FixedGroup().data(), FixedGroup().size());
    FUZZ_CHECK(fixed.IsValid());
    if (fixed.ComputeSharedKey(blob.data(), blob.size(), out))
        FUZZ_CHECK(out.size() == 64);
    else
        FUZZ_CHECK(out.empty());
    return 0;
}
