/*
 * Keeps the authority's list of players in two parallel vectors, playerIds and players, where the
 * same index must mean the same player. Update sends the records to the clients, mostly as
 * heartbeats and now and then as the full list, which also goes out at once when a player joins or
 * its basic record changes. HandleBonus shares out gold and experience among the players nearby.
 * It does so with equations loaded at construction, which fetch their inputs by name from members
 * that HandleBonus sets just before.
 */
#include "Game/Protocol/PlayerManagerServer.h"

#include <algorithm>
#include <cstring>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Creatures/Monster.h"
#include "Game/Protocol/GameEngineServerServicesModule.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PartyManager.h"

namespace GAME {

namespace {

// Must split ids as the client manager does, or the two would remove different players for the
// same host.
int PlayerManagerServerHostOf(uint32_t id)
{
    return static_cast<int>(id >> 28);
}

} // namespace

PlayerManagerServer::PlayerManagerServer()
{
    LoadEquations();
}

PlayerManagerServer::~PlayerManagerServer() = default;

// Null without an owner, so each caller tests the result before sending.
GameEngineNetworkInterface* PlayerManagerServer::Network() const
{
    return owner != nullptr ? owner->GetNetworkInterface() : nullptr;
}

void PlayerManagerServer::Update(int milliseconds)
{
    TraceEngineCall("PlayerManagerServer::Update");
    sinceLastSend += milliseconds;
    if (sinceLastSend <= kSendIntervalMs)
        return;
    // Counting from 0 after Clear, four heartbeats go out before the first full list. The count is
    // then set to 0 and raised to 1 below, so later full lists come after three heartbeats: every
    // fourth send.
    if (sendCount <= 3) {
        HandlePlayerHeartbeatOutbound();
    } else {
        HandlePlayerUpdateOutbound();
        sendCount = 0;
    }
    ++sendCount;
    sinceLastSend = 0;
}

void PlayerManagerServer::HandleNewPlayer(const PlayerNetBasicInfo& player)
{
    const uint32_t id = player.heartbeat.playerId;
    // A repeated id is ignored altogether: no second entry, no new list and no second join
    // message.
    if (std::find(playerIds.begin(), playerIds.end(), id) != playerIds.end())
        return;
    // Both vectors grow together, which keeps their indexes matched.
    playerIds.push_back(id);
    players.push_back(player);
    // The list goes out ahead of the join message, so that clients can know the new player by the
    // time they are told of it.
    HandlePlayerUpdateOutbound();
    if (gGameEngine != nullptr) {
        gGameEngine->SendFixedItemTeleports(id);
        gGameEngine->SendFixedItemGravestones();
        // A copy: a message shown here may come back into this list.
        const std::vector<uint32_t> others = playerIds;
        for (uint32_t other : others)
            if (other != id)
                gGameEngine->DisplayMessageRemote(other, id, true, "tagMessageGameJoin");
    }
}

// Where a listed player's record would be ignored, it updates the entry: a
// client's spawn can be listed before its own record arrives and under the
// record's default name, and the record then names it. The packet carries
// neither the texture, the attached items nor the language, and the party
// is the server's: those stay as listed.
void PlayerManagerServer::HandlePlayerBasicInfoInbound(const PlayerNetBasicInfo& player)
{
    const uint32_t id = player.heartbeat.playerId;
    for (PlayerNetBasicInfo& known : players) {
        if (known.heartbeat.playerId != id)
            continue;
        const int32_t party = known.heartbeat.partyId;
        known.heartbeat = player.heartbeat;
        // The line above took the whole heartbeat, party included, so the listed party is put
        // back.
        known.heartbeat.partyId = party;
        known.name = player.name;
        known.isMale = player.isMale;
        HandlePlayerUpdateOutbound();
        return;
    }
    // An id not listed yet takes the full joining path, with its messages.
    HandleNewPlayer(player);
}

void PlayerManagerServer::HandlePlayerHeartbeatInbound(const PlayerNetHeartbeatInfo& beat)
{
    // A beat from a player who isn't listed changes nothing; it doesn't bring the player in.
    for (PlayerNetBasicInfo& known : players)
        if (known.heartbeat.playerId == beat.playerId)
            known = beat;
}

void PlayerManagerServer::HandlePlayerHeartbeatOutbound()
{
    std::vector<PlayerNetHeartbeatInfo> beats;
    beats.reserve(players.size());
    for (const PlayerNetBasicInfo& info : players)
        beats.push_back(info.heartbeat);
    if (GameEngineNetworkInterface* network = Network())
        network->StoC_AllPlayersHeartbeat(beats);
    // Repeated with each round of heartbeats, so a player who joined since the last round is put
    // in as well. The party's number is the local player's id.
    if (gEngine != nullptr && gEngine->GetGameInfo().GetAutoParty() && gGameEngine != nullptr) {
        const uint32_t local = gGameEngine->GetPlayerId();
        // A copy, since adding to a party may come back to this manager while the loop runs.
        const std::vector<uint32_t> listed = playerIds;
        for (uint32_t id : listed)
            gGameEngine->AddPlayerToParty(id, static_cast<int32_t>(local));
    }
}

void PlayerManagerServer::HandlePlayerUpdateOutbound()
{
    if (GameEngineNetworkInterface* network = Network())
        network->StoC_AllPlayersUpdate(players);
}

// Mirrors a party change into the listed record, from where the next heartbeat or full list
// carries it to the clients.
void PlayerManagerServer::AddPlayerToParty(uint32_t player, int32_t party)
{
    for (PlayerNetBasicInfo& known : players)
        if (known.heartbeat.playerId == player)
            known.heartbeat.partyId = party;
}

void PlayerManagerServer::RemovePlayerFromGame(int host)
{
    uint32_t leaving = 0;
    for (uint32_t id : playerIds)
        if (PlayerManagerServerHostOf(id) == host)
            leaving = id;
    // A host that never brought a player in leaves unannounced: a message
    // naming no one ("ErrorName") would tell the others of a phantom.
    if (gGameEngine != nullptr && leaving != 0) {
        // The name is read from the client manager's cache, so this has to run before that manager
        // drops the host's players; afterwards the lookup would give "ErrorName".
        const PlayerManagerClient* cache = gGameEngine->GetPlayerManagerClient();
        const std::u16string name = cache != nullptr ? cache->GetPlayerName(leaving) : std::u16string();
        const char16_t* localized = LocalizationManager::Instance()->Localize("tagMessageGameLeave", name);
        const std::u16string text = localized != nullptr ? std::u16string(localized) : std::u16string();
        const std::vector<uint32_t> listed = playerIds;
        for (uint32_t id : listed)
            if (id != leaving)
                gGameEngine->DisplayWMessageRemote(id, true, text);
    }
    // Runs backwards, so that an erase shifts only entries already visited, and cuts the same
    // index from both vectors. The test comes before the decrement, which lets the unsigned index
    // reach 0 and ends at once on an empty list.
    for (size_t i = playerIds.size(); i-- > 0;) {
        if (PlayerManagerServerHostOf(playerIds[i]) != host)
            continue;
        playerIds.erase(playerIds.begin() + static_cast<std::ptrdiff_t>(i));
        players.erase(players.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (leaving != 0 && gGameEngine != nullptr && gGameEngine->GetPartyManager() != nullptr)
        gGameEngine->GetPartyManager()->CleanUpForPlayerLeave(leaving);
}

void PlayerManagerServer::HandleRemovePlayer(uint32_t player)
{
    if (gGameEngine != nullptr) {
        const PlayerManagerClient* cache = gGameEngine->GetPlayerManagerClient();
        const std::u16string name = cache != nullptr ? cache->GetPlayerName(player) : std::u16string();
        const char16_t* localized = LocalizationManager::Instance()->Localize("tagMessageLeave", name);
        const std::u16string text = localized != nullptr ? std::u16string(localized) : std::u16string();
        const std::vector<uint32_t> listed = playerIds;
        for (uint32_t id : listed)
            if (id != player)
                gGameEngine->DisplayWMessageRemote(id, true, text);
    }
    auto found = std::find(playerIds.begin(), playerIds.end(), player);
    if (found == playerIds.end())
        return;
    // The index is worked out from playerIds, so players is cut first: erasing from playerIds
    // invalidates the iterator it is counted from.
    players.erase(players.begin() + (found - playerIds.begin()));
    playerIds.erase(found);
}

void PlayerManagerServer::Clear()
{
    playerIds.clear();
    players.clear();
    sinceLastSend = 0;
    sendCount = 0;
    if (owner != nullptr)
        owner->ForgetBalanceLevel();
}

WorldVec3 PlayerManagerServer::GetPlayerLocation(uint32_t player) const
{
    for (const PlayerNetBasicInfo& info : players)
        if (info.heartbeat.playerId == player)
            return info.heartbeat.position;
    return WorldVec3();
}

// ---- Bonus sharing ----

void PlayerManagerServer::LoadEquations()
{
    // Emptied first, so a reload keeps no equation from before. If the record is missing, all four
    // stay null and every share comes out as 0.
    activeExperience.reset();
    passiveExperience.reset();
    activeGold.reset();
    passiveGold.reset();
    ObjectManager* objects = ObjectManager::Get();
    if (objects == nullptr || objects->LoadTableFile(kSharingRecord) == nullptr)
        return;
    const LoadTable& table = objects->GetLoadTable(kSharingRecord);
    struct Slot
    {
        const char* key;
        const char* failure;
        std::unique_ptr<DesignerEquation<float>>* equation;
    };
    // Each slot points at the member to fill, so one loop serves all four and a failure is logged
    // under its own text.
    const Slot slots[] = {
        {"ActiveExperience", "-=- Equation Load Failure: activeExperienceEquation", &activeExperience},
        {"PassiveExperience", "-=- Equation Load Failure: passiveExperienceEquation", &passiveExperience},
        {"ActiveGold", "-=- Equation Load Failure: activeGoldEquation", &activeGold},
        {"PassiveGold", "-=- Equation Load Failure: passiveGoldEquation", &passiveGold},
    };
    for (const Slot& slot : slots) {
        const std::string text = table.GetValue(slot.key, "");
        // A missing equation is passed over without a log line; only text that fails to parse is
        // reported.
        if (text.empty())
            continue;
        auto equation = std::make_unique<DesignerEquation_Algebra>();
        // This object is handed along so that the equation can ask GetDesignerVariable for its
        // inputs. On failure the new equation is freed and the slot stays null.
        if (equation->ParseEquation(text.c_str(), this)) {
            *slot.equation = std::move(equation);
        } else if (gEngine != nullptr) {
            gEngine->Log(LogPriorityWarning, "%s", slot.failure);
        }
    }
}

// Answers from the members HandleBonus sets for the player in turn. The names must match exactly,
// case included; for others the result is false and value is left untouched.
bool PlayerManagerServer::GetDesignerVariable(const char* name, float& value)
{
    if (name == nullptr)
        return false;
    if (std::strcmp(name, "amountOfGold") == 0) {
        value = amountOfGold;
        return true;
    }
    if (std::strcmp(name, "amountOfExperience") == 0) {
        value = amountOfExperience;
        return true;
    }
    if (std::strcmp(name, "evaluatingPartyMemberCount") == 0) {
        value = evaluatingPartyMemberCount;
        return true;
    }
    return false;
}

// The attacker's part of all damage done to the victim: 30 out of 120 gives 0.25. No damage by the
// attacker, or no total, gives 0, which also avoids a division by zero.
float PlayerManagerServer::GetExperienceMultiplier(uint32_t attacker, uint32_t victim) const
{
    if (gGameEngine == nullptr)
        return 0.0f;
    const float damage = gGameEngine->GetDamageByAttacker(attacker, victim);
    if (damage <= 0.0f)
        return 0.0f;
    const float total = gGameEngine->GetTotalDamageDone(victim);
    return total > 0.0f ? damage / total : 0.0f;
}

void PlayerManagerServer::SendExperienceNotification(uint32_t player, ExperienceNotificationType type,
                                                     uint32_t experience)
{
    if (gGameEngine == nullptr)
        return;
    // The player on this machine is told straight through the engine; only the others need a
    // message.
    if (player == gGameEngine->GetPlayerId()) {
        gGameEngine->HandleExperienceNotification(player, type, experience);
        return;
    }
    if (GameEngineNetworkInterface* network = Network())
        network->HandleExperienceNotification(player, type, experience);
}

void PlayerManagerServer::NotifyKill(uint32_t player, int classification, uint32_t experience)
{
    if (classification == MonsterClassificationHero)
        SendExperienceNotification(player, ExperienceNotificationHero, experience);
    else if (classification == MonsterClassificationBoss)
        SendExperienceNotification(player, ExperienceNotificationBoss, experience);
}

uint32_t PlayerManagerServer::EvaluateShare(DesignerEquation<float>* equation)
{
    // A record without this equation shares nothing of it.
    if (equation == nullptr || !equation->IsParsed())
        return 0;
    // The fraction is cut, so 12.9 gives 12. Zero and below give 0, since a negative float has no
    // defined unsigned value.
    const float value = (*equation)();
    return value > 0.0f ? static_cast<uint32_t>(value) : 0u;
}

// Sends each share to its recipient through the network interface; without that or the game engine
// nothing is given out. A lone player is paid by damage done, several by the equations, and both
// ways end in NotifyKill with the experience actually sent.
void PlayerManagerServer::HandleBonus(const Bonus& bonus, const WorldVec3& position, const uint32_t& activePlayer)
{
    TraceEngineCall("PlayerManagerServer::HandleBonus");
    Monster* monster = bonus.source != 0 ? ObjectManager::Get()->GetObject<Monster>(bonus.source) : nullptr;
    GameEngineNetworkInterface* network = Network();
    if (network == nullptr || gGameEngine == nullptr)
        return;
    const int classification = monster != nullptr ? static_cast<int>(monster->GetClassification()) : -1;

    // A lone player skips the equations and the range test: a reward of 200 with 30 of 120 damage
    // gives 50 experience, and the gold goes through unchanged.
    if (playerIds.size() == 1) {
        if (activePlayer != gGameEngine->GetPlayerId())
            return;
        const float multiplier = GetExperienceMultiplier(activePlayer, bonus.source);
        Bonus share = bonus;
        const float base = monster != nullptr ? static_cast<float>(monster->GetExperienceReward(activePlayer))
                                              : static_cast<float>(bonus.experiencePoints);
        share.experiencePoints = static_cast<int32_t>(static_cast<uint32_t>(base * multiplier));
        share.recipient = activePlayer;
        network->HandleBonusToClient(share, share.recipient);
        NotifyKill(share.recipient, classification, static_cast<uint32_t>(share.experiencePoints));
        return;
    }

    PartyManager* parties = gGameEngine->GetPartyManager();
    // A copy, since the calls in the loop may lead back to changes in playerIds.
    const std::vector<uint32_t> listed = playerIds;
    for (uint32_t player : listed) {
        // Measured from the position last listed for the player, so it is as fresh as the last
        // heartbeat. A player exactly at the range is left out.
        if ((GetPlayerLocation(player) - position).Length() >= kShareRange)
            continue;
        Bonus active = bonus;
        Bonus passive = bonus;
        // The equations take no arguments and read these three members instead, so all three must
        // be set for this player before the first EvaluateShare below.
        amountOfGold = static_cast<float>(bonus.goldPoints);
        amountOfExperience = monster != nullptr ? static_cast<float>(monster->GetExperienceReward(player))
                                                : static_cast<float>(bonus.experiencePoints);
        // Counts the members of this player's party who are near the bonus, not near the player.
        evaluatingPartyMemberCount =
            parties != nullptr
                ? static_cast<float>(parties->GetNumPlayersInPartyNear(parties->GetParty(player), position, kShareRange))
                : 0.0f;
        active.experiencePoints = static_cast<int32_t>(EvaluateShare(activeExperience.get()));
        active.goldPoints = static_cast<int32_t>(EvaluateShare(activeGold.get()));
        passive.experiencePoints = static_cast<int32_t>(EvaluateShare(passiveExperience.get()));
        passive.goldPoints = static_cast<int32_t>(EvaluateShare(passiveGold.get()));
        const float partyMultiplier = parties != nullptr ? parties->GetPartyExperienceMultiplier(player, bonus.source) : 0.0f;
        // Whoever earned the bonus gets the active share, everyone else in range the passive one.
        Bonus share = player == activePlayer ? active : passive;
        // Only the experience is scaled by the party multiplier, and the fraction is cut: 75 at
        // 0.5 gives 37. The gold stays as the equation gave it.
        share.experiencePoints = static_cast<int32_t>(
            static_cast<uint32_t>(static_cast<float>(static_cast<uint32_t>(share.experiencePoints)) * partyMultiplier));
        share.recipient = player;
        network->HandleBonusToClient(share, player);
        NotifyKill(player, classification, static_cast<uint32_t>(share.experiencePoints));
    }
}

} // namespace GAME
