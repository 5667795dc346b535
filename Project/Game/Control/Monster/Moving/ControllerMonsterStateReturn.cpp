/*
 * Makes a single decision on entry about where a monster goes after a fight. The tests in OnBegin
 * run in order of rank, and the first that applies ends the method, so changing their order
 * changes the behaviour.
 */
#include "Game/Control/Monster/Moving/ControllerMonsterStateReturn.h"

#include "Engine/Framework/Engine.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

namespace GAME {

void ControllerMonsterStateReturn::OnBegin()
{
    ControllerMonster* controller = GetController();
    Monster* monster = GetCharacter();
    if (monster == nullptr || !controller->CanMove()) {
        EnterState("Idle");
        return;
    }
    if (const uint32_t leader = monster->GetLeader(); leader != 0) {
        EnterState("FollowLeader", 0, leader);
        return;
    }
    const WorldVec3 home = controller->GetHomePosition();
    const float leash = controller->GetMaxPursuitDistance();
    Region* region = monster->GetPathPosition().GetRegion();
    World* world = region != nullptr ? region->GetWorld() : nullptr;
    // A leash of 0 means no limit. With a leash of 30, a monster 31 away runs home even if it
    // still hates an enemy, since this comes before the hatred test. If home cannot be reached,
    // the later tests decide.
    if (leash != 0.0f && world != nullptr && world->GetDistance(monster->GetPathPosition(), home) > leash &&
        monster->CanMoveTo(home, 0.5f)) {
        controller->ClearAnger();
        MoveTo(home, 0, 0, AnimationSet_TypeRun);
        return;
    }
    if (const uint32_t hated = controller->GetMostHatedEnemy(); controller->IsEnemyValid(hated)) {
        EnterState("Pursue", hated, 0, BestSkillFor(hated));
        return;
    }
    if (monster->AlreadyThere(home)) {
        EnterState("Idle");
        return;
    }
    const WorldVec3& spawn = monster->GetSpawnPoint().GetOrigin();
    if (monster->CanMoveTo(spawn, 0.5f)) {
        if (ShouldWalk())
            WalkTo(spawn, 0);
        else
            MoveTo(spawn, 0, 0, AnimationSet_TypeRun);
        return;
    }
    if (gEngine != nullptr)
        gEngine->Log(LogPriorityError, "Monster %s can't return home.", monster->GetObjectName());
    // The monster's present place becomes its spawn point, so later returns aim here. No path was
    // started, so the end of the path is called directly to reach Idle.
    monster->SetSpawnPoint(monster->GetCoords());
    EndOfPathReached();
}

} // namespace GAME
