/*
 * Runs the monster to the ordered point, or idles at once when it cannot get there.
 */
#include "Game/Control/Monster/Moving/ControllerMonsterStateMove.h"

namespace GAME {

void ControllerMonsterStateMove::OnBegin()
{
    const WorldVec3 point = GetController()->GetMovePoint();
    Monster* monster = GetCharacter();
    if (monster == nullptr || !monster->CanMoveTo(point, 0.5f)) {
        SetState("Idle", ControllerAIStateData());
        return;
    }
    // Played only once the order is known to be possible.
    monster->PlayNetSound(monster->GetPetAcknowledgeSound());
    MoveTo(point, 0, 0, AnimationSet_TypeRun);
}

} // namespace GAME
