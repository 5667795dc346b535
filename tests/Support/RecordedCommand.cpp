/*
 * Test doubles that count into a CommandRecord held by reference, so the counts can still be read
 * after the command and its packets are deleted; the record must outlive them both.
 */
#include "Support/RecordedCommand.h"

#include "Engine/Net/Packets/NetPacketOutBuffer.h"

namespace GAME {

RecordedPacket::RecordedPacket(PACKET_TYPE type, uint32_t value_, CommandRecord& record_)
    : NetPacket(type), value(value_), record(record_)
{
    SetHostID(5);
    ++record.packetsMade;
}

RecordedPacket::~RecordedPacket()
{
    ++record.packetsDeleted;
}

unsigned RecordedPacket::PrepareOutBuffer()
{
    NetPacketOutBuffer out(this);
    out.Add(&value);
    return out.Done();
}

RecordedCommand::RecordedCommand(uint32_t parentId, CommandRecord& record_, bool network, bool withPacket)
    : ActorConfigCommand(parentId), record(record_), packet(withPacket)
{
    SetSupportsNetwork(network);
}

RecordedCommand::~RecordedCommand()
{
    ++record.commandsDeleted;
}

void RecordedCommand::Execute()
{
    ++record.executed;
}

NetPacket* RecordedCommand::GetNetPacket()
{
    // Each call allocates a new packet, so asking twice raises packetsMade by two, and
    // packetsDeleted follows only as those packets are deleted.
    return packet ? new RecordedPacket(kPacketType, GetParentId(), record) : nullptr;
}

} // namespace GAME
