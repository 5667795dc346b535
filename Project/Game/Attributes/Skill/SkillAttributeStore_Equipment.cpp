/*
 * Loads an item's attributes by passing its record and optional affix records to LoadAll.
 */
#include "Game/Attributes/Skill/SkillAttributeStore_Equipment.h"

namespace GAME {

void SkillAttributeStore_Equipment::Load(const LoadTable& base, const LoadTable* prefix, const LoadTable* suffix,
                                         bool /*unused*/)
{
    LoadAll(base, prefix, suffix);
}

} // namespace GAME
