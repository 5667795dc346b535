/*
 * Turns packet types into configuration-command packets and applies received ones, keeping each
 * result.
 */
#include "Support/Game/ConfigCmdDoubles.h"

#include "Game/Protocol/ConfigCmdPackets.h"

namespace GAME {

NetPacket* ConfigCmdPacketCreator::Create(PACKET_TYPE type)
{
    return CreateConfigCmdPacket(type);
}

void ConfigCmdReplayController::ProcessPacket(NetPacket* packet)
{
    // Packets of another kind fail the cast and leave no result.
    if (auto* command = dynamic_cast<ConfigCmdPacket*>(packet); command != nullptr)
        results.push_back(ApplyReceivedConfigCommand(*command));
}

} // namespace GAME
