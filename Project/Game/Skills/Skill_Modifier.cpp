/*
 * Gathers what a modifier skill contributes into accumulators that the caller owns, one kind of
 * attribute per method. Control runs the same way in each: stop if the skill is disabled, let the
 * profile write its part for the current level, then pass the same accumulator on to the inherited
 * AddModifier call. No totals are kept here, so a caller may collect one kind without the others.
 */
#include "Game/Skills/Skill_Modifier.h"

#include "Game/Skills/SkillProfile.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_Modifier, Skill)

void Skill_Modifier::CollectModifierCharAttributes(CharAttributeAccumulator& out, bool main, bool penalty)
{
    if (!IsSkillEnabled())
        return;
    // The two flags are independent: main true with penalty false takes only the first part, and
    // with both false the profile is not asked at all.
    if (main)
        GetSkillProfile()->GetCharAttributes(out, GetCurrentLevel());
    if (penalty)
        GetSkillProfile()->GetCharAttributesPenalty(out, GetCurrentLevel());
    // Both flags go on unchanged, so that the nested modifiers are asked for the same parts as
    // this skill.
    AddModifierCharAttributes(out, main, penalty);
}

void Skill_Modifier::CollectModifierSkillAttributes(SkillAttributeAccumulator& out)
{
    if (!IsSkillEnabled())
        return;
    GetSkillProfile()->GetSkillAttributes(out, GetCurrentLevel());
    AddModifierSkillAttributes(out);
}

void Skill_Modifier::CollectModifierOffensiveDamageAttributes(CombatAttributeAccumulator& out)
{
    // Leaving here also skips the AddModifier call below, so a disabled modifier silences the
    // modifiers that hang on it.
    if (!IsSkillEnabled())
        return;
    GetSkillProfile()->GetOffensiveDamageAttributes(out, GetCurrentLevel());
    AddModifierOffensiveDamageAttributes(out);
}

void Skill_Modifier::CollectModifierOffensiveModifierAttributes(CombatAttributeAccumulator& out)
{
    if (!IsSkillEnabled())
        return;
    GetSkillProfile()->GetOffensiveModifierAttributes(out, GetCurrentLevel());
    AddModifierOffensiveModifierAttributes(out);
}

void Skill_Modifier::CollectModifierRetaliationAttributes(CombatAttributeAccumulator& out)
{
    if (!IsSkillEnabled())
        return;
    GetSkillProfile()->GetRetaliationAttributes(out, GetCurrentLevel());
    AddModifierRetaliationAttributes(out);
}

void Skill_Modifier::CollectModifierDefenseAttributes(CombatAttributeAccumulator& out)
{
    if (!IsSkillEnabled())
        return;
    GetSkillProfile()->GetDefenseAttributes(out, GetCurrentLevel());
    AddModifierDefenseAttributes(out);
}

void Skill_Modifier::CollectModifierRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out)
{
    if (!IsSkillEnabled())
        return;
    // The race list is only passed through; the profile and the nested modifiers must get the same
    // one, or their bonuses would answer different questions.
    GetSkillProfile()->GetRacialBonusDamage(races, out, GetCurrentLevel());
    AddModifierRacialBonusDamage(races, out);
}

void Skill_Modifier::CollectModifierRacialBonusDefense(const std::vector<std::string>& races,
                                                       RacialBonus_Defense& out)
{
    if (!IsSkillEnabled())
        return;
    GetSkillProfile()->GetRacialBonusDefense(races, out, GetCurrentLevel());
    AddModifierRacialBonusDefense(races, out);
}

} // namespace GAME
