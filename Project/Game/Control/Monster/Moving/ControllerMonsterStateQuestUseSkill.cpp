/*
 * Starts a quest's skill once, on entry, aimed at the current enemy if that object exists and at
 * the monster itself otherwise.
 */
#include "Game/Control/Monster/Moving/ControllerMonsterStateQuestUseSkill.h"

#include "Engine/Framework/Engine.h"
#include "Game/Characters/CharacterActions.h"

namespace GAME {

void ControllerMonsterStateQuestUseSkill::OnBegin()
{
    Monster* monster = GetCharacter();
    if (monster == nullptr)
        return;
    const uint32_t skill = GetCurrentSkillID();
    // An id that matches no skill object does not count as held back and goes on to UseSkill.
    if (MonsterSkillHeldBack(skill)) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityError, "Skill is not ready in ControllerMonsterStateQuestUseSkill - %s",
                         monster->GetObjectName());
        return;
    }
    // Drawn before the branch, so either target uses exactly one draw here.
    const uint32_t seed = static_cast<uint32_t>(Rand15());
    const uint32_t targetId = GetCurrentEnemy();
    if (const Character* target = ObjectManager::Get()->GetObject<Character>(targetId); target != nullptr)
        UseSkill(targetId, target->GetPathPosition(), skill, seed, TargetLeadingData());
    else
        UseSkill(monster->GetObjectId(), monster->GetPathPosition(), skill, seed, TargetLeadingData());
}

} // namespace GAME
