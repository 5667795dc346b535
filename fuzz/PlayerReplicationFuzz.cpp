// A hero's replication payload as a spawn packet carries it (a packet header
// and the payload). A read that fails keeps nothing; one that succeeds
// writes the same payload again, which reads back alike.
#include <vector>

#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Packets/NetPacketInBuffer.h"
#include "Engine/Net/Packets/NetPacketOutBuffer.h"
#include "FuzzSupport.h"
#include "Game/Items/PlayerReplicaRecord.h"

using namespace GAME;

namespace {

class PlayerReplicationPacket : public NetPacket
{
public:
    PlayerReplicationPacket() : NetPacket(static_cast<PACKET_TYPE>(30)) {}
};

std::vector<uint8_t> WrittenPlayerReplica(const PlayerReplicaRecord& record)
{
    PlayerReplicationPacket packet;
    NetPacketOutBuffer out(&packet);
    record.Write(out);
    const unsigned size = out.Done();
    const auto* bytes = reinterpret_cast<const uint8_t*>(packet.GetOutBuffer());
    return std::vector<uint8_t>(bytes, bytes + size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    NetPacketHeader header;
    NetPacketInBuffer in(&header, data, static_cast<int>(size));
    PlayerReplicaRecord record;
    if (!record.Read(in, (size & 1) != 0))
        return 0;
    FUZZ_CHECK(record.inventory.size() <= size);
    FUZZ_CHECK(record.damage.size() <= size && record.fixedDamage.size() <= size);
    const std::vector<uint8_t> once = WrittenPlayerReplica(record);
    NetPacketHeader againHeader;
    NetPacketInBuffer again(&againHeader, once.data(), static_cast<int>(once.size()));
    PlayerReplicaRecord copy;
    FUZZ_CHECK(copy.Read(again, false) && again.GetRemaining() == 0);
    FUZZ_CHECK(WrittenPlayerReplica(copy) == once);
    return 0;
}
