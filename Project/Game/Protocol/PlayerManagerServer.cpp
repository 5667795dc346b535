#include "Game/Protocol/PlayerManagerServer.h"

#include <algorithm>

#include "Engine/Framework/EngineCallTrace.h"

namespace GAME {

void PlayerManagerServer::HandleNewPlayer(const PlayerNetBasicInfo& player)
{
    CriticalSectionLock guard(lock);
    for (const PlayerNetBasicInfo& known : players)
        if (known.heartbeat.playerId == player.heartbeat.playerId)
            return;
    players.push_back(player);
}

void PlayerManagerServer::HandlePlayerHeartbeatInbound(const PlayerNetHeartbeatInfo& beat)
{
    CriticalSectionLock guard(lock);
    for (PlayerNetBasicInfo& known : players)
        if (known.heartbeat.playerId == beat.playerId)
            known = beat;
}

void PlayerManagerServer::RemovePlayerFromGame(int host)
{
    CriticalSectionLock guard(lock);
    std::erase_if(players, [host](const PlayerNetBasicInfo& info) {
        return static_cast<int>(info.heartbeat.playerId >> 28) == host;
    });
}

void PlayerManagerServer::AddPlayerToParty(uint32_t player, int32_t party)
{
    CriticalSectionLock guard(lock);
    for (PlayerNetBasicInfo& known : players)
        if (known.heartbeat.playerId == player)
            known.heartbeat.partyId = party;
}

void PlayerManagerServer::Update(int /*milliseconds*/)
{
    TraceEngineCall("PlayerManagerServer::Update");
}

void PlayerManagerServer::Clear()
{
    CriticalSectionLock guard(lock);
    players.clear();
}

void PlayerManagerServer::HandleBonus(const Bonus& /*bonus*/, const WorldVec3& /*position*/, const uint32_t& /*killer*/)
{
    TraceEngineCall("PlayerManagerServer::HandleBonus");
}

} // namespace GAME
