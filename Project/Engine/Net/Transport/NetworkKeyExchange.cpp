/*
 * Makes a Diffie-Hellman key pair with OpenSSL and derives the shared secret from a peer's public
 * value. One constructor generates the group and the other reads it from a blob; both pass it
 * through IsAcceptedGroup and then MakeKeyPair, which alone sets keyPair. The getters write the
 * magnitudes stored there, while ComputeSharedKey rebuilds the peer's key on the same group before
 * deriving. A failed construction leaves keyPair null, which the later calls test first.
 */
#include "Engine/Net/Transport/NetworkKeyExchange.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/dh.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <memory>

#include "Engine/Core/BinaryReader.h"

namespace GAME {

namespace {

// These deleters let unique_ptr release OpenSSL objects on each early return; every type needs its
// own free function.
struct BnFree
{
    void operator()(BIGNUM* number) const { BN_free(number); }
};
struct PkeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CtxFree
{
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct BldFree
{
    void operator()(OSSL_PARAM_BLD* builder) const { OSSL_PARAM_BLD_free(builder); }
};
struct ParamFree
{
    void operator()(OSSL_PARAM* params) const { OSSL_PARAM_free(params); }
};

using Bn = std::unique_ptr<BIGNUM, BnFree>;
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Ctx = std::unique_ptr<EVP_PKEY_CTX, CtxFree>;

// Magnitudes longer than a 512-bit group needs are refused before any arithmetic.
constexpr uint32_t kMaxElementBytes = NetworkKeyExchange::kBits / 8;

// Shifting writes the count lowest byte first whatever the host's byte order. The generator 2
// becomes 01 00 00 00 02, and a 64-byte prime starts with 40 00 00 00.
void WriteElement(std::vector<unsigned char>& out, const std::vector<unsigned char>& magnitude)
{
    const uint32_t n = static_cast<uint32_t>(magnitude.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(n >> (8 * i)));
    out.insert(out.end(), magnitude.begin(), magnitude.end());
}

// The next element's magnitude, leading zeros dropped; false when it runs past the bytes.
bool ReadElement(BinaryReader& reader, std::vector<unsigned char>& magnitude)
{
    const uint32_t n = reader.ReadUInt32();
    // The count comes from the blob, so it is held to 64 and to the bytes left before resize
    // allocates for it. The limit applies to the count as sent, leading zeros included.
    if (!reader.IsValid() || n > kMaxElementBytes || !reader.CanRead(n))
        return false;
    magnitude.resize(n);
    if (n != 0 && !reader.ReadBytes(magnitude.data(), n))
        return false;
    size_t zeros = 0;
    // Dropping zeros gives each number one byte form, the one ToMagnitude also produces: 00 02
    // becomes 02. A zero number ends up empty.
    while (zeros < magnitude.size() && magnitude[zeros] == 0)
        ++zeros;
    magnitude.erase(magnitude.begin(), magnitude.begin() + static_cast<long>(zeros));
    return true;
}

// Zero has no bytes in OpenSSL's count, so it gives an empty vector.
std::vector<unsigned char> ToMagnitude(const BIGNUM* number)
{
    std::vector<unsigned char> bytes(static_cast<size_t>(BN_num_bytes(number)));
    if (!bytes.empty())
        BN_bn2bin(number, bytes.data());
    return bytes;
}

// The null last argument makes OpenSSL allocate the number, which the returned Bn then owns.
// Callers test for null, which means that the allocation failed.
Bn ToNumber(const std::vector<unsigned char>& magnitude)
{
    return Bn(BN_bin2bn(magnitude.data(), static_cast<int>(magnitude.size()), nullptr));
}

// g = 2 and p a safe prime of exactly kBits bits. A server checks the same group for every
// attempt of a client, so the last prime found safe on this thread is remembered.
bool IsAcceptedGroup(const BIGNUM* p, const BIGNUM* g)
{
    // Null covers a failed ToNumber. These cheap tests come before the primality tests, which cost
    // far more.
    if (p == nullptr || g == nullptr || !BN_is_word(g, 2) || BN_num_bits(p) != NetworkKeyExchange::kBits)
        return false;
    // Being thread_local, this needs no lock. It starts empty, which cannot equal the 64-byte
    // magnitude of a 512-bit p.
    thread_local std::vector<unsigned char> lastSafePrime;
    const std::vector<unsigned char> magnitude = ToMagnitude(p);
    if (magnitude == lastSafePrime)
        return true;
    std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> context(BN_CTX_new(), BN_CTX_free);
    // A prime p is safe when (p - 1) / 2 is prime too. For odd p a right shift by one gives
    // exactly that, as 23 gives 11; an even p fails its own prime test below.
    Bn q(BN_dup(p));
    if (context == nullptr || q == nullptr || !BN_rshift1(q.get(), q.get()))
        return false;
    // BN_check_prime returns 1 for a prime, 0 for a composite and -1 on error, so comparing with 1
    // also refuses a test that failed to run.
    if (BN_check_prime(p, context.get(), nullptr) != 1 || BN_check_prime(q.get(), context.get(), nullptr) != 1)
        return false;
    lastSafePrime = magnitude;
    return true;
}

// 2 <= value <= p - 2.
bool IsInRange(const BIGNUM* value, const BIGNUM* p)
{
    // The values 0, 1 and p - 1 are left out because their powers are just 0, 1 or p - 1, whatever
    // the private exponent. With p = 23 the range is 2 to 21.
    Bn limit(BN_dup(p));
    if (limit == nullptr || !BN_sub_word(limit.get(), 2))
        return false;
    return BN_cmp(value, BN_value_one()) > 0 && BN_cmp(value, limit.get()) <= 0;
}

// Builds an EVP key from plain numbers: the group alone when publicValue is null, which key
// generation starts from, or a peer's public key when it is given. The builder keeps pointers to
// the numbers, so they must live until OSSL_PARAM_BLD_to_param has run.
Pkey FromData(const BIGNUM* p, const BIGNUM* g, const BIGNUM* publicValue)
{
    std::unique_ptr<OSSL_PARAM_BLD, BldFree> builder(OSSL_PARAM_BLD_new());
    if (builder == nullptr || !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_FFC_P, p) ||
        !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_FFC_G, g))
        return nullptr;
    if (publicValue != nullptr && !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, publicValue))
        return nullptr;
    std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(builder.get()));
    Ctx context(EVP_PKEY_CTX_new_from_name(nullptr, "DH", nullptr));
    if (params == nullptr || context == nullptr || EVP_PKEY_fromdata_init(context.get()) <= 0)
        return nullptr;
    EVP_PKEY* key = nullptr;
    const int selection = publicValue != nullptr ? EVP_PKEY_PUBLIC_KEY : EVP_PKEY_KEY_PARAMETERS;
    if (EVP_PKEY_fromdata(context.get(), &key, selection, params.get()) <= 0)
        return nullptr;
    return Pkey(key);
}

