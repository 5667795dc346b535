#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace GAME {

// One side of the Diffie-Hellman agreement of a connect handshake, over OpenSSL's EVP
// interfaces. Numbers travel as blob elements: a little-endian u32 byte count n, then the
// number's big-endian magnitude without leading zero bytes. The parameters blob is the element
// of g then that of p; a public key blob is the element of g^x mod p.
//
// Only the handshake's groups are accepted: g = 2 and p a 512-bit safe prime. A blob that
// runs past its bytes, a group outside that, a peer value outside [2, p - 2] or a failing
// OpenSSL call gives no key (IsValid false, the getters false).
class NetworkKeyExchange
{
public:
    static constexpr int kBits = 512;

    // Generates a fresh group of that many bits with generator 2, then a key pair.
    explicit NetworkKeyExchange(int bits);
    // A key pair on the group of a parameters blob of `size` bytes.
    NetworkKeyExchange(const unsigned char* parameters, size_t size);
    ~NetworkKeyExchange();

    NetworkKeyExchange(const NetworkKeyExchange&) = delete;
    NetworkKeyExchange& operator=(const NetworkKeyExchange&) = delete;

    bool IsValid() const { return keyPair != nullptr; }
    bool GetParameters(std::vector<unsigned char>& out) const;
    bool GetPublicKey(std::vector<unsigned char>& out) const;
    // The shared secret from the peer's public key blob: as many bytes as p (64), the secret's
    // magnitude first and zeros after it when it is shorter.
    bool ComputeSharedKey(const unsigned char* peerPublicKey, size_t size, std::vector<unsigned char>& out) const;

private:
    struct KeyPair;
    bool MakeKeyPair(const std::vector<unsigned char>& p, const std::vector<unsigned char>& g);

    KeyPair* keyPair = nullptr;
};

} // namespace GAME
