/*
 * Sends a monster walking to random points near its spawn point and decides at each arrival
 * whether to go on.
 */
#include "Game/Control/Monster/Moving/ControllerMonsterStateRoam.h"

namespace GAME {

bool ControllerMonsterStateRoam::StartRoaming()
{
    ControllerMonster* controller = GetController();
    Monster* monster = GetCharacter();
    if (monster == nullptr)
        return false;
    WorldVec3 point;
    // The radii are measured from the spawn point, but the minimum roam distance from the monster
    // itself.
    if (!PickRandomPointInVicinity(point, *monster, monster->GetSpawnPoint().GetOrigin(), 2.0f * monster->GetExtents(),
                                   controller->GetRoamDistance(), controller->GetMinRoamDistance(),
                                   controller->GetMaxYViewDistance()))
        return false;
    WalkTo(controller->GetClosestMovePoint(point), 0);
    return true;
}

void ControllerMonsterStateRoam::OnBegin()
{
    if (!StartRoaming())
        EnterState("Idle");
}

void ControllerMonsterStateRoam::EndOfPathReached()
{
    // The roll comes first, so a point is searched for only on 0 to 19.
    if (MonsterPercentRoll() < 20 && StartRoaming())
        return;
    EnterState("Idle");
}

} // namespace GAME
