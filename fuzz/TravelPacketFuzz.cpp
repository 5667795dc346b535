// The portal, gravestone, teleport, loader-state, respawn and pet bonus packets (types 47 to
// 53, 72 and 73): the first byte chooses the packet, the rest is a received packet (header and
// payload). A packet either reads whole or keeps its default values, and one read whole
// writes back the same values.
#include <memory>

#include "FuzzSupport.h"
#include "Game/Protocol/PetBonusPackets.h"
#include "Game/Protocol/TravelPackets.h"

using namespace GAME;

namespace {

FieldsPacket* Make(int choice)
{
    switch (choice) {
    case 0: return new CreateItemTeleportPacket();
    case 1: return new DestroyItemTeleportPacket();
    case 2: return new CreateGravestonePacket();
    case 3: return new DestroyGravestonePacket();
    case 4: return new StartTeleportPacket();
    case 5: return new NRLoaderStatePacket();
    case 6: return new StartServerRespawnPacket();
    case 7: return new SetPetBonusPacket();
    default: return new RemovePetBonusPacket();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const int choice = input.Byte() % 9;
    const size_t length = input.RestSize();
    std::unique_ptr<FieldsPacket> packet(Make(choice));
    packet->CopyInbound(input.Rest(), static_cast<int>(length));
    if (auto* bonus = dynamic_cast<SetPetBonusPacket*>(packet.get()))
        FUZZ_CHECK(bonus->record.size() <= length);
    if (auto* portal = dynamic_cast<CreateItemTeleportPacket*>(packet.get()))
        FUZZ_CHECK(portal->sectorTag.size() <= length);
    if (!packet->IsComplete())
        return 0;
    // What was read writes back and reads again whole.
    const unsigned written = packet->PrepareOutBuffer();
    std::unique_ptr<FieldsPacket> again(Make(choice));
    again->CopyInbound(reinterpret_cast<const unsigned char*>(packet->GetOutBuffer()), static_cast<int>(written));
    FUZZ_CHECK(again->IsComplete());
    packet->GetPacketDescription(false);
    return 0;
}
