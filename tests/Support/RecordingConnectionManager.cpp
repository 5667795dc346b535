/*
 * Keeps the bytes of sent packets instead of passing them to a network. The three send methods go
 * through Record, which stamps, serializes and copies the packet, and Update empties the lists for
 * the next frame. Read the packets before that Update.
 */
#include "Support/RecordingConnectionManager.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Net/Connections/NetworkEntityList.h"

namespace GAME {

RecordingConnectionManager::RecordingConnectionManager(Role role) : role(role)
{
    if (role == Role::Server)
        entityList = std::make_unique<NetworkEntityList>();
}

RecordingConnectionManager::~RecordingConnectionManager() = default;

void RecordingConnectionManager::Install(Engine& engine)
{
    engine.ReplaceConnectionManagers(new RecordingConnectionManager(Role::Client),
                                     new RecordingConnectionManager(Role::Server));
}

RecordingConnectionManager* RecordingConnectionManager::Active(Engine& engine)
{
    return dynamic_cast<RecordingConnectionManager*>(engine.GetNetworkConnectionManager());
}

const std::vector<std::vector<uint8_t>>& RecordingConnectionManager::SentBy(Engine& engine)
{
    // Outlives the call, so a reference to it can be returned when there is no recording manager.
    static const std::vector<std::vector<uint8_t>> nothing;
    RecordingConnectionManager* recording = Active(engine);
    return recording != nullptr ? recording->outgoing : nothing;
}

void RecordingConnectionManager::Update(int /*milliseconds*/)
{
    // The three lists run in parallel, entry i of each describing the same packet, so they are
    // cleared and filled together.
    outgoing.clear();
    outgoingDestinations.clear();
    outgoingToServer.clear();
}

void RecordingConnectionManager::Record(NetPacket& packet, int destination, bool toServer)
{
    // The stamp comes before serializing because the bytes are copied right after; a later change
    // would not reach them. A client whose id is still -1 leaves the packet's own host id as it
    // was.
    if (role == Role::Server)
        packet.SetHostID(0);
    else if (GetLocalHostID() != -1)
        packet.SetHostID(GetLocalHostID());
    packet.PrepareOutBuffer();
    const auto* bytes = reinterpret_cast<const uint8_t*>(packet.GetOutBuffer());
    // A null buffer gives an empty entry rather than none, which keeps the lists in step.
    outgoing.emplace_back(bytes, bytes + (bytes != nullptr ? packet.GetOutBufferSize() : 0u));
    outgoingDestinations.push_back(destination);
    outgoingToServer.push_back(toServer);
}

bool RecordingConnectionManager::SendPacketToServer(NetPacket& packet)
{
    Record(packet, kEveryHost, true);
    return true;
}

bool RecordingConnectionManager::SendPacket(NetPacket& packet)
{
    Record(packet, kEveryHost);
    return true;
}

bool RecordingConnectionManager::SendPacketToHost(NetPacket& packet, int hostId)
{
    // Only a server can address one host; a client gets false and nothing is recorded.
    if (role != Role::Server)
        return false;
    Record(packet, hostId);
    return true;
}

NetworkEntityList* RecordingConnectionManager::GetNetworkEntityList()
{
    return entityList.get();
}

} // namespace GAME
