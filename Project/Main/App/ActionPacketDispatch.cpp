/*
 * Sorts packets by type number and turns them into actions or commands. The Build functions only
 * make the object and leave it to the caller, while the Handle functions pass the packet on to the
 * receivers that apply it. Each checks the packet's real class first, so a packet of another kind
 * gives null or Unreadable.
 */
#include "Main/App/ActionPacketDispatch.h"

#include "Engine/Net/Packets/NetPacket.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Protocol/ActionPackets.h"
#include "Game/Protocol/ConfigCmdPackets.h"
#include "Engine/World/ActorConfigCommand.h"

namespace GAME {

bool IsActionPacketType(PACKET_TYPE type)
{
    const int id = static_cast<int>(type);
    return id >= 75 && id <= 92;
}

bool IsConfigCommandPacketType(PACKET_TYPE type)
{
    const int id = static_cast<int>(type);
    // The ids 128 to 136 between the two ranges are refused: 130 gives false, 137 true.
    return (id >= 94 && id <= 127) || (id >= 137 && id <= 148);
}

CharacterAction* BuildCharacterAction(const NetPacket& packet, const WorldVec3*& fallbackPosition)
{
    // Reset first, so that no early return leaves the caller with a pointer into an earlier
    // packet.
    fallbackPosition = nullptr;
    const auto* actionPacket = dynamic_cast<const GameCharacterActionPacket*>(&packet);
    if (actionPacket == nullptr || !actionPacket->IsComplete())
        return nullptr;
    CharacterAction* action = actionPacket->RebuildAction();
    if (action != nullptr)
        fallbackPosition = actionPacket->GetActorPosition();
    return action;
}

ActorConfigCommand* BuildConfigCommand(const NetPacket& packet)
{
    const auto* commandPacket = dynamic_cast<const ConfigCmdPacket*>(&packet);
    if (commandPacket == nullptr || !commandPacket->IsComplete())
        return nullptr;
    return commandPacket->BuildCommand();
}

ReceivedActionResult HandleActionPacket(const NetPacket& packet)
{
    const auto* actionPacket = dynamic_cast<const GameCharacterActionPacket*>(&packet);
    if (actionPacket == nullptr)
        return ReceivedActionResult::Unreadable;
    return ApplyReceivedCharacterAction(*actionPacket);
}

ReceivedCommandResult HandleConfigCommandPacket(NetPacket& packet)
{
    auto* commandPacket = dynamic_cast<ConfigCmdPacket*>(&packet);
    if (commandPacket == nullptr)
        return ReceivedCommandResult::Unreadable;
    return ApplyReceivedConfigCommand(*commandPacket);
}

} // namespace GAME
