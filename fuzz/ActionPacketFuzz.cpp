// The character-action packets (types 75 to 92): the first byte chooses the packet, the rest
// is a received packet (header and payload). A packet either reads whole or keeps nothing: a
// cut one has no pre-move block and rebuilds no action, and a death-handler list fits the
// bytes it came in.
#include <memory>

#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/World/CharacterAction.h"
#include "FuzzSupport.h"
#include "Game/Protocol/ActionPackets.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const auto type = static_cast<PACKET_TYPE>(75 + input.Byte() % 18);
    const size_t length = input.RestSize();
    std::unique_ptr<GameCharacterActionPacket> packet(CreateCharacterActionPacket(type));
    FUZZ_CHECK(packet != nullptr);
    packet->CopyInbound(input.Rest(), static_cast<int>(length));
    if (!packet->IsComplete()) {
        FUZZ_CHECK(!packet->hasPreMoveData);
        return 0;
    }
    if (const auto* die = dynamic_cast<const DiePacket*>(packet.get()))
        FUZZ_CHECK(die->deathHandlerIds.size() * 4 <= length);
    // Rebuilding looks nothing up that the bytes could point past.
    std::unique_ptr<CharacterAction> action(packet->RebuildAction());
    if (action != nullptr)
        FUZZ_CHECK(action->GetParentId() == packet->actor.GetId());
    return 0;
}
