#include "Engine/Core/Name.h"

#include <cstring>

// MD5() is marked deprecated in OpenSSL 3; it stays the cheapest exact form of the digest.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

namespace GAME {

const Name Name::noName;

Name Name::Create(const char* text)
{
    Name name;
    if (text == nullptr)
        return name;

    // The library's one-shot digest: no context to fetch, allocate or free per name.
    unsigned char digest[MD5_DIGEST_LENGTH];
    MD5(reinterpret_cast<const unsigned char*>(text), std::strlen(text), digest);
    for (int i = 0; i < kWordCount; ++i)
    {
        const unsigned char* bytes = digest + 4 * i;
        name.words[i] = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                        (uint32_t(bytes[3]) << 24);
    }
    return name;
}

bool Name::operator==(const Name& other) const
{
    return words[0] == other.words[0] && words[1] == other.words[1] && words[2] == other.words[2] &&
           words[3] == other.words[3];
}

void Name::SetDigest(const uint32_t* digest)
{
    if (digest == nullptr)
        return;
    for (int i = 0; i < kWordCount; ++i)
        words[i] = digest[i];
}

std::vector<uint32_t> Name::GetMD5() const
{
    return std::vector<uint32_t>(words, words + kWordCount);
}

void Name::SetMD5(const std::vector<uint32_t>& digest)
{
    for (std::size_t i = 0; i < digest.size() && i < std::size_t(kWordCount); ++i)
        words[i] = digest[i];
}

} // namespace GAME
