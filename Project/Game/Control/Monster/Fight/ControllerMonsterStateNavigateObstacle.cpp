/*
 * Tries the enemy's own position first, then a point on either side, and starts a run to the first
 * that can be reached. OnUpdate then tests the line to the enemy and hands the same enemy and
 * skill on once it is clear.
 */
#include "Game/Control/Monster/Fight/ControllerMonsterStateNavigateObstacle.h"

namespace GAME {

void ControllerMonsterStateNavigateObstacle::OnBegin()
{
    const Character* enemy = ValidateObjectId(GetCurrentEnemy(), "NavigateObstacle");
    Monster* monster = GetCharacter();
    if (enemy == nullptr || !enemy->IsAlive() || monster == nullptr) {
        EnterState("Return");
        return;
    }
    const WorldVec3 target = enemy->GetPathPosition();
    if (monster->CanMoveTo(target, 0.5f) && !monster->AlreadyThere(target)) {
        MoveTo(target, 0, 0, AnimationSet_TypeRun);
        return;
    }
    // One unit to either side of the enemy.
    const Vec3 side = enemy->GetCoords().GetXAxis();
    for (const Vec3& offset : {side, side * -1.0f}) {
        WorldVec3 point = target;
        point.TranslateInRegion(offset);
        if (monster->CanMoveTo(point, 1.0f)) {
            MoveTo(point, 0, 0, AnimationSet_TypeRun);
            return;
        }
    }
    // No point can be reached, so the monster drops its anger before it goes idle.
    GetController()->ClearAnger();
    EnterState("Idle");
}

// This replaces the update of Pursue, so the pursuit time, skill recheck and barrier test do not
// run here; the end of the path is still handled by Pursue.
void ControllerMonsterStateNavigateObstacle::OnUpdate(int /*ms*/)
{
    const uint32_t enemy = GetCurrentEnemy();
    const uint32_t skill = GetCurrentSkillID();
    if (!IsPathClearTo(enemy))
        return;
    EnterState(IsCloseEnough(enemy, skill) ? "Attack" : "Pursue", enemy, 0, skill);
}

} // namespace GAME
