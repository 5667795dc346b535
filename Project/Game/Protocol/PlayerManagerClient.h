#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Game/Rules/PlayerNetInfo.h"

namespace GAME {

struct Bonus;
class GameEngineClientServicesModule;

// Every machine's view of the players in the game: their ids, in list order,
// and a cached record per player that the server refreshes. The local player
// reports itself with a heartbeat about once a second. Runs on the main
// thread; the lock guards the lists against readers elsewhere.
class PlayerManagerClient
{
public:
    // A heartbeat goes out once more than this has passed.
    static constexpr int kHeartbeatIntervalMs = 900;

    PlayerManagerClient();
    virtual ~PlayerManagerClient();

    PlayerManagerClient(const PlayerManagerClient&) = delete;
    PlayerManagerClient& operator=(const PlayerManagerClient&) = delete;

    void SetClientServicesModule(GameEngineClientServicesModule* module) { owner = module; }
    // Heartbeat timer: refreshes the local player's record and reports it.
    void Update(int milliseconds);
    // How many heartbeats this machine has sent so far.
    int GetHeartbeatsSent() const { return heartbeatsSent; }

    // The local player. A player not listed yet is listed; with its object its
    // record is cached and, on the authority, handed to the server's list.
    void SetMainPlayer(uint32_t playerId);
    uint32_t GetMainPlayer() const { return mainPlayer; }

    // Refreshes the heartbeat part of the cached records of every other player named.
    void HandlePlayerHeartbeatInbound(const std::vector<PlayerNetHeartbeatInfo>& beats);
    // The server's full list replaces ids and cache, in its order; the game information
    // follows.
    void HandlePlayerUpdate(const std::vector<PlayerNetBasicInfo>& players);
    // Refills the engine's player list and player count from the cache.
    void UpdateGameInfo();
    // Every player of that host (ids carry it in their top 4 bits) leaves, with
    // its portals, gravestones and trade.
    void RemovePlayerFromGame(int host);
    void AddPlayerToParty(uint32_t playerId, int32_t party);
    // Empties both lists and forgets the local player.
    void Clear();

    const std::vector<uint32_t>& GetAllPlayersInGame() const { return playerIds; }
    const std::vector<PlayerNetBasicInfo>& GetPlayerInfoCache() const { return cache; }
    bool IsPlayerInGame(uint32_t playerId) const;
    bool IsPlayerInList(uint32_t playerId) const;
    // The first listed player of that host; 0 when none.
    uint32_t GetPlayerIdFromHostId(int host) const;
    // "ErrorName" for a player not cached.
    std::u16string GetPlayerName(uint32_t playerId) const;
    std::string GetPlayerClass(uint32_t playerId) const;
    // The cached level as text; empty for a player not cached.
    std::u16string GetPlayerLevel(uint32_t playerId) const;
    WorldVec3 GetPlayerLocation(uint32_t playerId) const;
    PlayerNetBasicInfo GetPlayerInfo(uint32_t playerId) const;
    // The first cached player of that name in any case; a name in double
    // quotes is taken without them. 0 when none.
    uint32_t GetPlayerWithName(const std::u16string& name) const;
    // The mean level of the cached players in that player's party, rounded
    // up; 0 when none is cached.
    unsigned GetAveragePartyLevel(uint32_t playerId) const;
    // Mean, lowest and highest level and the number of listed players present here.
    void GetPlayerInfo(PlayerInfo& info) const;
    // Disconnects the host of every listed player of exactly that name.
    void BanPlayer(const std::string& name);
    void BanPlayer(const std::u16string& name);
    // Names are not unique: a player known by id is banned by id.
    void BanPlayer(uint32_t playerId);
    const std::vector<uint32_t>& GetBannedPlayerIds() const { return bannedPlayerIds; }
    void DumpPlayersToConsole() const;
    // A share of a bonus reached this machine: its recipient takes it, unless
    // this machine's player gave it.
    void HandleBonus(const Bonus& bonus);

private:
    const PlayerNetBasicInfo* FindCached(uint32_t playerId) const;
    // Fills every cache entry of the local player anew from its object.
    void RefreshMainPlayerEntry();
    void DisconnectForBan(uint32_t playerId, const std::string& name);

    GameEngineClientServicesModule* owner = nullptr;
    uint32_t mainPlayer = 0;
    std::vector<uint32_t> playerIds;
    std::vector<PlayerNetBasicInfo> cache;
    int sinceHeartbeat = 0;
    int heartbeatsSent = 0;
    std::vector<uint32_t> bannedPlayerIds;
    mutable CriticalSection lock;
};

// Whether two texts are equal without regard to case (ASCII and Latin-1 letters).
bool EqualsIgnoringCase(const std::u16string& a, const std::u16string& b);

} // namespace GAME
