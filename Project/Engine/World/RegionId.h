#pragma once

#include <cstdint>

namespace GAME {

class BinaryReader;
class BinaryWriter;
class ChunkedBinaryWriter;

// Names a region independently of its place in the world's region list, so that
// portals, path meshes and saved references survive a reordering. Four 32-bit
// words; all four zero is the invalid id.
class RegionId {
public:
    RegionId() = default;
    RegionId(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3)
        : words{word0, word1, word2, word3}
    {
    }

    // Replaces the id with one made from a new GUID, words laid out as UniqueId
    // lays them out. Stays invalid only when the system gives no random bytes.
    void CreateUnique();

    bool IsInvalid() const { return (words[0] | words[1] | words[2] | words[3]) == 0; }
    // Word 0 to 3; any other index reads 0.
    uint32_t GetData(int index) const { return index >= 0 && index < 4 ? words[index] : 0; }

    bool operator==(const RegionId& other) const;
    bool operator!=(const RegionId& other) const { return !(*this == other); }
    // Word 0 first, each as an unsigned number: the key order of the world's id map.
    bool operator<(const RegionId& other) const;

    // Words 0, 1, 2, 3 in that order, each a little-endian u32 (16 bytes).
    void Write(BinaryWriter& writer) const;
    void Write(ChunkedBinaryWriter& writer) const;
    // An id that cannot be read whole (or from a failed reader) is the invalid id.
    void Read(BinaryReader& reader);

private:
    uint32_t words[4] = {0, 0, 0, 0};
};

} // namespace GAME
