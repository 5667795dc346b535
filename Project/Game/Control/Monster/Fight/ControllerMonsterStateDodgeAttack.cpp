/*
 * Starts the run to the dodge point if the monster can move there, and otherwise returns at once,
 * since no path would end.
 */
#include "Game/Control/Monster/Fight/ControllerMonsterStateDodgeAttack.h"

namespace GAME {

void ControllerMonsterStateDodgeAttack::OnBegin()
{
    const WorldVec3 point = GetPointOfInterest();
    const Monster* monster = GetCharacter();
    if (monster != nullptr && monster->CanMoveTo(point, 0.5f))
        MoveTo(point, 0, 0, AnimationSet_TypeRun);
    else
        SetState("Return", ControllerAIStateData());
}

} // namespace GAME
