/*
 * Gathers a skill's offensive attributes into one accumulator in a fixed order, alternating
 * between the skill's own parts and what the derived manager has available.
 */
#include "Game/Skills/SkillManagerBase.h"

#include "Game/Skills/Skill.h"

namespace GAME {

void SkillManagerBase::CollectOffensiveAttributes(Skill& skill, bool useWeapon, uint32_t weaponId,
                                                  CombatAttributeAccumulator& out)
{
    skill.CollectLocalOffensiveModifierAttributes(out);
    CollectAvailableOffensiveModifierAttributes(out);
    skill.CollectLocalOffensiveDamageAttributes(out);
    if (useWeapon)
        CollectAvailableOffensiveDamageAttributes(weaponId, out);
}

} // namespace GAME
