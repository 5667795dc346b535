#pragma once

#include <cstdint>

#include "Engine/World/ActorConfigCommand.h"
#include "Engine/Net/Packets/NetPacket.h"

namespace GAME {

// What happened to the commands, actions and packets of one test.
struct CommandRecord
{
    int executed = 0;
    int commandsDeleted = 0;
    int actionsDeleted = 0;
    int packetsMade = 0;
    int packetsDeleted = 0;
};

// A packet whose payload is one u32; it arrives with host 5 in its header so
// that a role's stamp shows.
class RecordedPacket : public NetPacket
{
public:
    RecordedPacket(PACKET_TYPE type, uint32_t value, CommandRecord& record);
    ~RecordedPacket() override;

    unsigned PrepareOutBuffer() override;

private:
    uint32_t value;
    CommandRecord& record;
};

// A configuration command that counts its runs and deletion; its packet, if
// it makes one, carries the parent id.
class RecordedCommand : public ActorConfigCommand
{
public:
    static constexpr PACKET_TYPE kPacketType = static_cast<PACKET_TYPE>(94); // AttachItemConfigCmdPacket

    RecordedCommand(uint32_t parentId, CommandRecord& record, bool network, bool withPacket);
    ~RecordedCommand() override;

    void Execute() override;
    NetPacket* GetNetPacket() override;

private:
    CommandRecord& record;
    bool packet;
};

} // namespace GAME
