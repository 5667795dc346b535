#include "Game/Skills/Skill_Passive.h"

#include "Game/Skills/SkillProfile.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_Passive, Skill)

// The modifiers' shares join with the modifier skills.

void Skill_Passive::CollectPassiveCharAttributes(CharAttributeAccumulator& out)
{
    if (!IsSkillEnabled())
        return;
    GetSkillProfile()->GetCharAttributes(out, GetCurrentLevel());
    GetSkillProfile()->GetCharAttributesPenalty(out, GetCurrentLevel());
}

void Skill_Passive::CollectPassiveSkillAttributes(SkillAttributeAccumulator& out)
{
    if (IsSkillEnabled())
        GetSkillProfile()->GetSkillAttributes(out, GetCurrentLevel());
}

void Skill_Passive::CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& out)
{
    if (IsSkillEnabled())
        GetSkillProfile()->GetOffensiveDamageAttributes(out, GetCurrentLevel());
}

void Skill_Passive::CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& out)
{
    if (IsSkillEnabled())
        GetSkillProfile()->GetOffensiveModifierAttributes(out, GetCurrentLevel());
}

void Skill_Passive::CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& out)
{
    if (IsSkillEnabled())
        GetSkillProfile()->GetRetaliationAttributes(out, GetCurrentLevel());
}

void Skill_Passive::CollectPassiveDefenseAttributes(CombatAttributeAccumulator& out)
{
    if (IsSkillEnabled())
        GetSkillProfile()->GetDefenseAttributes(out, GetCurrentLevel());
}

void Skill_Passive::CollectPassiveRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& out)
{
    if (IsSkillEnabled())
        GetSkillProfile()->GetRacialBonusDamage(races, out, GetCurrentLevel());
}

void Skill_Passive::CollectPassiveRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& out)
{
    if (IsSkillEnabled())
        GetSkillProfile()->GetRacialBonusDefense(races, out, GetCurrentLevel());
}

} // namespace GAME
