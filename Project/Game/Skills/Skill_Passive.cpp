/*
 * Gives the character the attributes of a skill that needs no activation, through overrides that
 * each fill one kind of accumulator. Each asks the profile first and the skill's modifiers second,
 * both writing to the same object, so the caller ends up with one combined result. Skill_Mastery
 * overrides none of these methods, so a change here alters masteries too.
 */
#include "Game/Skills/Skill_Passive.h"

#include "Game/Skills/SkillProfile.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_Passive, Skill)

// While enabled: the profile's share at the level, then the modifiers'.

void Skill_Passive::CollectPassiveCharAttributes(CharAttributeAccumulator& out)
{
    if (!IsSkillEnabled())
        return;
    GetSkillProfile()->GetCharAttributes(out, GetCurrentLevel());
    // Unlike a modifier, which lets its caller choose, a passive skill takes both the plain
    // attributes and the penalties on every call.
    GetSkillProfile()->GetCharAttributesPenalty(out, GetCurrentLevel());
    // The two true flags match the two profile calls above; a false would ask the modifiers for
    // less than the skill itself gives.
    AddModifierCharAttributes(out, true, true);
}

void Skill_Passive::CollectPassiveSkillAttributes(SkillAttributeAccumulator& out)
{
    if (!IsSkillEnabled())
        return;
    // The level is asked for on each call and not stored here, so there is no copy to refresh when
    // it changes.
    GetSkillProfile()->GetSkillAttributes(out, GetCurrentLevel());
    AddModifierSkillAttributes(out);
}

void Skill_Passive::CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& out)
{
    if (!IsSkillEnabled())
        return;
    GetSkillProfile()->GetOffensiveDamageAttributes(out, GetCurrentLevel());
    AddModifierOffensiveDamageAttributes(out);
}

void Skill_Passive::CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& out)
{
    if (!IsSkillEnabled())
        return;
    GetSkillProfile()->GetOffensiveModifierAttributes(out, GetCurrentLevel());
    AddModifierOffensiveModifierAttributes(out);
}

void Skill_Passive::CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& out)
{
    if (!IsSkillEnabled())
        return;
    GetSkillProfile()->GetRetaliationAttributes(out, GetCurrentLevel());
    AddModifierRetaliationAttributes(out);
}

void Skill_Passive::CollectPassiveDefenseAttributes(CombatAttributeAccumulator& out)
{
    if (!IsSkillEnabled())
        return;
    GetSkillProfile()->GetDefenseAttributes(out, GetCurrentLevel());
    AddModifierDefenseAttributes(out);
}

void Skill_Passive::CollectPassiveRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out)
{
    if (!IsSkillEnabled())
        return;
    // The races go to the profile and to the modifiers alike, so both parts of the bonus are
    // chosen for the same list.
    GetSkillProfile()->GetRacialBonusDamage(races, out, GetCurrentLevel());
    AddModifierRacialBonusDamage(races, out);
}

void Skill_Passive::CollectPassiveRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& out)
{
    if (!IsSkillEnabled())
        return;
    GetSkillProfile()->GetRacialBonusDefense(races, out, GetCurrentLevel());
    AddModifierRacialBonusDefense(races, out);
}

} // namespace GAME
