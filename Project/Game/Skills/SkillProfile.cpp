#include "Game/Skills/SkillProfile.h"

#include "Engine/Records/LoadTable.h"

namespace GAME {

void SkillProfile::LoadProfile(const LoadTable& table)
{
    racialBonus.LoadFromTable(table);
    displayNameTag = table.GetValue("skillDisplayName", "");
    petDisplayable = table.GetBool("isPetDisplayable", false);
    loaded = true;
}

} // namespace GAME
