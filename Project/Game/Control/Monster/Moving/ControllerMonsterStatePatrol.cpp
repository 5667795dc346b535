/*
 * Drives a monster round its list of patrol points. OnBegin starts with the nearest one, the end
 * of each path begins a pause or moves on, and OnUpdate counts the pause down before moving on.
 * The current index is kept in the controller, not here. When no point can be walked to, the state
 * gives way to Return.
 */
#include "Game/Control/Monster/Moving/ControllerMonsterStatePatrol.h"

#include "Engine/World/UniqueIdMap.h"

namespace GAME {

void ControllerMonsterStatePatrol::OnBegin()
{
    // Cleared so that a pause left from an earlier stay cannot run out in the middle of the walk.
    pauseTimer = 0;
    ControllerMonster* controller = GetController();
    const Monster* monster = GetCharacter();
    if (monster == nullptr || !controller->CanMove() || !monster->CanWalk()) {
        EnterState("Idle");
        return;
    }
    const int nearest = GetClosest(controller->GetPatrolPoints());
    if (nearest >= 0) {
        controller->SetCurrentPatrolPoint(nearest);
        if (MoveToCurrentPatrolPoint()) {
            if (controller->GetLeaderBehavior() == ControllerMonster::LeadOnPatrol)
                CallForFollowers();
            return;
        }
    }
    EnterState("Return");
}

bool ControllerMonsterStatePatrol::MoveToCurrentPatrolPoint()
{
    ControllerMonster* controller = GetController();
    const Monster* monster = GetCharacter();
    const std::vector<UniqueId>& points = controller->GetPatrolPoints();
    const int count = static_cast<int>(points.size());
    const int current = controller->GetCurrentPatrolPoint();
    if (monster == nullptr || current < 0 || current >= count)
        return false;
    // Goes once round the list: with four points and index 2 it tries 2, 3, 0, 1. If it walks to
    // 3, the next advance sets the index to 3, and the one-unit test then passes over it to 0
    // because the monster stands there.
    for (int step = 0; step < count; ++step) {
        const Entity* point = UniqueIdMap::Get()->GetEntity(points[(current + step) % count]);
        if (point == nullptr)
            continue;
        const WorldVec3 at = point->GetCoords().GetOrigin();
        if ((at - monster->GetPathPosition()).Length() > 1.0f && monster->CanMoveTo(at, 0.5f)) {
            WalkTo(at, point->GetObjectId());
            return true;
        }
    }
    return false;
}

void ControllerMonsterStatePatrol::MoveToNextPatrolPoint()
{
    ControllerMonster* controller = GetController();
    const int count = static_cast<int>(controller->GetPatrolPoints().size());
    // An empty list must not reach the modulo; the move below then fails and leads to Return.
    if (count > 0)
        controller->SetCurrentPatrolPoint((controller->GetCurrentPatrolPoint() + 1) % count);
    if (!MoveToCurrentPatrolPoint())
        EnterState("Return");
}

void ControllerMonsterStatePatrol::EndOfPathReached()
{
    ControllerMonster* controller = GetController();
    pauseTimer = 0;
    if (MonsterPercentRoll() < controller->GetChanceToIdleOnPatrol()) {
        const int least = controller->GetMinPatrolIdleTime();
        const int spread = controller->GetMaxPatrolIdleTime() - least;
        // Both bounds are included: 1000 and 3000 give a spread of 2000 and a pause of 1000 to
        // 3000 ms. A negative spread, or one of 32766 and up, takes the least time.
        pauseTimer = spread < 0 || spread >= 32766 ? least : least + Rand15() % (spread + 1);
    }
    if (pauseTimer != 0)
        Idle();
    else
        MoveToNextPatrolPoint();
}

void ControllerMonsterStatePatrol::OnUpdate(int ms)
{
    if (pauseTimer <= 0)
        return;
    pauseTimer -= ms;
    if (pauseTimer <= 0) {
        pauseTimer = 0;
        MoveToNextPatrolPoint();
    }
}

} // namespace GAME
