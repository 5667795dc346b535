#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

typedef struct evp_mac_ctx_st EVP_MAC_CTX;

namespace GAME {

// HMAC-SHA1 under one key, keyed once. Every packet of a link is signed and checked under the
// same few keys: fetching the algorithm and deriving the key's pads afresh for each one cost
// more than hashing the packet, so each digest restarts from the keyed state instead. One
// thread at a time, like the link that owns it.
class HmacSha1
{
public:
    static constexpr size_t kDigestSize = 20;

    // An empty key (or a failure of the library) leaves the object unusable: Digest fails.
    explicit HmacSha1(const std::vector<unsigned char>& key);
    ~HmacSha1();

    HmacSha1(const HmacSha1&) = delete;
    HmacSha1& operator=(const HmacSha1&) = delete;

    bool IsValid() const { return context != nullptr; }
    // The digest of `size` bytes into `digest` (kDigestSize bytes); false when it could not be
    // made. Each call is independent of the ones before it.
    bool Digest(const unsigned char* bytes, size_t size, unsigned char* digest);

private:
    EVP_MAC_CTX* context = nullptr;
};

} // namespace GAME
