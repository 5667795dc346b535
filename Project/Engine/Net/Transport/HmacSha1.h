#pragma once

#include <openssl/sha.h>

#include <cstddef>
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
    // made. Each call is independent of the ones before it.
    bool Digest(const unsigned char* bytes, size_t size, unsigned char* digest) const
    {
        if (!valid || bytes == nullptr || digest == nullptr)
            return false;
        unsigned char innerDigest[kDigestSize];
        SHA_CTX state = inner;
        if (SHA1_Update(&state, bytes, size) != 1 || SHA1_Final(innerDigest, &state) != 1)
            return false;
        state = outer;
        return SHA1_Update(&state, innerDigest, kDigestSize) == 1 && SHA1_Final(digest, &state) == 1;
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

    SHA_CTX inner{};
    SHA_CTX outer{};
    bool valid = false;
};

#pragma GCC diagnostic pop

} // namespace GAME
