#pragma once

#include <cstdint>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"

namespace GAME {

// The one 32-bit flag some monsters write after the monster's level-state
// block: 1 set, 0 clear.
inline void WriteCreatureFlag(BinaryWriter& writer, bool flag)
{
    writer.WriteUInt32(flag ? 1u : 0u);
}

// False, leaving `flag` alone, when the block is cut short (the reader then
// tells the level state is damaged).
inline bool ReadCreatureFlag(BinaryReader& reader, bool& flag)
{
    const uint32_t value = reader.ReadUInt32();
    if (!reader.IsValid())
        return false;
    flag = value != 0;
    return true;
}

} // namespace GAME
