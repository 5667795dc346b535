#pragma once

#include <openssl/sha.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace GAME {

// The block-level SHA-1 calls are marked deprecated since the library's 3.0, in favour of the
// allocating digest objects this class exists to avoid; they remain part of its interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// HMAC-SHA1 under one key, keyed once. Every packet of a link is signed and checked under the
// same few keys, so the hash states after the key's two pad blocks are kept and each digest
// starts from copies of them: a plain copy of two small states, where the library's keyed MAC
// objects allocate and free on every restart. One thread at a time, like the link that owns
// it.
class HmacSha1
{
public:
    static constexpr size_t kDigestSize = 20;

    // An empty key (or a failure of the library) leaves the object unusable: Digest fails.
    explicit HmacSha1(const std::vector<unsigned char>& key)
    {
        if (key.empty())
            return;
        unsigned char block[kBlockSize] = {};
        // A key longer than a block is replaced by its digest.
        if (key.size() > kBlockSize)
        {
            if (SHA1(key.data(), key.size(), block) == nullptr)
                return;
        }
        else
            std::memcpy(block, key.data(), key.size());
        valid = StartPadded(inner, block, 0x36) && StartPadded(outer, block, 0x5c);
    }

    HmacSha1(const HmacSha1&) = delete;
    HmacSha1& operator=(const HmacSha1&) = delete;

    bool IsValid() const { return valid; }

    // The digest of `size` bytes into `digest` (kDigestSize bytes); false when it could not be
    // made. Each call is independent of the ones before it. The blocks are fed to the block
    // function directly, padding included: the library's buffered update and final step copy
    // and wipe their buffers, about a tenth of a game packet's signature.
    bool Digest(const unsigned char* bytes, size_t size, unsigned char* digest) const
    {
        if (!valid || bytes == nullptr || digest == nullptr)
            return false;
        unsigned char innerDigest[kDigestSize];
        SHA_CTX state = inner;
        HashWithPadding(state, bytes, size, innerDigest);
        state = outer;
        HashWithPadding(state, innerDigest, kDigestSize, digest);
        return true;
    }

private:
    static constexpr size_t kBlockSize = 64;

    static bool StartPadded(SHA_CTX& state, const unsigned char* key, unsigned char pad)
    {
        unsigned char block[kBlockSize];
        for (size_t i = 0; i < kBlockSize; ++i)
            block[i] = static_cast<unsigned char>(key[i] ^ pad);
        return SHA1_Init(&state) == 1 && SHA1_Update(&state, block, kBlockSize) == 1;
    }

    // Hashes `size` bytes after the one block already in `state` and writes the digest.
    static void HashWithPadding(SHA_CTX& state, const unsigned char* bytes, size_t size, unsigned char* digest)
    {
        const size_t whole = size - size % kBlockSize;
        for (size_t at = 0; at < whole; at += kBlockSize)
            SHA1_Transform(&state, bytes + at);
        // The rest, the end mark and the length in bits (the key's block included), big-endian,
        // in one block or two.
        unsigned char tail[2 * kBlockSize] = {};
        const size_t rest = size - whole;
        if (rest != 0)
            std::memcpy(tail, bytes + whole, rest);
        tail[rest] = 0x80;
        const size_t tailSize = rest + 9 <= kBlockSize ? kBlockSize : 2 * kBlockSize;
        const uint64_t bits = (static_cast<uint64_t>(size) + kBlockSize) * 8;
        for (int i = 0; i < 8; ++i)
            tail[tailSize - 1 - static_cast<size_t>(i)] = static_cast<unsigned char>(bits >> (8 * i));
        for (size_t at = 0; at < tailSize; at += kBlockSize)
            SHA1_Transform(&state, tail + at);
        const unsigned words[5] = {state.h0, state.h1, state.h2, state.h3, state.h4};
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 4; ++j)
                digest[4 * i + j] = static_cast<unsigned char>(words[i] >> (24 - 8 * j));
    }

    SHA_CTX inner{};
    SHA_CTX outer{};
    bool valid = false;
};

#pragma GCC diagnostic pop

} // namespace GAME
