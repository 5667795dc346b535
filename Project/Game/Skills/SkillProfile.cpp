#include "Game/Skills/SkillProfile.h"

#include "Engine/Records/LoadTable.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

void SkillProfile::LoadProfile(const LoadTable& table)
{
    racialBonus.LoadFromTable(table);
    displayNameTag = table.GetValue("skillDisplayName", "");
    petDisplayable = table.GetBool("isPetDisplayable", false);
    exclusiveSkill = table.GetBool("exclusiveSkill", false);
    const int tier = table.GetInt("skillTier", 0);
    if (gGameEngine != nullptr && tier > 0)
        masteryLevelRequirement = gGameEngine->GetSkillMasteryLevel(static_cast<unsigned>(tier));
    table.GetArrayValue("skillDependancy", skillDependancy);
    loaded = true;
}

} // namespace GAME
