/*
 * Passes a debuff from its host to nearby characters of the host's team. Install reads the
 * interval and the number of spreads from the profile at the current level and makes the host
 * immune; Update counts down and calls Spread, which packs the buff into one transfer and hands it
 * to each ally it accepts. When the spreads are used up the transition flag is cleared, and Update
 * no longer calls Spread while the debuff itself runs on.
 */
#include "Game/Skills/Buffs/SkillBuff_Contageous.h"

#include <vector>

#include "Game/Characters/Character.h"
#include "Game/Characters/SkillBuffTransfer.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfile_Modifiers.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillBuff_Contageous, SkillBuff_Debuf)

SkillBuff_Contageous::SkillBuff_Contageous()
{
    kindLabel = "^bSkill Buff Contageous";
}

void SkillBuff_Contageous::Install(Character* host)
{
    SkillBuff_Debuf::Install(host);
    if (host == nullptr)
        return;
    spreadCountdown = GetSkillProfile()->GetContagionInterval(GetCurrentLevel());
    spreadsLeft = GetSkillProfile()->GetContagionMaxSpread(GetCurrentLevel());
    hostTeam = host->GetTeam();
    // A 10-second buff gives 10000 * 3 + 4000 = 34000 ms of immunity, which reaches well past the
    // buff's own end.
    host->SetImmuneToPlagueTime(ImmunityTime(totalTimeToLive));
}

void SkillBuff_Contageous::Update(Character& host, int ms)
{
    SkillBuff_Debuf::Update(host, ms);
    spreadCountdown -= ms;
    // The transition flag stays set while the buff may still spread.
    if (!GetActiveState().transition || spreadCountdown > 0)
        return;
    spreadCountdown = GetSkillProfile()->GetContagionInterval(GetCurrentLevel());
    Spread(host);
}

void SkillBuff_Contageous::Spread(Character& host)
{
    const SkillProfile* profile = GetSkillProfile();
    const float radius = profile->GetContagionRadius(GetCurrentLevel());
    int limit = profile->GetContagionLimit(GetCurrentLevel());
    if (radius <= 0.0f || gGameEngine == nullptr)
        return;
    std::vector<uint32_t> allies;
    gGameEngine->GetTargetsInRadius(hostTeam, host.GetCoords().GetOrigin(), radius, allies, host.GetObjectId(), true,
                                    false);
    if (allies.empty())
        return;

    SkillBuffTransfer transfer;
    transfer.skillName = GetObjectName();
    transfer.level = GetCurrentLevel();
    GetModifierInfo(0, transfer.modifierName1, transfer.modifierLevel1);
    GetModifierInfo(1, transfer.modifierName2, transfer.modifierLevel2);
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    // The full duration from the profile, not what this host has left, so each new host starts
    // afresh.
    transfer.timeToLive = static_cast<int32_t>(data.activeDuration * 1000.0f);
    transfer.casterId = host.GetObjectId();

    for (const uint32_t id : allies) {
        // Skipped allies do not use up the limit: with a limit of 2 and the first of four allies
        // immune, the second and third get the debuff.
        if (limit <= 0)
            break;
        Character* ally = ResolveValidateTarget(id);
        if (ally == nullptr || ally->IsSkillBuffActive(transfer.skillName) || ally->IsImmuneToPlague())
            continue;
        host.DebufTarget(*ally, false, transfer, profile->GetQualifyingWeapons(), profile->GetQualifyingDualWeapons());
        if (--spreadsLeft < 1)
            ClearActiveTransition();
        --limit;
    }
}

} // namespace GAME
