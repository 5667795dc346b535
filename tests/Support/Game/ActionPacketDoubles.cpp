/*
 * Creates action packets by type and applies received ones at once, storing results in arrival
 * order; packets of other types are ignored.
 */
#include "Support/Game/ActionPacketDoubles.h"

#include "Game/Protocol/ActionPackets.h"

namespace GAME {

NetPacket* ActionPacketCreator::Create(PACKET_TYPE type)
{
    return CreateCharacterActionPacket(type);
}

void ActionReplayController::ProcessPacket(NetPacket* packet)
{
    if (auto* action = dynamic_cast<GameCharacterActionPacket*>(packet); action != nullptr)
        results.push_back(ApplyReceivedCharacterAction(*action));
}

} // namespace GAME
