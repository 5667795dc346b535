/*
 * Loads attributes from one record, with no affixes.
 */
#include "Game/Attributes/Skill/SkillAttributeStore_Skill.h"

namespace GAME {

void SkillAttributeStore_Skill::Load(const LoadTable& table)
{
    LoadAll(table, nullptr, nullptr);
}

} // namespace GAME
