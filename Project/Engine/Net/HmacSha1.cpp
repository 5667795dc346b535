/*
 * Makes HMAC-SHA1 digests with OpenSSL from a context that the constructor keys once. A null
 * context stands for any failure of that set-up, and Digest tests for it first.
 */
#include "Engine/Net/HmacSha1.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

namespace GAME {

HmacSha1::HmacSha1(const std::vector<unsigned char>& key)
{
    if (key.empty())
        return;
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (mac == nullptr)
        return;
    context = EVP_MAC_CTX_new(mac);
    // The context holds its own reference to the algorithm, so this one can go at once, whether or
    // not a context was made.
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

HmacSha1::~HmacSha1()
{
    // Freeing null does nothing, which covers an object whose set-up failed.
    EVP_MAC_CTX_free(context);
}

bool HmacSha1::Digest(const unsigned char* bytes, size_t size, unsigned char* digest)
{
    if (context == nullptr || bytes == nullptr || digest == nullptr)
        return false;
    // No key given: the context starts again from the key it was made with.
    size_t length = 0;
    return EVP_MAC_init(context, nullptr, 0, nullptr) == 1 && EVP_MAC_update(context, bytes, size) == 1 &&
           EVP_MAC_final(context, digest, &length, kDigestSize) == 1 && length == kDigestSize;
}

} // namespace GAME
