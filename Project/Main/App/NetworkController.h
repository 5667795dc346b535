#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Net/Connections/NetworkControllerBase.h"

namespace GAME {

// A whole game message of that class; null for a cut one or another class.
template <class T>
T* WholeMessage(NetPacket& packet)
{
    auto* typed = dynamic_cast<T*>(&packet);
    return typed != nullptr && typed->IsComplete() ? typed : nullptr;
}

class ChatPacket;
class ConnectionManager;
class GameEngineNetworkInterface;

// The program's base of its three network controllers: what a role does not do itself.
// A departed host's own entities leave the world with it; chat goes out as a chat packet;
// everything else does nothing. Runs on the main thread.
class NetworkController : public NetworkControllerBase
{
public:
    // Longest chat text and sender name sent; longer ones are cut.
    static constexpr size_t kMaxChatLength = 255;
    static constexpr size_t kMaxChatNameLength = 39;

    NetworkController();
    ~NetworkController() override;

    NetworkController(const NetworkController&) = delete;
    NetworkController& operator=(const NetworkController&) = delete;

    void ProcessPacket(NetPacket* packet) override;
    // Removes from the world and destroys the entities that host created and owned (the top
    // 4 bits of an object id name its host), forgets the host and drops its players.
    void RemoveHost(int host) override;
    void Update() override;
    // Sends the text, with the session player's name, through the current connection manager.
    void SendChat(const std::u16string& message) override;
    void SendJoinInfo(int host) override;
    void AddEntityToClient(int host, Entity* entity) override;
    void RemoveEntitiesFromClient(int host, const std::vector<Entity*>& entities) override;
    // An accepted entity is handed to the network entity list.
    void OnEntityAdded(Entity* entity, bool accepted) override;
    void OnReplicationFailed(unsigned objectId) override;
    unsigned GetFrustumUpdateCount() override;
    void SendClientReady() override;
    void ResetJoinState() override;
    bool IsJoinComplete() override;
    void AckEntity(unsigned objectId) override;

protected:
    // What both roles read and apply the same way.
    static ConnectionManager* Connection();
    static GameEngineNetworkInterface* Inbound();
    // The local player's object id; 0 without the game rules or a player.
    static uint32_t LocalPlayerId();
    static int LocalHostId();
    // The host whose player the id is: its top four bits.
    static int HostOf(uint32_t objectId) { return static_cast<int>(objectId >> 28); }
    // Whether a player id claimed inside a client's packet is one of the sending host's own
    // players. The sender is the host the host table gave the packet's link, never a header's
    // or a field's claim; the server's own players (host 0) are no client's.
    static bool SenderOwnsPlayer(int sender, uint32_t player)
    {
        return sender > 0 && player != 0 && HostOf(player) == sender;
    }
    // Applies a trade step addressed to the local player; false, changing nothing, for a step
    // between other players.
    static bool ApplyTrade(NetPacket& packet);
    // Applies the messages both roles hand the inbound interface unchanged (world objects,
    // market answers, quest locks, balance, pet bonuses, parties, gold, bonuses to clients);
    // false for any other type.
    static bool ApplyShared(NetPacket& packet);
    // Shows a chat addressed to the local player.
    static void ShowChat(const ChatPacket& chat);
};

} // namespace GAME
