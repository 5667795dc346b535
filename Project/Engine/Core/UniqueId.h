#pragma once

#include <cstdint>

namespace GAME {

class BinaryReader;
class BinaryWriter;

// Names one thing for good (a placed entity, a portal, a region ...): four
// 32-bit words made once from a random GUID and saved with the thing. All four
// zero is the null id.
//
// Two word orders exist on disk and each format uses one of them:
// Write/Read store word 3 first; BinaryWriter::WriteUniqueId and
// BinaryReader::ReadUniqueId store word 0 first.
class UniqueId {
public:
    UniqueId() = default;
    UniqueId(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3)
        : words{word0, word1, word2, word3}
    {
    }

    // Fills the id from a new version-4 GUID: word 0 = its first 32-bit field,
    // word 1 = second 16-bit field << 16 | third 16-bit field, words 2 and 3 =
    // its last eight bytes taken big-endian, four each. False (and the id
    // cleared) when the system gives no random bytes.
    bool Generate();
    static UniqueId CreateNew();

    // Word 0 to 3; an index out of range reads 0 and writes nothing.
    uint32_t GetPart(int index) const;
    void SetPart(int index, uint32_t value);

    bool IsNull() const;
    void Clear();

    bool operator==(const UniqueId& other) const;
    bool operator!=(const UniqueId& other) const { return !(*this == other); }
    // Word 0 first, as unsigned numbers; the key order of maps of ids.
    bool operator<(const UniqueId& other) const;

    // Word 3, 2, 1, 0, each a u32 (the order of saved entity state, property
    // streams and sector data).
    void Read(BinaryReader& reader);
    void Write(BinaryWriter& writer) const;

private:
    uint32_t words[4] = {0, 0, 0, 0};
};

} // namespace GAME