// With number null on entry, OpenSSL allocates the result and the caller must free it, hence the
// Bn.
Bn GetNumber(const EVP_PKEY* key, const char* name)
{
    BIGNUM* number = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &number) <= 0)
        return nullptr;
    return Bn(number);
}

} // namespace

// The key holds the private exponent. The magnitudes beside it are kept in the form WriteElement
// sends, so the getters need no OpenSSL calls.
struct NetworkKeyExchange::KeyPair
{
    Pkey key;
    std::vector<unsigned char> p;
    std::vector<unsigned char> g;
    std::vector<unsigned char> publicValue;
};

NetworkKeyExchange::NetworkKeyExchange(int bits)
{
    if (bits != kBits)
        return;
    // "DH" generates safe-prime groups by default. A generated group is checked like a
    // received one; one that fails is made again.
    for (int attempt = 0; attempt < 8 && keyPair == nullptr; ++attempt)
    {
        Ctx context(EVP_PKEY_CTX_new_from_name(nullptr, "DH", nullptr));
        EVP_PKEY* parameters = nullptr;
        // A failing OpenSSL call ends construction without a key. Another of the 8 attempts is
        // used when the group is refused or MakeKeyPair fails.
        if (context == nullptr || EVP_PKEY_paramgen_init(context.get()) <= 0 ||
            EVP_PKEY_CTX_set_dh_paramgen_prime_len(context.get(), bits) <= 0 ||
            EVP_PKEY_CTX_set_dh_paramgen_generator(context.get(), 2) <= 0 ||
            EVP_PKEY_paramgen(context.get(), &parameters) <= 0)
            return;
        Pkey group(parameters);
        Bn p = GetNumber(group.get(), OSSL_PKEY_PARAM_FFC_P);
        Bn g = GetNumber(group.get(), OSSL_PKEY_PARAM_FFC_G);
        if (p != nullptr && g != nullptr && IsAcceptedGroup(p.get(), g.get()))
            MakeKeyPair(ToMagnitude(p.get()), ToMagnitude(g.get()));
    }
}

