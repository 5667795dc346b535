#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Game/Protocol/PlayerNetInfo.h"

namespace GAME {

struct Bonus;

// Every machine's view of the players in the game: their ids, in list order, and a cached
// record per player that the server refreshes. Runs on the main thread; the lock guards the
// lists against readers elsewhere.
class PlayerManagerClient
{
public:
    PlayerManagerClient();
    virtual ~PlayerManagerClient();

    PlayerManagerClient(const PlayerManagerClient&) = delete;
    PlayerManagerClient& operator=(const PlayerManagerClient&) = delete;

    // The local player. A player not listed yet is listed by id; its record comes with the
    // next full update. 0 forgets the local player and lists nothing.
    void SetMainPlayer(uint32_t playerId);
    uint32_t GetMainPlayer() const { return mainPlayer; }

    // Refreshes the heartbeat part of the cached records of every other player named.
    void HandlePlayerHeartbeatInbound(const std::vector<PlayerNetHeartbeatInfo>& beats);
    // The server's full list replaces ids and cache, in its order; the game information
    // follows.
    void HandlePlayerUpdate(const std::vector<PlayerNetBasicInfo>& players);
    // Refills the engine's player list and player count from the cache.
    void UpdateGameInfo();
    // Forgets every player created by that host (object ids carry it in their top 4 bits).
    void RemovePlayerFromGame(int host);
    // The cache's name of a player; empty when the id is not cached.
    std::u16string GetPlayerName(uint32_t playerId) const;
    // Average, lowest and highest level and the number of cached players.
    void GetPlayerInfo(PlayerInfo& info) const;
    // The mean level of the cached players in that player's party (the
    // player alone when partyless); 0 when the player is not cached.
    unsigned GetAveragePartyLevel(uint32_t playerId) const;
    // The cached player's party id (0 for none); nothing for a player not cached.
    void AddPlayerToParty(uint32_t playerId, int32_t party);
    // Per frame; the cache is refreshed by the server's messages.
    void Update(int /*milliseconds*/) {}
    // Empties both lists and forgets the local player.
    void Clear();
    // A creature's bonus reached this machine: its target character takes it,
    // unless the main player gave it.
    void HandleBonus(const Bonus& bonus);
    // Keeps the name of a banned player; the controllers refuse it.
    void BanPlayer(const std::u16string& name);
    const std::vector<std::u16string>& GetBannedPlayers() const { return bannedPlayers; }
    // Names are not unique: a player known by id is banned by id.
    void BanPlayer(uint32_t playerId);
    const std::vector<uint32_t>& GetBannedPlayerIds() const { return bannedPlayerIds; }

    const std::vector<uint32_t>& GetAllPlayersInGame() const { return playerIds; }
    const std::vector<PlayerNetBasicInfo>& GetPlayerInfoCache() const { return cache; }
    bool IsPlayerInGame(uint32_t playerId) const;
    // The first listed player of that host; 0 when none.
    uint32_t GetPlayerIdFromHostId(int host) const;

private:
    uint32_t mainPlayer = 0;
    std::vector<uint32_t> playerIds;
    std::vector<PlayerNetBasicInfo> cache;
    std::vector<std::u16string> bannedPlayers;
    std::vector<uint32_t> bannedPlayerIds;
    mutable CriticalSection lock;
};

} // namespace GAME
