#pragma once

#include <array>
#include <cstdint>

namespace GAME {

class BinaryReader;
class BinaryWriter;
class NetPacketInBuffer;
class NetPacketOutBuffer;

// An NPC's level-state record after the actor's: little-endian, bools as
// 32-bit 0 or 1; the animation's type and loop flag follow only when its
// flag is set.
struct NpcLevelState
{
    bool dirty = false;
    int32_t dialogType = 4;
    int32_t greetingTimer = -1;
    bool hasAnimation = false;
    int32_t animationType = 0;
    bool animationLoop = false;

    void Write(BinaryWriter& writer) const;
    // False (and nothing kept) when the bytes end before the record does.
    bool Read(BinaryReader& reader);
    bool operator==(const NpcLevelState&) const = default;
};

// An NPC's replication message after the entity's: the 16-bit loot seed and
// the nine equipment ids (the loot level is not sent).
struct NpcReplica
{
    uint16_t lootSeed = 0;
    std::array<uint32_t, 9> lootIds{};

    void Write(NetPacketOutBuffer& buffer) const;
    // False when the message is cut.
    bool Read(NetPacketInBuffer& buffer);
    bool operator==(const NpcReplica&) const = default;
};

} // namespace GAME
