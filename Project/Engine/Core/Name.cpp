#include "Engine/Core/Name.h"

#include <cstring>

#include <openssl/evp.h>

namespace GAME {

const Name Name::noName;

namespace {

// The digest and a context to run it in, made once per thread: fetching the
// digest and allocating a context cost more than digesting a short name.
class Md5Context
{
public:
    Md5Context() : digest(EVP_MD_fetch(nullptr, "MD5", nullptr)), context(EVP_MD_CTX_new()) {}
    ~Md5Context()
    {
        EVP_MD_CTX_free(context);
        EVP_MD_free(digest);
    }
    Md5Context(const Md5Context&) = delete;
    Md5Context& operator=(const Md5Context&) = delete;

    // False when the library refuses (no MD5 available, say).
    bool Digest(const char* text, std::size_t length, unsigned char* out, unsigned int& outLength)
    {
        return digest != nullptr && context != nullptr && EVP_DigestInit_ex2(context, digest, nullptr) == 1 &&
               EVP_DigestUpdate(context, text, length) == 1 && EVP_DigestFinal_ex(context, out, &outLength) == 1;
    }

private:
    EVP_MD* digest;
    EVP_MD_CTX* context;
};

} // namespace

Name Name::Create(const char* text)
{
    Name name;
    if (text == nullptr)
        return name;

    thread_local Md5Context md5;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (!md5.Digest(text, std::strlen(text), digest, digestLength) || digestLength != sizeof(name.words))
        return Name();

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
