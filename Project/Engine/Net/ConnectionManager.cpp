#include "Engine/Net/ConnectionManager.h"

#include "Engine/Net/NetPacket.h"

namespace GAME {

ConnectionManager::~ConnectionManager() = default;

void ConnectionManager::Update(int /*milliseconds*/)
{
    // The send step: with no link to carry them, the queued packets are dropped
    // so that the queue never outgrows one frame.
    outgoing.clear();
}

bool ConnectionManager::Shutdown()
{
    localHostId = -1;
    outgoing.clear();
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

void ConnectionManager::QueuePacket(NetPacket& packet)
{
    packet.PrepareOutBuffer();
    const auto* bytes = reinterpret_cast<const uint8_t*>(packet.GetOutBuffer());
    const unsigned size = packet.GetOutBufferSize();
    outgoing.emplace_back(bytes, bytes + (bytes != nullptr ? size : 0u));
}

} // namespace GAME
