/*
 * Gives the quest conditions and actions their shared small services: record names cut down for
 * editor text, questions to the game and engine globals, and the steps that satisfy a condition
 * and wake its trigger. It keeps no state. Without a game or engine the questions answer 0 or
 * false.
 */
#include "Game/Quests/Triggers/TriggerSupport.h"

#include "Engine/Framework/Engine.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameStrings.h"
#include "Game/Rules/PartyManager.h"

namespace GAME {

std::string TriggerShortName(const std::string& record)
{
    const size_t slash = record.find_last_of("/\\");
    std::string shortName = slash == std::string::npos ? record : record.substr(slash + 1);
    // Looked for only after the folders are cut off, so a dot in a folder name does no harm:
    // "a.b/gate" stays "gate", and "a/gate.x.dbr" becomes "gate.x".
    const size_t dot = shortName.rfind('.');
    if (dot != std::string::npos)
        shortName.erase(dot);
    return shortName;
}

std::string TriggerShortNameOrEmpty(const std::string& record)
{
    return record.empty() ? std::string("[empty]") : TriggerShortName(record);
}

bool TriggerSameRecord(const std::string& a, const std::string& b) { return IsSamePath(a, b); }

uint32_t TriggerLocalPlayerId() { return gGameEngine != nullptr ? gGameEngine->GetPlayerId() : 0; }

bool TriggerIsPlayerInParty(uint32_t player)
{
    // Id 0 is what TriggerLocalPlayerId gives without a game, so it never counts as a player.
    if (gGameEngine == nullptr || player == 0)
        return false;
    const PartyManager* parties = gGameEngine->GetPartyManager();
    if (parties == nullptr || !gGameEngine->IsPlayerInGame(player))
        return false;
    return parties->AreInPartyTogether(player, TriggerLocalPlayerId());
}

bool TriggerIsServerOrSingle() { return gGameEngine != nullptr && gGameEngine->IsServerOrSingle(); }

bool TriggerIsNetworked() { return gEngine != nullptr && gEngine->IsNetworkEnabled(); }

bool TriggerIsNetworkClient() { return gEngine != nullptr && gEngine->IsNetworkClient(); }

} // namespace GAME

#include "Engine/Triggers/Trigger.h"
#include "Engine/Triggers/TriggerCondition.h"

namespace GAME {

bool TriggerConditionHasFired(const TriggerCondition& condition)
{
    return condition.GetParent() != nullptr && condition.GetParent()->HasFired();
}

void TriggerSatisfyCondition(TriggerCondition& condition, uint32_t actionTarget)
{
    // The flag and the target are set before the parent is told, so the trigger finds both when it
    // looks again.
    condition.SetSatisfied(true);
    if (condition.GetParent() != nullptr)
        condition.GetParent()->SetActionTarget(actionTarget);
    condition.ParentStatusChange(false);
}

std::string TriggerConditionTextStart(const TriggerCondition& condition)
{
    return condition.GetNot() ? std::string("{BNot }") : std::string();
}

bool TriggerCompareByMode(int mode, int left, int right)
{
    // With 5 and 5, mode 3 holds and mode 2 does not; mode 0 tests equality.
    switch (mode) {
    case 1: return left != right;
    case 2: return left > right;
    case 3: return left >= right;
    case 4: return left < right;
    case 5: return left <= right;
    default: return left == right;
    }
}

} // namespace GAME
