/*
 * Starts the team's skill at the leader's position and, on the "End" event, dissolves the team
 * before the leader repositions.
 */
#include "Game/Control/Special/ControllerMonsterSynergyStates.h"

#include "Engine/Core/Name.h"

namespace GAME {

void ControllerMonsterSynergyStateSuperAttack::OnBegin()
{
    const Monster* leader = GetCharacter();
    if (leader == nullptr)
        return;
    UseSkill(GetCurrentEnemy(), leader->GetCoords().GetOrigin(), GetController()->GetSynergyAttack().skillId, 0,
             TargetLeadingData());
}

void ControllerMonsterSynergyStateSuperAttack::HandleEvent(const Name& event)
{
    static const Name end = Name::Create("End");
    if (!(event == end))
        return;
    // Enemy and skill are copied before Disband and SetState, so the next state gets the values
    // this attack ended with.
    const uint32_t enemy = GetCurrentEnemy();
    const uint32_t skill = GetCurrentSkillID();
    GetController()->Disband();
    SetState("RepositionForAttack", ControllerAIStateData(enemy, 0, skill, WorldVec3()));
}

} // namespace GAME
