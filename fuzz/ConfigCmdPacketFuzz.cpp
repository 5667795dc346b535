// The configuration-command packets (types 94 to 127 and 137 to 148): the first byte chooses
// the packet, the rest is a received packet (header and payload). A packet either reads whole
// or rebuilds nothing, and its lists never hold more than the bytes they came in could carry.
#include <memory>

#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/World/ActorConfigCommand.h"
#include "FuzzSupport.h"
#include "Game/Protocol/ConfigCmdPackets.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const int choice = input.Byte() % 46;
    const auto type = static_cast<PACKET_TYPE>(choice < 34 ? 94 + choice : 137 + (choice - 34));
    const size_t length = input.RestSize();
    std::unique_ptr<ConfigCmdPacket> packet(CreateConfigCmdPacket(type));
    FUZZ_CHECK(packet != nullptr);
    packet->CopyInbound(input.Rest(), static_cast<int>(length));
    if (!packet->IsComplete())
        return 0;
    if (const auto* spawn = dynamic_cast<const SpawnObjectConfigCmdPacket*>(packet.get()))
        FUZZ_CHECK((spawn->spawnCoords.size() + spawn->spawnIds.size()) * 2 <= length);
    if (const auto* result = dynamic_cast<const SkillTargetResultConfigCmdPacket*>(packet.get()))
        FUZZ_CHECK(result->targets.Size() * 5 <= length);
    if (const auto* fixed = dynamic_cast<const FixedItemTargetConfigCmdPacket*>(packet.get()))
        FUZZ_CHECK(fixed->targets.Size() * 5 <= length);
    if (const auto* point = dynamic_cast<const StrategicMovementTargetConfigCmdPacket*>(packet.get()))
        FUZZ_CHECK(point->targets.Size() * 5 <= length);
    // Rebuilding looks nothing up that the bytes could point past.
    std::unique_ptr<ActorConfigCommand> command(packet->BuildCommand());
    if (command != nullptr)
        FUZZ_CHECK(command->GetParentId() == packet->parent.GetId());
    return 0;
}
