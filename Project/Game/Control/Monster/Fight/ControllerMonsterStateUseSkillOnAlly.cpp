/*
 * Uses the skill at the ally's position at this moment, with no lead.
 */
#include "Game/Control/Monster/Fight/ControllerMonsterStateUseSkillOnAlly.h"

#include "Game/Characters/CharacterActions.h"

namespace GAME {

void ControllerMonsterStateUseSkillOnAlly::OnBegin()
{
    const uint32_t skill = GetCurrentSkillID();
    // A skill that is held back starts no animation, and the end of one is what otherwise finishes
    // this state, so it is marked done here.
    if (MonsterSkillHeldBack(skill)) {
        SetDone(true);
        return;
    }
    const uint32_t allyId = GetCurrentAlly();
    const Character* ally = ObjectManager::Get()->GetObject<Character>(allyId);
    if (ally == nullptr) {
        SetDone(true);
        return;
    }
    UseSkill(allyId, ally->GetPathPosition(), skill, static_cast<uint32_t>(Rand15()), TargetLeadingData());
}

} // namespace GAME
