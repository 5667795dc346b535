#pragma once

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <cstddef>
#include <vector>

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
    explicit HmacSha1(const std::vector<unsigned char>& key)
    {
        if (key.empty())
            return;
        EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        if (mac == nullptr)
            return;
        context = EVP_MAC_CTX_new(mac);
        EVP_MAC_free(mac);
        char digestName[] = "SHA1";
        const OSSL_PARAM parameters[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
                                         OSSL_PARAM_construct_end()};
        if (context != nullptr && EVP_MAC_init(context, key.data(), key.size(), parameters) != 1)
        {
            EVP_MAC_CTX_free(context);
            context = nullptr;
        }
    }

    ~HmacSha1() { EVP_MAC_CTX_free(context); }

    HmacSha1(const HmacSha1&) = delete;
    HmacSha1& operator=(const HmacSha1&) = delete;

    bool IsValid() const { return context != nullptr; }

    // The digest of `size` bytes into `digest` (kDigestSize bytes); false when it could not be
    // made. Each call is independent of the ones before it.
    bool Digest(const unsigned char* bytes, size_t size, unsigned char* digest)
    {
        if (context == nullptr || bytes == nullptr || digest == nullptr)
            return false;
        // No key given: the context starts again from the key it was made with.
        size_t length = 0;
        return EVP_MAC_init(context, nullptr, 0, nullptr) == 1 && EVP_MAC_update(context, bytes, size) == 1 &&
               EVP_MAC_final(context, digest, &length, kDigestSize) == 1 && length == kDigestSize;
    }

private:
    EVP_MAC_CTX* context = nullptr;
};

} // namespace GAME
