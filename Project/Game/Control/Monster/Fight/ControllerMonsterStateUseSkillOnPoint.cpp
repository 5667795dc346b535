/*
 * Aims the skill at a place, with 0 as the target id; a skill held back is done at once, having no
 * animation to wait for.
 */
#include "Game/Control/Monster/Fight/ControllerMonsterStateUseSkillOnPoint.h"

#include "Game/Characters/CharacterActions.h"

namespace GAME {

void ControllerMonsterStateUseSkillOnPoint::OnBegin()
{
    const uint32_t skill = GetCurrentSkillID();
    if (MonsterSkillHeldBack(skill)) {
        SetDone(true);
        return;
    }
    UseSkill(0, GetPointOfInterest(), skill, static_cast<uint32_t>(Rand15()), TargetLeadingData());
}

} // namespace GAME
