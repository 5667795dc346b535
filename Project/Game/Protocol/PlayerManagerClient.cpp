/*
 * Keeps this machine's list of player ids and a cache of their records, and answers lookups by id,
 * host and name from them. A full list from the server replaces both, and inbound heartbeats
 * refresh the cached records in between. The local player goes the other way: its entry is filled
 * from its own object, and Update reports it to the server. SetMainPlayer has to name that player
 * first, as both the refresh and the heartbeat look it up by id.
 */
#include "Game/Protocol/PlayerManagerClient.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Engine/Framework/Engine.h"
#include "Engine/Net/Connections/ConnectionManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Player.h"
#include "Game/Items/TradeManager.h"
#include "Game/Protocol/PlayerManagerServer.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PartyManager.h"

namespace GAME {

namespace {

// The shift leaves the top 4 bits, so hosts run from 0 to 15: the id 0x30000005 belongs to host 3.
int PlayerManagerClientHostOf(uint32_t objectId)
{
    return static_cast<int>(objectId >> 28);
}

char16_t PlayerManagerClientFold(char16_t c)
{
    // ASCII and the Latin-1 capitals (but the multiplication sign) have their small letter 32 above.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 32);
    // Everything else compares as it stands, such as 0xFF, whose capital lies outside Latin-1.
    return c;
}

// The party the lists hold for the player (PartyManager::GetParty); 0 without one.
int32_t PlayerManagerClientPartyOf(uint32_t player)
{
    const PartyManager* parties = gGameEngine != nullptr ? gGameEngine->GetPartyManager() : nullptr;
    return parties != nullptr ? parties->GetParty(player) : 0;
}

} // namespace

bool EqualsIgnoringCase(const std::u16string& a, const std::u16string& b)
{
    // Folding turns one character into exactly one other, so texts of different length can't be
    // equal.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (PlayerManagerClientFold(a[i]) != PlayerManagerClientFold(b[i]))
            return false;
    return true;
}

PlayerManagerClient::PlayerManagerClient() = default;

PlayerManagerClient::~PlayerManagerClient() = default;

void PlayerManagerClient::Update(int milliseconds)
{
    sinceHeartbeat += milliseconds;
    // The interval must be exceeded, not just reached: with frames of 16 ms, 56 of them make 896
    // and the 57th, at 912, sends.
    if (sinceHeartbeat <= kHeartbeatIntervalMs)
        return;
    // Done before the tests for sending, so the cached entry stays current even without a network
    // interface.
    RefreshMainPlayerEntry();
    const Player* player = mainPlayer != 0 ? ObjectManager::Get()->GetObject<Player>(mainPlayer) : nullptr;
    if (player != nullptr && gGameEngine != nullptr && gGameEngine->GetNetworkInterface() != nullptr) {
        PlayerNetHeartbeatInfo beat;
        player->GetPlayerNetHeartbeatInfo(beat);
        // The party manager decides the party that is reported; without one the beat says 0.
        beat.partyId = PlayerManagerClientPartyOf(mainPlayer);
        gGameEngine->GetNetworkInterface()->CtoS_SinglePlayerHeartbeat(beat);
        ++heartbeatsSent;
    }
    // Not the remainder: a steady frame beats a little slower than the interval.
    sinceHeartbeat = 0;
}

void PlayerManagerClient::RefreshMainPlayerEntry()
{
    const Player* player = mainPlayer != 0 ? ObjectManager::Get()->GetObject<Player>(mainPlayer) : nullptr;
    if (player == nullptr)
        return;
    for (PlayerNetBasicInfo& info : cache)
        if (info.heartbeat.playerId == mainPlayer) {
            // The player's party is the one the lists hold: the object does not keep its own.
            const int32_t party = info.heartbeat.partyId;
            // This call fills the record anew, which is why the party is saved before it and put
            // back after it.
            player->GetPlayerNetBasicInfo(info);
            info.heartbeat.partyId = party;
        }
}

void PlayerManagerClient::SetMainPlayer(uint32_t playerId)
{
    CriticalSectionLock guard(lock);
    mainPlayer = playerId;
    // The test is on the cache, not on the ids. A player whose object isn't there yet is listed by
    // id only, and a later call with the object present can still cache it; the test on the ids
    // below then keeps the id from being listed twice.
    if (playerId == 0 || IsPlayerInList(playerId))
        return;
    if (!IsPlayerInGame(playerId))
        playerIds.push_back(playerId);
    const Player* player = ObjectManager::Get()->GetObject<Player>(playerId);
    if (player == nullptr)
        return;
    PlayerNetBasicInfo info;
    player->GetPlayerNetBasicInfo(info);
    // Cached before the server hears of the player, so whatever its announcement looks up here
    // already finds the entry.
    cache.push_back(info);
    // The authority lists its own player itself.
    if (gGameEngine != nullptr)
        if (PlayerManagerServer* server = gGameEngine->GetPlayerManagerServer()) {
            const PlayerNetBasicInfo copy = info;
            server->HandleNewPlayer(copy);
        }
}

void PlayerManagerClient::HandlePlayerHeartbeatInbound(const std::vector<PlayerNetHeartbeatInfo>& beats)
{
    for (const PlayerNetHeartbeatInfo& beat : beats) {
        // The local player's own record is ours to fill, not the server's echo.
        if (beat.playerId == mainPlayer)
            continue;
        // A beat for a player who isn't cached changes nothing: other players enter the cache with
        // the full list.
        for (PlayerNetBasicInfo& info : cache)
            if (info.heartbeat.playerId == beat.playerId)
                info = beat;
    }
}

void PlayerManagerClient::HandlePlayerUpdate(const std::vector<PlayerNetBasicInfo>& players)
{
    {
        // The inner scope releases the lock before the engine's game information is refilled.
        CriticalSectionLock guard(lock);
        playerIds.clear();
        for (const PlayerNetBasicInfo& info : players)
            playerIds.push_back(info.heartbeat.playerId);
        cache = players;
        // The server's copy of the local player has just replaced ours, so it is filled from the
        // object again. The party that came with the server's list is kept.
        RefreshMainPlayerEntry();
    }
    UpdateGameInfo();
}

void PlayerManagerClient::UpdateGameInfo()
{
    if (gEngine == nullptr)
        return;
    GameInfo& info = gEngine->GetGameInfo();
    // Cleared and refilled rather than patched, so players who left drop out and the order is that
    // of the cache.
    info.ClearPlayerList();
    for (const PlayerNetBasicInfo& player : cache)
        info.AddPlayer(player.name, player.texture, player.attachedItems, player.heartbeat.level,
                       player.heartbeat.classTag, player.isMale, player.flagIndex, player.heartbeat.cinematicTag);
    info.SetNumOfPlayers(static_cast<unsigned>(cache.size()));
}

void PlayerManagerClient::RemovePlayerFromGame(int host)
{
    CriticalSectionLock guard(lock);
    // Collected first, because the loop below erases from playerIds and would upset an iteration
    // over it.
    std::vector<uint32_t> leaving;
    for (uint32_t id : playerIds)
        if (PlayerManagerClientHostOf(id) == host)
            leaving.push_back(id);
    for (uint32_t id : leaving) {
        if (gGameEngine != nullptr) {
            gGameEngine->RemovePortalsFor(id);
            gGameEngine->RemoveGravestoneFor(id);
        }
        std::erase(playerIds, id);
        std::erase_if(cache, [id](const PlayerNetBasicInfo& info) { return info.heartbeat.playerId == id; });
        if (gGameEngine != nullptr && gGameEngine->GetTradeManager() != nullptr)
            gGameEngine->GetTradeManager()->HandleCancelTradeInbound(id);
    }
}

// Changes only the cached record, and does nothing for a player who isn't cached. The refresh of
// the local entry keeps the party set here; the next full list from the server replaces it.
void PlayerManagerClient::AddPlayerToParty(uint32_t playerId, int32_t party)
{
    for (PlayerNetBasicInfo& info : cache)
        if (info.heartbeat.playerId == playerId)
            info.heartbeat.partyId = party;
}

void PlayerManagerClient::Clear()
{
    CriticalSectionLock guard(lock);
    // The banned ids and the count of heartbeats sent are left alone.
    playerIds.clear();
    cache.clear();
    mainPlayer = 0;
    sinceHeartbeat = 0;
}

// Looks at the ids, while IsPlayerInList looks at the cache. A local player listed before its
// object exists is in the first and not yet in the second.
bool PlayerManagerClient::IsPlayerInGame(uint32_t playerId) const
{
    return std::find(playerIds.begin(), playerIds.end(), playerId) != playerIds.end();
}

bool PlayerManagerClient::IsPlayerInList(uint32_t playerId) const
{
    return FindCached(playerId) != nullptr;
}

uint32_t PlayerManagerClient::GetPlayerIdFromHostId(int host) const
{
    for (uint32_t id : playerIds)
        if (PlayerManagerClientHostOf(id) == host)
            return id;
    return 0;
}

// The pointer goes into the cache and is stale once the cache is replaced, grows or loses an
// entry. The callers copy what they need at once and don't keep it.
const PlayerNetBasicInfo* PlayerManagerClient::FindCached(uint32_t playerId) const
{
    for (const PlayerNetBasicInfo& info : cache)
        if (info.heartbeat.playerId == playerId)
            return &info;
    return nullptr;
}

std::u16string PlayerManagerClient::GetPlayerName(uint32_t playerId) const
{
    const PlayerNetBasicInfo* info = FindCached(playerId);
    return info != nullptr ? info->name : std::u16string(u"ErrorName");
}

std::string PlayerManagerClient::GetPlayerClass(uint32_t playerId) const
{
    const PlayerNetBasicInfo* info = FindCached(playerId);
    return info != nullptr ? info->heartbeat.classTag : std::string();
}

std::u16string PlayerManagerClient::GetPlayerLevel(uint32_t playerId) const
{
    const PlayerNetBasicInfo* info = FindCached(playerId);
    if (info == nullptr)
        return std::u16string();
    // Room for any 32-bit value: a sign, ten digits and the closing zero make 12.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(info->heartbeat.level));
    return LocalizationManager::Instance()->ToWChar(text);
}

WorldVec3 PlayerManagerClient::GetPlayerLocation(uint32_t playerId) const
{
    const PlayerNetBasicInfo* info = FindCached(playerId);
    return info != nullptr ? info->heartbeat.position : WorldVec3();
}

PlayerNetBasicInfo PlayerManagerClient::GetPlayerInfo(uint32_t playerId) const
{
    const PlayerNetBasicInfo* info = FindCached(playerId);
    return info != nullptr ? *info : PlayerNetBasicInfo();
}

uint32_t PlayerManagerClient::GetPlayerWithName(const std::u16string& name) const
{
    std::u16string wanted = name;
    if (!wanted.empty() && wanted.front() == u'"') {
        // With fewer than three characters nothing would be left between the quotes.
        if (wanted.size() < 3)
            return 0;
        // Drops the first and the last character: "Bob" in quotes is 5 long, and the 3 from index
        // 1 are the name.
        wanted = wanted.substr(1, wanted.size() - 2);
    }
    for (const PlayerNetBasicInfo& info : cache)
        if (EqualsIgnoringCase(info.name, wanted))
            return info.heartbeat.playerId;
    return 0;
}

unsigned PlayerManagerClient::GetAveragePartyLevel(uint32_t playerId) const
{
    const PartyManager* parties = gGameEngine != nullptr ? gGameEngine->GetPartyManager() : nullptr;
    // Without a party manager the party is 0, and the average then covers the cached players whose
    // party is 0 too.
    const int party = parties != nullptr ? parties->GetParty(playerId) : 0;
    int64_t sum = 0;
    unsigned count = 0;
    for (const PlayerNetBasicInfo& info : cache)
        if (info.heartbeat.partyId == party) {
            sum += info.heartbeat.level;
            ++count;
        }
    // Nobody cached in that party: no level to average.
    if (count == 0)
        return 0;
    // Levels 10, 11 and 11 sum to 32, a mean of about 10.67, which gives 11. A mean of zero or
    // below gives 0, since a negative double has no defined unsigned value.
    const double mean = std::ceil(static_cast<double>(sum) / count);
    return mean > 0.0 ? static_cast<unsigned>(mean) : 0u;
}

void PlayerManagerClient::GetPlayerInfo(PlayerInfo& info) const
{
    CriticalSectionLock guard(lock);
    unsigned lowest = 0;
    unsigned highest = 0;
    unsigned count = 0;
    uint64_t sum = 0;
    // The levels come from the objects and not from the cache, so a listed player without an
    // object here counts neither in the mean nor in the number of players.
    for (uint32_t id : playerIds) {
        const Character* character = ObjectManager::Get()->GetObject<Character>(id);
        if (character == nullptr)
            continue;
        const unsigned level = character->GetCharLevel();
        // A lowest level of 0 is taken for none yet.
        if (lowest == 0 || level < lowest)
            lowest = level;
        highest = std::max(highest, level);
        sum += level;
        ++count;
    }
    // Adding one half before the cut rounds to the nearest, unlike the party average, which rounds
    // up: levels 10, 10 and 11 give 10.83, cut to 10, while 10 and 11 give exactly 11.
    info.averagePlayerLevel = count != 0 ? static_cast<unsigned>(static_cast<double>(sum) / count + 0.5) : 0u;
    info.minPlayerLevel = lowest;
    info.maxPlayerLevel = highest;
    info.numberOfPlayers = count;
}

// Works on the host taken from the id, so the connection goes for everyone playing from it. The
// name serves only the log line.
void PlayerManagerClient::DisconnectForBan(uint32_t playerId, const std::string& name)
{
    const int host = PlayerManagerClientHostOf(playerId);
    if (gEngine == nullptr)
        return;
    if (ConnectionManager* connection = gEngine->GetNetworkConnectionManager())
        connection->DisconnectHost(host, "ban");
    gEngine->Log(LogPriorityInfo, "Banning Host %d (%s)", host, name.c_str());
}

void PlayerManagerClient::BanPlayer(const std::string& name)
{
    // A copy, since disconnecting a host may lead to changes in playerIds while the loop runs.
    const std::vector<uint32_t> listed = playerIds;
    for (uint32_t id : listed) {
        const Player* player = ObjectManager::Get()->GetObject<Player>(id);
        if (player != nullptr && player->GetPlayerNameInChar() == name)
            DisconnectForBan(id, name);
    }
}

void PlayerManagerClient::BanPlayer(const std::u16string& name)
{
    const std::vector<uint32_t> listed = playerIds;
    for (uint32_t id : listed) {
        const Player* player = ObjectManager::Get()->GetObject<Player>(id);
        if (player != nullptr && player->GetPlayerName() == name)
            DisconnectForBan(id, player->GetPlayerNameInChar());
    }
}

void PlayerManagerClient::BanPlayer(uint32_t playerId)
{
    // Recorded before the tests, so a player who isn't here is remembered too; only the
    // disconnection needs a listed player with an object.
    bannedPlayerIds.push_back(playerId);
    if (IsPlayerInGame(playerId) && ObjectManager::Get()->GetObject<Player>(playerId) != nullptr)
        DisconnectForBan(playerId, ObjectManager::Get()->GetObject<Player>(playerId)->GetPlayerNameInChar());
}

void PlayerManagerClient::DumpPlayersToConsole() const
{
    if (gEngine == nullptr)
        return;
    gEngine->Log(LogPriorityInfo, "%s", "===================================");
    gEngine->Log(LogPriorityInfo, "%s", "Player List:");
    for (const PlayerNetBasicInfo& info : cache) {
        char name[500];
        LocalizationManager::Instance()->ToChar(info.name.c_str(), name, sizeof(name));
        // The name is passed as an argument and not as the format, so a percent sign in it prints
        // as it is.
        gEngine->Log(LogPriorityInfo, "Name:    %s", name);
        gEngine->Log(LogPriorityInfo, "%s", info.isMale ? "Gender:  Male" : "Gender:  Female");
        gEngine->Log(LogPriorityInfo, "Id:      %d", static_cast<int>(info.heartbeat.playerId));
        gEngine->Log(LogPriorityInfo, "Level:   %d", static_cast<int>(info.heartbeat.level));
        gEngine->Log(LogPriorityInfo, "%s", "");
    }
    gEngine->Log(LogPriorityInfo, "%s", "===================================");
}

void PlayerManagerClient::HandleBonus(const Bonus& bonus)
{
    // The machine that gave the bonus has taken it already.
    if (bonus.source == mainPlayer)
        return;
    // A recipient without an object on this machine is passed over.
    if (Character* target = ObjectManager::Get()->GetObject<Character>(bonus.recipient))
        target->TakeBonus(bonus, false, static_cast<PlayStatsLifeType>(0));
}

} // namespace GAME