NetworkKeyExchange::NetworkKeyExchange(const unsigned char* parameters, size_t size)
{
    // BinaryReader is given a 32-bit size, so a larger one is refused here instead of being cut by
    // the cast.
    if (parameters == nullptr || size > 0xFFFFFFFFu)
        return;
    BinaryReader reader(parameters, static_cast<uint32_t>(size));
    std::vector<unsigned char> g;
    std::vector<unsigned char> p;
    // The order g then p must match GetParameters, or the two numbers would change places.
    if (!ReadElement(reader, g) || !ReadElement(reader, p))
        return;
    Bn pNumber = ToNumber(p);
    Bn gNumber = ToNumber(g);
    // The result of MakeKeyPair can be ignored, because on failure keyPair stays null and IsValid
    // reports it.
    if (IsAcceptedGroup(pNumber.get(), gNumber.get()))
        MakeKeyPair(p, g);
}

NetworkKeyExchange::~NetworkKeyExchange()
{
    delete keyPair;
}

// Expects a group that IsAcceptedGroup has passed and a null keyPair, since the old pointer would
// be overwritten without a delete. The generating loop stops once a pair exists, which keeps that
// rule. The pointer is set last, so a failure on the way leaves the object without a key.
bool NetworkKeyExchange::MakeKeyPair(const std::vector<unsigned char>& p, const std::vector<unsigned char>& g)
{
    Bn pNumber = ToNumber(p);
    Bn gNumber = ToNumber(g);
    if (pNumber == nullptr || gNumber == nullptr)
        return false;
    Pkey group = FromData(pNumber.get(), gNumber.get(), nullptr);
    if (group == nullptr)
        return false;
    Ctx context(EVP_PKEY_CTX_new_from_pkey(nullptr, group.get(), nullptr));
    EVP_PKEY* generated = nullptr;
    if (context == nullptr || EVP_PKEY_keygen_init(context.get()) <= 0 ||
        EVP_PKEY_generate(context.get(), &generated) <= 0)
        return false;
    Pkey key(generated);
    Bn publicValue = GetNumber(key.get(), OSSL_PKEY_PARAM_PUB_KEY);
    if (publicValue == nullptr)
        return false;
    auto pair = std::make_unique<KeyPair>();
    pair->key = std::move(key);
    pair->p = p;
    pair->g = g;
    pair->publicValue = ToMagnitude(publicValue.get());
    keyPair = pair.release();
    return true;
}

bool NetworkKeyExchange::GetParameters(std::vector<unsigned char>& out) const
{
    out.clear();
    if (keyPair == nullptr)
        return false;
    WriteElement(out, keyPair->g);
    WriteElement(out, keyPair->p);
    return true;
}

bool NetworkKeyExchange::GetPublicKey(std::vector<unsigned char>& out) const
{
    out.clear();
    if (keyPair == nullptr)
        return false;
    WriteElement(out, keyPair->publicValue);
    return true;
}

bool NetworkKeyExchange::ComputeSharedKey(const unsigned char* peerPublicKey, size_t size,
                                          std::vector<unsigned char>& out) const
{
    out.clear();
    if (keyPair == nullptr || peerPublicKey == nullptr || size > 0xFFFFFFFFu)
        return false;
    BinaryReader reader(peerPublicKey, static_cast<uint32_t>(size));
    std::vector<unsigned char> magnitude;
    if (!ReadElement(reader, magnitude))
        return false;
    Bn peerValue = ToNumber(magnitude);
    Bn p = ToNumber(keyPair->p);
    Bn g = ToNumber(keyPair->g);
    if (peerValue == nullptr || p == nullptr || g == nullptr || !IsInRange(peerValue.get(), p.get()))
        return false;
    // The peer's key is built on our own p and g, as OpenSSL requires both keys to share one
    // group.
    Pkey peer = FromData(p.get(), g.get(), peerValue.get());
    Ctx context(EVP_PKEY_CTX_new_from_pkey(nullptr, keyPair->key.get(), nullptr));
    if (peer == nullptr || context == nullptr || EVP_PKEY_derive_init(context.get()) <= 0 ||
        EVP_PKEY_derive_set_peer(context.get(), peer.get()) <= 0)
        return false;
    size_t length = 0;
    // With a null buffer the call just reports how much room the secret may need.
    if (EVP_PKEY_derive(context.get(), nullptr, &length) <= 0)
        return false;
    const size_t groupBytes = keyPair->p.size();
    // The buffer holds at least the size of p, and length is set again because the second call
    // reads it as capacity and writes the real size back.
    std::vector<unsigned char> secret(std::max(length, groupBytes), 0);
    length = secret.size();
    if (EVP_PKEY_derive(context.get(), secret.data(), &length) <= 0 || length > groupBytes)
        return false;
    out.assign(groupBytes, 0);
    // Zeros fill the end, not the front: a 63-byte secret gives those 63 bytes and one zero. Both
    // sides must pad alike to get equal keys.
    std::copy(secret.begin(), secret.begin() + static_cast<long>(length), out.begin());
    return true;
}

} // namespace GAME
