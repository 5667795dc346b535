#pragma once

#include <cstdint>
#include <string>

namespace GAME {

class IOStream;
class BinaryWriter;
class BinaryReader;
class NetPacketOutBuffer;
class NetPacketInBuffer;

// Everything that makes one item instance: the item is re-created from this
// alone on load, over the network and in markets.
struct ItemReplicaInfo
{
    uint32_t objectId = 0;
    std::string baseName;   // record of the item; decides its class
    std::string prefixName; // empty for none
    std::string suffixName; // empty for none
    std::string relicName;  // empty for none
    std::string relicBonus;
    uint32_t seed = 0; // 0 when unset
    uint32_t var1 = 0; // meaning given by the kind of item

    // Bits of the packet forms' flags byte: which fields follow.
    enum PacketFlag : uint8_t
    {
        kHasBase = 0x01,
        kHasPrefix = 0x02,
        kHasSuffix = 0x04,
        kHasRelic = 0x08,
        kHasRelicBonus = 0x10,
        kHasSeed = 0x20,
        kHasVar1 = 0x40,
    };

    // The same item: names compared as record paths (case and slash
    // direction ignored), numbers exactly; the object id is not compared.
    bool Matches(const ItemReplicaInfo& other) const;

    // The named-property block of the character file (no object id).
    void StreamProperties(IOStream* stream);
    // Level state: id, five counted names, seed, var1.
    void SaveState(BinaryWriter& writer) const;
    // False when the data runs out or a name's length does not fit; the
    // reader is then failed and the info holds whatever was read so far.
    bool RestoreState(BinaryReader& reader);

    // Packet forms: id, flags byte, then the fields whose flag is set.
    void AddToPacket(NetPacketOutBuffer& buffer) const;
    void AddToPacketNoBaseName(NetPacketOutBuffer& buffer) const;
    // False when the packet is cut short or carries a flag no writer sets.
    bool RemoveFromPacket(NetPacketInBuffer& buffer);
    // Leaves baseName as it was.
    bool RemoveFromPacketNoBaseName(NetPacketInBuffer& buffer);

    // The debugging summary of the identity, one field a line.
    std::string Dump() const;

    bool operator==(const ItemReplicaInfo&) const = default;

private:
    void AddFields(NetPacketOutBuffer& buffer, bool withBase) const;
    bool RemoveFields(NetPacketInBuffer& buffer, bool withBase);
};

// One equipment slot's item as the equipment control keeps it.
struct EquippedItemInfo
{
    ItemReplicaInfo item;
    bool itemAttached = false; // attached to the character's actor

    void StreamProperties(IOStream* stream);
    // The item's level state, then the flag as a u32 0 or 1.
    void SaveState(BinaryWriter& writer) const;
    // The attached flag read back (false as well when the read fails; see
    // `reader.Failed()`).
    bool RestoreState(BinaryReader& reader);

    bool operator==(const EquippedItemInfo&) const = default;
};

} // namespace GAME
