/*
 * Creates, compares and serialises region ids; both writers and the reader walk the words in the
 * same order, so their loops must change together.
 */
#include "Engine/World/RegionId.h"

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/ChunkedBinaryWriter.h"
#include "Engine/Core/UniqueId.h"

namespace GAME {

void RegionId::CreateUnique()
{
    const UniqueId guid = UniqueId::CreateNew();
    for (int i = 0; i < 4; ++i)
        words[i] = guid.GetPart(i);
}

bool RegionId::operator==(const RegionId& other) const
{
    return words[0] == other.words[0] && words[1] == other.words[1] && words[2] == other.words[2] &&
        words[3] == other.words[3];
}

bool RegionId::operator<(const RegionId& other) const
{
    for (int i = 0; i < 4; ++i) {
        // The first differing word decides: {1, 9, 0, 0} sorts before {2, 0, 0, 0}.
        if (words[i] != other.words[i])
            return words[i] < other.words[i];
    }
    // Equal ids: neither sorts before the other, as the keys of an ordered map require.
    return false;
}

void RegionId::Write(BinaryWriter& writer) const
{
    for (uint32_t word : words)
        writer.WriteUInt32(word);
}

void RegionId::Write(ChunkedBinaryWriter& writer) const
{
    for (uint32_t word : words)
        writer.WriteUInt32(word);
}

void RegionId::Read(BinaryReader& reader)
{
    // Overwrites the words in place, so the previous id is lost even when the read fails.
    for (uint32_t& word : words)
        word = reader.ReadUInt32();
    // A truncated id must not name some other region by its leading words.
    if (!reader.IsValid())
        *this = RegionId();
}

} // namespace GAME
