/*
 * Makes the passive available only while it has a level and the skill manager reports the
 * dual-wield hand state, and stores the matching reason for either answer.
 */
#include "Game/Skills/Passives/Skill_PassiveDualWieldWeapon.h"

#include "Game/Skills/SkillManagerBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_PassiveDualWieldWeapon, Skill_Passive)

bool Skill_PassiveDualWieldWeapon::SetAvailability(Character& /*character*/, bool /*ignoreMana*/,
                                                   bool /*ignoreCooldown*/)
{
    if (GetCurrentLevel() != 0 && GetManager()->GetHandState() == EquipManager_HandStateDualWield) {
        reason = Skill_UseQueryUsable;
        return true;
    }
    reason = Skill_UseQueryConfiguration;
    return false;
}

} // namespace GAME
