// A creature's saved and replicated states: the first byte picks the form,
// the rest is a monster's level-state record or its replication message (a
// packet header and payload), after 0xFF a proxy's level state, after 0xFE
// or 0xFD a monster's record with Ormenos's or a spirit host's flag, after
// 0xFC Megalesios's flags, after 0xFA an NPC's level state and after 0xFB
// its replication message; after 0xF0 to 0xF4 a door's, strategic point's or
// dynamic entrance's level state, or a portal's or dynamic entrance's
// replication words. A read that fails
// leaves nothing to apply; one that succeeds writes the same bytes again,
// and they read back alike.
#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "FuzzSupport.h"
#include "Game/Control/Spirits/CreatureFlagBlock.h"
#include "Game/Control/Bosses/Megalesios.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/FixedItemDoorBase.h"
#include "Game/Creatures/FixedItemTeleport.h"
#include "Game/Creatures/FixedItems/GridEntranceDynamic.h"
#include "Game/Creatures/MonsterRecordStates.h"
#include "Game/Creatures/Npcs/NpcRecordStates.h"
#include "Game/Creatures/Proxies/ProxyLevelState.h"
#include "Game/Creatures/StrategicMovementBase.h"

using namespace GAME;

namespace {

class CreatureStatePacket : public NetPacket
{
public:
    CreatureStatePacket() : NetPacket(static_cast<PACKET_TYPE>(5)) {}
};

std::vector<uint8_t> WrittenLevelState(const MonsterLevelState& state)
{
    BinaryWriter writer(64u);
    state.Write(writer);
    return writer.GetBytes();
}

void LevelState(const uint8_t* data, size_t size)
{
    BinaryReader reader(data, static_cast<uint32_t>(size));
    MonsterLevelState state;
    if (!state.Read(reader)) {
        FUZZ_CHECK(!reader.IsValid());
        return;
    }
    const std::vector<uint8_t> bytes = WrittenLevelState(state);
    FUZZ_CHECK(bytes.size() <= size);
    BinaryReader again(bytes.data(), static_cast<uint32_t>(bytes.size()));
    MonsterLevelState copy;
    FUZZ_CHECK(copy.Read(again) && copy == state && again.GetRemaining() == 0);
}

std::vector<uint8_t> WrittenReplica(const MonsterReplica& replica)
{
    CreatureStatePacket packet;
    NetPacketOutBuffer out(&packet);
    replica.Write(out);
    const unsigned size = out.Done();
    const auto* bytes = reinterpret_cast<const uint8_t*>(packet.GetOutBuffer());
    return std::vector<uint8_t>(bytes, bytes + size);
}

void Replica(const uint8_t* data, size_t size)
{
    NetPacketHeader header;
    NetPacketInBuffer in(&header, data, static_cast<int>(size));
    MonsterReplica replica;
    if (!replica.Read(in))
        return;
    FUZZ_CHECK(replica.lifeState <= MonsterReplica::kLifeStateBits);
    FUZZ_CHECK(replica.damage.size() <= 255);
    // Written again and read back, the bytes stay as they are.
    const std::vector<uint8_t> once = WrittenReplica(replica);
    NetPacketHeader againHeader;
    NetPacketInBuffer again(&againHeader, once.data(), static_cast<int>(once.size()));
    MonsterReplica copy;
    FUZZ_CHECK(copy.Read(again) && again.GetRemaining() == 0);
    FUZZ_CHECK(WrittenReplica(copy) == once);
}

// A fixed item's level state: read, written again, read back alike.
void FixedItemLevelStateForm(const uint8_t* data, size_t size)
{
    BinaryReader reader(data, static_cast<uint32_t>(size));
    FixedItemLevelState state;
    if (!state.Read(reader)) {
        FUZZ_CHECK(!reader.IsValid());
        return;
    }
    BinaryWriter writer(64u);
    state.Write(writer);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    FUZZ_CHECK(bytes.size() <= size);
    BinaryReader again(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FixedItemLevelState copy;
    FUZZ_CHECK(copy.Read(again) && copy == state && again.GetRemaining() == 0);
}

// A proxy's flags, then an ambush's waiting record paths: the count is
// checked against the bytes before anything is kept.
void ProxyStates(const uint8_t* data, size_t size)
{
    BinaryReader reader(data, static_cast<uint32_t>(size));
    ProxyLevelState flags;
    ProxyAmbushLevelState ambush;
    if (!flags.Read(reader) || !ambush.Read(reader))
        return;
    FUZZ_CHECK(ambush.waiting.size() * 4u <= size);
    BinaryWriter writer(64u);
    flags.Write(writer);
    ambush.Write(writer);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    BinaryReader again(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ProxyLevelState flagsCopy;
    ProxyAmbushLevelState ambushCopy;
    FUZZ_CHECK(flagsCopy.Read(again) && ambushCopy.Read(again) && again.GetRemaining() == 0);
    FUZZ_CHECK(flagsCopy == flags && ambushCopy == ambush);
}

// The part of a level state one kind adds after its base's: read, written
// again no longer than the bytes read, and read back alike.
template <typename State>
void LevelStateTail(const uint8_t* data, size_t size)
{
    BinaryReader reader(data, static_cast<uint32_t>(size));
    State state;
    if (!state.Read(reader)) {
        FUZZ_CHECK(!reader.IsValid());
        return;
    }
    BinaryWriter writer(64u);
    state.Write(writer);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    FUZZ_CHECK(bytes.size() <= size - reader.GetRemaining());
    BinaryReader again(bytes.data(), static_cast<uint32_t>(bytes.size()));
    State copy;
    FUZZ_CHECK(copy.Read(again) && copy == state && again.GetRemaining() == 0);
}

// A door's state follows the fixed item's: both read in turn, as the door does.
void DoorLevelState(const uint8_t* data, size_t size)
{
    BinaryReader reader(data, static_cast<uint32_t>(size));
    FixedItemLevelState item;
    FixedItemDoorLevelState door;
    if (!item.Read(reader) || !door.Read(reader)) {
        FUZZ_CHECK(!reader.IsValid());
        return;
    }
    BinaryWriter writer(64u);
    item.Write(writer);
    door.Write(writer);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    FUZZ_CHECK(bytes.size() <= size);
    BinaryReader again(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FixedItemLevelState itemCopy;
    FixedItemDoorLevelState doorCopy;
    FUZZ_CHECK(itemCopy.Read(again) && doorCopy.Read(again) && again.GetRemaining() == 0);
    FUZZ_CHECK(itemCopy == item && doorCopy == door);
}

template <typename Replica>
std::vector<uint8_t> WrittenWords(const Replica& replica)
{
    CreatureStatePacket packet;
    NetPacketOutBuffer out(&packet);
    replica.Write(out);
    const unsigned size = out.Done();
    const auto* bytes = reinterpret_cast<const uint8_t*>(packet.GetOutBuffer());
    return std::vector<uint8_t>(bytes, bytes + size);
}

// Replication words of one kind: a short packet is refused; a whole one is
// written again and reads back alike.
template <typename Replica>
void ReplicaWords(const uint8_t* data, size_t size)
{
    NetPacketHeader header;
    NetPacketInBuffer in(&header, data, static_cast<int>(size));
    Replica replica;
    if (!replica.Read(in)) {
        FUZZ_CHECK(!in.IsValid());
        return;
    }
    const std::vector<uint8_t> once = WrittenWords(replica);
    NetPacketHeader againHeader;
    NetPacketInBuffer again(&againHeader, once.data(), static_cast<int>(once.size()));
    Replica copy;
    FUZZ_CHECK(copy.Read(again) && again.GetRemaining() == 0 && copy == replica);
}

// A monster's level state followed by the one flag Ormenos (sickle gone)
// and a spirit host (risen) add: a block cut short fails the read.
void FlaggedMonsterState(const uint8_t* data, size_t size)
{
    BinaryReader reader(data, static_cast<uint32_t>(size));
    MonsterLevelState state;
    bool flag = false;
    if (!state.Read(reader) || !ReadCreatureFlag(reader, flag)) {
        FUZZ_CHECK(!reader.IsValid());
        return;
    }
    BinaryWriter writer(64u);
    state.Write(writer);
    WriteCreatureFlag(writer, flag);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    FUZZ_CHECK(bytes.size() <= size);
    BinaryReader again(bytes.data(), static_cast<uint32_t>(bytes.size()));
    MonsterLevelState copy;
    bool flagCopy = !flag;
    FUZZ_CHECK(copy.Read(again) && ReadCreatureFlag(again, flagCopy) && again.GetRemaining() == 0);
    FUZZ_CHECK(copy == state && flagCopy == flag);
}

// Megalesios's two flags after the monster's block: a short block fails
// the read; one that succeeds writes the same flags back.
void MegalesiosStates(const uint8_t* data, size_t size)
{
    BinaryReader reader(data, static_cast<uint32_t>(size));
    MegalesiosLevelState flags;
    if (!flags.Read(reader)) {
        FUZZ_CHECK(!reader.IsValid() && size < 8);
        return;
    }
    BinaryWriter writer(16u);
    flags.Write(writer);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    BinaryReader again(bytes.data(), static_cast<uint32_t>(bytes.size()));
    MegalesiosLevelState copy;
    FUZZ_CHECK(copy.Read(again) && copy == flags && again.GetRemaining() == 0);
}

// An NPC's level state, then its replication message: read, written again,
// read back alike.
void NpcStates(bool replica, const uint8_t* data, size_t size)
{
    if (!replica) {
        BinaryReader reader(data, static_cast<uint32_t>(size));
        NpcLevelState state;
        if (!state.Read(reader))
            return;
        BinaryWriter writer(64u);
        state.Write(writer);
        const std::vector<uint8_t> bytes = writer.GetBytes();
        FUZZ_CHECK(bytes.size() <= size);
        BinaryReader again(bytes.data(), static_cast<uint32_t>(bytes.size()));
        NpcLevelState copy;
        FUZZ_CHECK(copy.Read(again) && copy == state && again.GetRemaining() == 0);
        return;
    }
    NetPacketHeader header;
    NetPacketInBuffer in(&header, data, static_cast<int>(size));
    NpcReplica read;
    if (!read.Read(in))
        return;
    CreatureStatePacket packet;
    NetPacketOutBuffer out(&packet);
    read.Write(out);
    const unsigned written = out.Done();
    NetPacketHeader againHeader;
    NetPacketInBuffer again(&againHeader, reinterpret_cast<const uint8_t*>(packet.GetOutBuffer()),
                            static_cast<int>(written));
    NpcReplica copy;
    FUZZ_CHECK(copy.Read(again) && copy == read);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 16)
        return 0;
    switch (data[0]) {
    case 0xF0: DoorLevelState(data + 1, size - 1); return 0;
    case 0xF1: LevelStateTail<StrategicMovementLevelState>(data + 1, size - 1); return 0;
    case 0xF2: LevelStateTail<GridEntranceLevelState>(data + 1, size - 1); return 0;
    case 0xF3: ReplicaWords<FixedItemTeleportReplica>(data + 1, size - 1); return 0;
    case 0xF4: ReplicaWords<GridEntranceReplica>(data + 1, size - 1); return 0;
    case 0xFC: MegalesiosStates(data + 1, size - 1); return 0;
    case 0xFA:
    case 0xFB: NpcStates(data[0] == 0xFB, data + 1, size - 1); return 0;
    // Ormenos, a spirit host.
    case 0xFD:
    case 0xFE: FlaggedMonsterState(data + 1, size - 1); return 0;
    default: break;
    }
    if (data[0] == 0xFF) {
        ProxyStates(data + 1, size - 1);
        return 0;
    }
    if (data[0] % 4 == 2) {
        FixedItemLevelStateForm(data + 1, size - 1);
        return 0;
    }
    if (data[0] % 2 == 0)
        LevelState(data + 1, size - 1);
    else
        Replica(data + 1, size - 1);
    return 0;
}
