#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace GAME {

// A text key held as the MD5 digest of its bytes, so that keys compare in four
// word comparisons and hash by one word. The text itself is not kept.
class Name
{
public:
    static constexpr int kWordCount = 4;

    // All words zero: "no name". This is not the digest of the empty text.
    static const Name noName;

    constexpr Name() : words{0, 0, 0, 0} {}

    // Digest of the bytes before the terminating zero; case and separators
    // count. A null text gives noName.
    static Name Create(const char* text);

    bool operator==(const Name& other) const;
    bool operator!=(const Name& other) const { return !(*this == other); }

    // Ordering and hashing look at word 0 only: names that share it are the
    // same key for ordered and hashed containers, though not equal.
    bool operator<(const Name& other) const { return words[0] < other.words[0]; }
    uint32_t Hash() const { return words[0]; }
    // Implicit, so that a name serves wherever a 32-bit key is taken.
    operator unsigned int() const { return words[0]; }

    const uint32_t* GetDigest() const { return words; }
    void SetDigest(const uint32_t* digest);

    std::vector<uint32_t> GetMD5() const;
    // Copies at most the first four words; words past a shorter vector keep
    // their values.
    void SetMD5(const std::vector<uint32_t>& digest);

private:
    // Word i is digest bytes 4i .. 4i+3 read little-endian.
    uint32_t words[kWordCount];
};

} // namespace GAME

template <>
struct std::hash<GAME::Name>
{
    std::size_t operator()(const GAME::Name& name) const noexcept { return name.Hash(); }
};
