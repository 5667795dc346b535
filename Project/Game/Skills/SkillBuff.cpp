/*
 * Runs a timed effect on its host, from installation to the request for removal.
 * ReceiveActiveUpdate brings the level and the active flag, after which InitializeBuff reads the
 * two absorption values that ModifyDamage applies to hits. Install and UnInstall register the
 * damage filter and the level bonus and take them back as a pair. Update counts down the time and
 * only asks for removal; the skill manager does the teardown. The collect methods add the shares
 * of the profile and the modifiers to the caller's accumulator.
 */
#include "Game/Skills/SkillBuff.h"

#include <algorithm>

#include "Engine/Records/LoadTable.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillBuff, Skill)

namespace {

WorldVec3 PositionOf(const Character& character)
{
    return character.GetCoords().GetOrigin();
}

} // namespace

SkillBuff::SkillBuff()
{
    kindLabel = "^bSkill Buff";
    SetIgnoreMana(true);
}

float SkillBuff::AbsorbDamage(float damage, float percent, float flat)
{
    // A hit of 100 with 25 percent and a flat 10 becomes 75, then 65. The flat part is capped by
    // the damage left, so a hit of 8 with a flat 10 ends at 0, not below.
    if (percent > 0.0f)
        damage -= damage * percent * 0.01f;
    if (flat > 0.0f)
        damage -= std::min(damage, flat);
    return damage;
}

void SkillBuff::Install(Character* host)
{
    if (host == nullptr || installed)
        return;
    installed = true;
    host->AddCombatFilter(this);
    // The amount is remembered, because by the time UnInstall runs the level may have been cleared
    // (the manager's DestroySkillBuff does so first) and the profile would answer for another
    // level.
    levelAugment = static_cast<int>(GetSkillProfile()->GetSkillEnhancement(GetCurrentLevel()));
    // The buff's own record name is passed with the bonus; the removal has to pass the same one.
    if (levelAugment != 0)
        host->SetAllSkillLevelAugment(static_cast<unsigned>(levelAugment), GetObjectName());
    ApplyBuffOtherEffects(*host, true);
    InstallPetBonus();
}

void SkillBuff::UnInstall(Character* host)
{
    // The manager's state updates uninstall as well; the level augment must
    // be taken back once only.
    if (host == nullptr || !installed)
        return;
    installed = false;
    host->RemoveCombatFilter(this);
    if (levelAugment != 0)
        host->RemoveAllSkillLevelAugment(static_cast<unsigned>(levelAugment), GetObjectName());
    ApplyBuffOtherEffects(*host, false);
    RemovePetBonus();
}

void SkillBuff::LoadResources(const LoadTable& table)
{
    Skill::LoadResources(table);
    hideFromUI = table.GetBool("hideFromUI", false);
}

unsigned SkillBuff::GetCurrentLevel() const
{
    // Negative levels count as 0, since the cast to unsigned would make them huge.
    const int32_t level = GetActiveState().subLevel;
    return level > 0 ? static_cast<unsigned>(level) : 0;
}

void SkillBuff::Update(Character& host, int ms)
{
    Skill::Update(host, ms);
    if (totalTimeToLive == 0)
        return;
    // With 1000 ms and updates of 400 the rest runs 600, 200, -200, and the third update asks for
    // removal. A rest of exactly 0 lives on until the next update.
    timeToLive -= ms;
    // Asked again at each update until the removal command has run.
    if (timeToLive < 0)
        RequestRemoval();
}

void SkillBuff::RequestRemoval()
{
    if (SkillServicesBase* services = GetManager()->GetSkillServices())
        services->RemoveSkillBuff(GetObjectName());
}

void SkillBuff::ReceiveActiveUpdate(Character& host, const SkillActiveState& received, bool replica)
{
    Skill::ReceiveActiveUpdate(host, received, replica);
    if (!replica)
        PlayCastSounds(PositionOf(host), received.active);
    ApplyCastVisualEffects(host, received.active);
    GetManager()->SetSpeedUpdateNeeded();
    // Comes after the base class has taken the update, since it reads the level and the enabled
    // state.
    InitializeBuff();
}

void SkillBuff::InitializeBuff()
{
    if (IsSkillEnabled()) {
        damageAbsorption = GetSkillProfile()->GetDamageAbsorption(GetCurrentLevel());
        damageAbsorptionPercent = GetSkillProfile()->GetDamageAbsorptionPercent(GetCurrentLevel());
    } else {
        // A disabled buff absorbs nothing, though it may still be registered as a filter.
        damageAbsorption = 0.0f;
        damageAbsorptionPercent = 0.0f;
    }
}

float SkillBuff::ModifyDamage(float damage, CombatAttributeType type)
{
    // Damage of a type the profile does not cover passes unchanged.
    if (!GetSkillProfile()->IsQualifyingDamage(type))
        return damage;
    return AbsorbDamage(damage, damageAbsorptionPercent, damageAbsorption);
}

// Only while active: the profile's share at the level, then the modifiers';
// of the char attributes only the main part.

void SkillBuff::CollectPassiveCharAttributes(CharAttributeAccumulator& out)
{
    if (!GetActiveState().active)
        return;
    GetSkillProfile()->GetCharAttributes(out, GetCurrentLevel());
    AddModifierCharAttributes(out, true, false);
}

void SkillBuff::CollectPassiveSkillAttributes(SkillAttributeAccumulator& out)
{
    if (!GetActiveState().active)
        return;
    GetSkillProfile()->GetSkillAttributes(out, GetCurrentLevel());
    AddModifierSkillAttributes(out);
}

void SkillBuff::CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& out)
{
    if (!GetActiveState().active)
        return;
    GetSkillProfile()->GetOffensiveDamageAttributes(out, GetCurrentLevel());
    AddModifierOffensiveDamageAttributes(out);
}

void SkillBuff::CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& out)
{
    if (!GetActiveState().active)
        return;
    GetSkillProfile()->GetOffensiveModifierAttributes(out, GetCurrentLevel());
    AddModifierOffensiveModifierAttributes(out);
}

void SkillBuff::CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& out)
{
    if (!GetActiveState().active)
        return;
    GetSkillProfile()->GetRetaliationAttributes(out, GetCurrentLevel());
    AddModifierRetaliationAttributes(out);
}

void SkillBuff::CollectPassiveDefenseAttributes(CombatAttributeAccumulator& out)
{
    if (!GetActiveState().active)
        return;
    GetSkillProfile()->GetDefenseAttributes(out, GetCurrentLevel());
    AddModifierDefenseAttributes(out);
}

void SkillBuff::CollectPassiveRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out)
{
    if (!GetActiveState().active)
        return;
    GetSkillProfile()->GetRacialBonusDamage(races, out, GetCurrentLevel());
    AddModifierRacialBonusDamage(races, out);
}

void SkillBuff::CollectPassiveRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& out)
{
    if (!GetActiveState().active)
        return;
    GetSkillProfile()->GetRacialBonusDefense(races, out, GetCurrentLevel());
    AddModifierRacialBonusDefense(races, out);
}

} // namespace GAME
