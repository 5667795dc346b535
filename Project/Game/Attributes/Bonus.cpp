/*
 * Fills a Bonus from its record and boils one down to a single number; a key missing from the
 * record falls back to 0 or an empty name.
 */
#include "Game/Attributes/Bonus.h"

#include "Engine/Records/LoadTable.h"

namespace GAME {

void Bonus::LoadFromTable(const LoadTable& table)
{
    lifePoints = table.GetFloat("bonusLifePoints", 0.0f);
    lifePercent = table.GetFloat("bonusLifePercent", 0.0f);
    manaPoints = table.GetFloat("bonusManaPoints", 0.0f);
    manaPercent = table.GetFloat("bonusManaPercent", 0.0f);
    goldPoints = table.GetInt("bonusGoldPoints", 0);
    skillPoints = table.GetInt("bonusSkillPoints", 0);
    attributePoints = table.GetInt("bonusAttributePoints", 0);
    experiencePoints = table.GetInt("bonusExperiencePoints", 0);
    effectName = table.GetValue("bonusEffectName", "");
}

// With 100 potential life, lifePercent 5 and lifePoints 20, the life part alone is 100 * 5 + 20 =
// 520.
float Bonus::GetTotalValue(float potentialLife, float potentialMana) const
{
    return potentialLife * lifePercent + lifePoints + manaPoints + potentialMana * manaPercent +
           static_cast<float>(goldPoints) + static_cast<float>(skillPoints) + static_cast<float>(attributePoints) +
           static_cast<float>(experiencePoints);
}

} // namespace GAME
