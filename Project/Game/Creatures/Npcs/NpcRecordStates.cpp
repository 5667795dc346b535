/*
 * Turns an NPC's level state and its replication message into bytes and back. Write and Read of
 * each type must handle the fields in the same order, as nothing in the data names them. Both
 * readers fill a local object and copy it over only on success, so a cut record leaves the target
 * unchanged.
 */
#include "Game/Creatures/Npcs/NpcRecordStates.h"

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"

namespace GAME {

void NpcLevelState::Write(BinaryWriter& writer) const
{
    writer.WriteBool(dirty);
    writer.WriteInt32(dialogType);
    writer.WriteInt32(greetingTimer);
    writer.WriteBool(hasAnimation);
    if (hasAnimation) {
        writer.WriteInt32(animationType);
        writer.WriteBool(animationLoop);
    }
}

bool NpcLevelState::Read(BinaryReader& reader)
{
    // Four fields of 4 bytes each are always present; the animation pair adds 8, making 24 in all.
    if (!reader.CanRead(16))
        return false;
    NpcLevelState read;
    read.dirty = reader.ReadUInt32() != 0;
    read.dialogType = reader.ReadInt32();
    read.greetingTimer = reader.ReadInt32();
    read.hasAnimation = reader.ReadUInt32() != 0;
    if (read.hasAnimation) {
        if (!reader.CanRead(8))
            return false;
        read.animationType = reader.ReadInt32();
        read.animationLoop = reader.ReadUInt32() != 0;
    }
    *this = read;
    return true;
}

void NpcReplica::Write(NetPacketOutBuffer& buffer) const
{
    const unsigned seed = lootSeed;
    buffer.Add16Bit(&seed);
    for (const uint32_t id : lootIds) {
        const unsigned value = id;
        buffer.Add(&value);
    }
}

bool NpcReplica::Read(NetPacketInBuffer& buffer)
{
    unsigned seed = 0;
    buffer.Remove16Bit(&seed);
    NpcReplica read;
    read.lootSeed = static_cast<uint16_t>(seed);
    for (uint32_t& id : read.lootIds) {
        unsigned value = 0;
        buffer.Remove(&value);
        id = value;
    }
    // One check after the last removal covers the seed and all the ids.
    if (!buffer.IsValid())
        return false;
    *this = read;
    return true;
}

} // namespace GAME
