#include "Game/Protocol/PlayerManagerClient.h"

#include <algorithm>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Characters/Character.h"

namespace GAME {

namespace {

int HostOf(uint32_t objectId)
{
    return static_cast<int>(objectId >> 28);
}

} // namespace

PlayerManagerClient::PlayerManagerClient() = default;

PlayerManagerClient::~PlayerManagerClient() = default;

void PlayerManagerClient::SetMainPlayer(uint32_t playerId)
{
    CriticalSectionLock guard(lock);
    mainPlayer = playerId;
    if (playerId == 0)
        return;
    const bool cached = std::any_of(cache.begin(), cache.end(),
                                    [playerId](const PlayerNetBasicInfo& info) { return info.heartbeat.playerId == playerId; });
    if (cached || IsPlayerInGame(playerId))
        return;
    playerIds.push_back(playerId);
}

void PlayerManagerClient::HandlePlayerHeartbeatInbound(const std::vector<PlayerNetHeartbeatInfo>& beats)
{
    for (const PlayerNetHeartbeatInfo& beat : beats) {
        // The local player's own record is ours to fill, not the server's echo.
        if (beat.playerId == mainPlayer)
            continue;
        for (PlayerNetBasicInfo& info : cache)
            if (info.heartbeat.playerId == beat.playerId)
                info = beat;
    }
}

void PlayerManagerClient::HandlePlayerUpdate(const std::vector<PlayerNetBasicInfo>& players)
{
    {
        CriticalSectionLock guard(lock);
        playerIds.clear();
        for (const PlayerNetBasicInfo& info : players)
            playerIds.push_back(info.heartbeat.playerId);
        cache = players;
    }
    UpdateGameInfo();
}

void PlayerManagerClient::UpdateGameInfo()
{
    if (gEngine == nullptr)
        return;
    GameInfo& info = gEngine->GetGameInfo();
    info.ClearPlayerList();
    for (const PlayerNetBasicInfo& player : cache)
        info.AddPlayer(player.name, player.texture, player.attachedItems, player.heartbeat.level,
                       player.heartbeat.classTag, player.isMale, player.flagIndex, player.heartbeat.cinematicTag);
    info.SetNumOfPlayers(static_cast<unsigned>(cache.size()));
}

void PlayerManagerClient::RemovePlayerFromGame(int host)
{
    CriticalSectionLock guard(lock);
    std::erase_if(playerIds, [host](uint32_t id) { return HostOf(id) == host; });
    std::erase_if(cache, [host](const PlayerNetBasicInfo& info) { return HostOf(info.heartbeat.playerId) == host; });
}

void PlayerManagerClient::AddPlayerToParty(uint32_t playerId, int32_t party)
{
    CriticalSectionLock guard(lock);
    for (PlayerNetBasicInfo& info : cache)
        if (info.heartbeat.playerId == playerId)
            info.heartbeat.partyId = party;
}

void PlayerManagerClient::Clear()
{
    CriticalSectionLock guard(lock);
    playerIds.clear();
    cache.clear();
    mainPlayer = 0;
}

std::u16string PlayerManagerClient::GetPlayerName(uint32_t playerId) const
{
    CriticalSectionLock guard(lock);
    for (const PlayerNetBasicInfo& info : cache)
        if (info.heartbeat.playerId == playerId)
            return info.name;
    return std::u16string();
}

void PlayerManagerClient::GetPlayerInfo(PlayerInfo& info) const
{
    CriticalSectionLock guard(lock);
    info = PlayerInfo();
    if (cache.empty())
        return;
    uint64_t sum = 0;
    unsigned lowest = ~0u;
    unsigned highest = 0;
    for (const PlayerNetBasicInfo& player : cache) {
        const unsigned level = player.heartbeat.level > 0 ? static_cast<unsigned>(player.heartbeat.level) : 0u;
        sum += level;
        lowest = std::min(lowest, level);
        highest = std::max(highest, level);
    }
    info.averagePlayerLevel = static_cast<unsigned>(sum / cache.size());
    info.minPlayerLevel = lowest;
    info.maxPlayerLevel = highest;
    info.numberOfPlayers = static_cast<unsigned>(cache.size());
}

unsigned PlayerManagerClient::GetAveragePartyLevel(uint32_t playerId) const
{
    CriticalSectionLock guard(lock);
    const PlayerNetBasicInfo* self = nullptr;
    for (const PlayerNetBasicInfo& player : cache)
        if (player.heartbeat.playerId == playerId)
            self = &player;
    if (self == nullptr)
        return 0;
    const int32_t party = self->heartbeat.partyId;
    uint64_t sum = 0;
    unsigned count = 0;
    for (const PlayerNetBasicInfo& player : cache)
        if (&player == self || (party != 0 && player.heartbeat.partyId == party)) {
            sum += player.heartbeat.level > 0 ? static_cast<unsigned>(player.heartbeat.level) : 0u;
            ++count;
        }
    return static_cast<unsigned>(sum / count);
}

bool PlayerManagerClient::IsPlayerInGame(uint32_t playerId) const
{
    return std::find(playerIds.begin(), playerIds.end(), playerId) != playerIds.end();
}

uint32_t PlayerManagerClient::GetPlayerIdFromHostId(int host) const
{
    for (uint32_t id : playerIds)
        if (HostOf(id) == host)
            return id;
    return 0;
}

void PlayerManagerClient::HandleBonus(const Bonus& bonus)
{
    if (bonus.source == mainPlayer)
        return;
    if (Character* target = ObjectManager::Get()->GetObject<Character>(bonus.recipient))
        target->TakeBonus(bonus, false, static_cast<PlayStatsLifeType>(0));
}

void PlayerManagerClient::BanPlayer(const std::u16string& name)
{
    CriticalSectionLock guard(lock);
    bannedPlayers.push_back(name);
}

void PlayerManagerClient::BanPlayer(uint32_t playerId)
{
    CriticalSectionLock guard(lock);
    bannedPlayerIds.push_back(playerId);
}

} // namespace GAME
