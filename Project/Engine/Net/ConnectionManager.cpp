/*
 * Holds what the three network roles share: an outgoing queue of serialized packets, the path by
 * which received bytes become packets for the network controller, and a test of socket errors. The
 * send methods here refuse, so a role that sends overrides them. The queue is two parallel lists,
 * bytes and destinations, which must grow and empty together.
 */
#include "Engine/Net/ConnectionManager.h"

#include <memory>

#include "Engine/Framework/Engine.h"
#include "Engine/Net/NetPacket.h"
#include "Engine/Net/NetworkControllerBase.h"

namespace GAME {

ConnectionManager::~ConnectionManager() = default;

void ConnectionManager::Update(int /*milliseconds*/)
{
    // The send step: with no link to carry them, the queued packets are dropped
    // so that the queue never outgrows one frame.
    outgoing.clear();
    // Entry i here belongs to entry i of the packets; clearing one list alone would pair later
    // packets with wrong hosts.
    outgoingDestinations.clear();
}

bool ConnectionManager::Shutdown()
{
    localHostId = -1;
    outgoing.clear();
    outgoingDestinations.clear();
    return true;
}

void ConnectionManager::DumpHostTable()
{
}

void ConnectionManager::DumpStats()
{
}

NetworkEntityList* ConnectionManager::GetNetworkEntityList()
{
    return nullptr;
}

bool ConnectionManager::SendPacketToServer(NetPacket& /*packet*/)
{
    return false;
}

bool ConnectionManager::SendPacket(NetPacket& /*packet*/)
{
    return false;
}

bool ConnectionManager::SendPacketToHost(NetPacket& /*packet*/, int /*hostId*/)
{
    return false;
}

void ConnectionManager::QueuePacket(NetPacket& packet, int destination)
{
    outgoingDestinations.push_back(destination);
    packet.PrepareOutBuffer();
    const auto* bytes = reinterpret_cast<const uint8_t*>(packet.GetOutBuffer());
    const unsigned size = packet.GetOutBufferSize();
    // A null buffer gives an empty range, yet an entry is still added, so both lists keep the same
    // length.
    outgoing.emplace_back(bytes, bytes + (bytes != nullptr ? size : 0u));
}

bool ConnectionManager::DeliverReceived(const uint8_t* bytes, uint32_t size, int senderHost)
{
    // The header reader is given no size, so shorter input has to be refused before it runs.
    if (gEngine == nullptr || bytes == nullptr || size < NetPacketHeader::Size())
        return false;
    NetworkControllerBase* controller = gEngine->GetNetworkController();
    if (controller == nullptr)
        return false;
    NetPacketHeader header;
    header.Deserialize(bytes);
    std::unique_ptr<NetPacket> packet(gEngine->CreateNetPacket(header.type));
    if (packet == nullptr)
        return false;
    // Before the bytes are read: the references in them check it as they spawn.
    packet->SetSenderHostID(senderHost);
    packet->CopyInbound(bytes, static_cast<int>(size));
    packet->FinishObjectProcessing();
    controller->ProcessPacket(packet.get());
    return true;
}

bool ConnectionManager::IsSocketErrorFatal(const std::vector<int>& errors)
{
    // One fatal code outweighs the passing ones: {10035, 10054} gives true at the second entry.
    for (int code : errors)
        if (code != 10035 && code != 10036 && code != 10037 && code != 10047 && code != 10055 && code != 11002)
            return true;
    return false;
}

} // namespace GAME
