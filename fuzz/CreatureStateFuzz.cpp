// A creature's saved and replicated states: the first byte picks the form,
// the rest is a monster's level-state record or its replication message (a
// packet header and payload), or after 0xFF a proxy's level state, after
// 0xFE an NPC's level state and after 0xFD an NPC's replication message. A read
// that fails leaves nothing to apply; one that succeeds writes the same
// bytes again, and they read back alike.
#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "FuzzSupport.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/MonsterRecordStates.h"
#include "Game/Creatures/Npcs/NpcRecordStates.h"
#include "Game/Creatures/Proxies/ProxyLevelState.h"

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
    if (data[0] == 0xFF) {
        ProxyStates(data + 1, size - 1);
        return 0;
    }
    if (data[0] == 0xFE || data[0] == 0xFD) {
        NpcStates(data[0] == 0xFD, data + 1, size - 1);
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
