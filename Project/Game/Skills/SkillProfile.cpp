#include "Game/Skills/SkillProfile.h"

namespace GAME {

void SkillProfile::LoadProfile(const LoadTable& table)
{
    racialBonus.LoadFromTable(table);
    loaded = true;
}

} // namespace GAME
