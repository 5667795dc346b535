// The game message packets (types 17 to 73 and 128 to 136 that are not actions or commands):
// the first byte chooses the packet, the rest is a received packet (header and payload). A
// packet reads whole or keeps its starting values, and its lists never hold more than the
// bytes they came in could carry.
#include <memory>

#include "FuzzSupport.h"
#include "Game/Protocol/GameNetPacket.h"
#include "Game/Protocol/MarketPackets.h"
#include "Game/Protocol/SenderControl.h"
#include "Game/Protocol/SessionPackets.h"
#include "PacketFuzzSupport.h"

using namespace GAME;

namespace {

// The types with a class, in the order of the choosing byte.
constexpr int kTypes[] = {17, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 32, 33, 34, 35, 36, 37, 38, 39, 40,
                          41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60,
                          61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 128, 129, 130, 134, 135, 136};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::SetUpPacketWorld();
    Fuzz::Input input(data, size);
    const int type = kTypes[input.Byte() % (sizeof(kTypes) / sizeof(kTypes[0]))];
    const size_t length = input.RestSize();
    std::unique_ptr<NetPacket> packet(CreateGameMessagePacket(static_cast<PACKET_TYPE>(type)));
    FUZZ_CHECK(packet != nullptr);
    FUZZ_CHECK(static_cast<int>(packet->GetPacketType()) == type);
    packet->CopyInbound(input.Rest(), static_cast<int>(length));
    packet->GetPacketDescription(true);
    const auto* message = dynamic_cast<const GameNetPacket*>(packet.get());
    if (message == nullptr || !message->IsComplete())
        return 0;
    if (const auto* market = dynamic_cast<const MarketS2CUpdatePacket*>(packet.get()))
        FUZZ_CHECK(market->soldItemIndexes.size() * 4 <= length);
    if (const auto* positions = dynamic_cast<const PlayerPositionUpdatePacket*>(packet.get()))
        FUZZ_CHECK((positions->playerIds.size() * 4 + positions->positions.size() * 2) <= length);
    if (const auto* init = dynamic_cast<const WorldInitPacket*>(packet.get()))
        FUZZ_CHECK(init->petBonuses.size() * 12 <= length);
    // The server's check of a client's claim reads any packet it is given; what only the
    // server says never passes from a client.
    // (The check goes by the header as read, as the server's does.)
    const bool accepted = AcceptGameMessageFrom(*packet, 2, 0);
    const int read = static_cast<int>(packet->GetPacketType());
    if (read == 21 || read == 23 || (read >= 57 && read <= 61) || read == 71 || read == 135)
        FUZZ_CHECK(!accepted);
    // A read packet writes again.
    packet->PrepareOutBuffer();
    return 0;
}
