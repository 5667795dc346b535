#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Protocol/PlayerNetInfo.h"

namespace GAME {

class WorldVec3;

// The server's list of the players in the game (also a single player's
// machine's). The sharing of kill bonuses and the heartbeats it sends come
// with the protocol's player rules.
class PlayerManagerServer
{
public:
    PlayerManagerServer() = default;
    virtual ~PlayerManagerServer() = default;

    PlayerManagerServer(const PlayerManagerServer&) = delete;
    PlayerManagerServer& operator=(const PlayerManagerServer&) = delete;

    // Adds a player; a player already listed is ignored.
    void HandleNewPlayer(const PlayerNetBasicInfo& player);
    // Refreshes the heartbeat part of a listed player.
    void HandlePlayerHeartbeatInbound(const PlayerNetHeartbeatInfo& beat);
    // Forgets every player created by that host (ids carry it in their top 4 bits).
    void RemovePlayerFromGame(int host);
    void AddPlayerToParty(uint32_t player, int32_t party);
    void Update(int milliseconds);
    void Clear();
    // Shares out the bonus of a creature's death among the players.
    void HandleBonus(const Bonus& bonus, const WorldVec3& position, const uint32_t& killer);

    unsigned GetNumPlayers() const { return static_cast<unsigned>(players.size()); }
    const std::vector<PlayerNetBasicInfo>& GetPlayers() const { return players; }

private:
    std::vector<PlayerNetBasicInfo> players;
    CriticalSection lock;
};

} // namespace GAME
