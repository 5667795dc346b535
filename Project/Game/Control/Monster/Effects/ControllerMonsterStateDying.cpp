/*
 * Does the work of dying on entry, in order: the die action, the loot, then the dying skill, which
 * is queued as a command.
 */
#include "Game/Control/Monster/Effects/ControllerMonsterStateDying.h"

#include "Game/Characters/CharConfigCommand.h"

namespace GAME {

void ControllerMonsterStateDying::OnBegin()
{
    ControllerMonster* controller = GetController();
    Monster* monster = GetCharacter();
    if (monster == nullptr)
        return;
    if (monster->IsAlive())
        Die();
    controller->CreateDropMiscItems();
    const uint32_t dyingSkill = controller->GetDyingSkillId();
    const Skill* skill = ObjectManager::Get()->GetObject<Skill>(dyingSkill);
    // A nonzero reason withholds the skill, as does an id that finds none; the loot has been
    // created by then either way.
    if (skill == nullptr || skill->GetReason() != 0)
        return;
    const uint32_t id = monster->GetObjectId();
    monster->Enqueue(new ActivateSkillConfigCmd(id, monster->GetSkillReferenceNumber(dyingSkill), id,
                                                monster->GetPathPosition(), "End"));
}

} // namespace GAME
