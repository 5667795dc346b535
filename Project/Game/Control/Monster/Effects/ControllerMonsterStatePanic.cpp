/*
 * Picks one escape point away from the current enemy and starts a run to it; a false result means
 * that no run was ordered, and OnBegin then falls back to "Idle".
 */
#include "Game/Control/Monster/Effects/ControllerMonsterStatePanic.h"

#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"

namespace GAME {

bool ControllerMonsterStatePanic::RunAway()
{
    const Monster* monster = GetCharacter();
    const Character* enemy = ObjectManager::Get()->GetObject<Character>(GetCurrentEnemy());
    const TeamManager* teams = gGameEngine != nullptr ? gGameEngine->GetTeamManager() : nullptr;
    if (monster == nullptr || enemy == nullptr || teams == nullptr || !enemy->IsAlive() ||
        !teams->IsFoe(monster->GetTeam(), enemy->GetTeam()))
        return false;
    Vec3 away = monster->GetCoords().GetOrigin() - enemy->GetCoords().GetOrigin();
    if (away.LengthSquared() > 0.0f)
        away = away.Unit();
    WorldVec3 point = monster->GetCoords().GetOrigin();
    // An offset of (3, 0, 4) normalises to (0.6, 0, 0.8) and so asks for a shift of (14.4, 0,
    // 19.2); no other direction is tried.
    if (!point.TranslateToFloor(away * 24.0f) || !monster->CanMoveTo(point, 0.5f))
        return false;
    MoveTo(point, 0, 0, AnimationSet_TypeRun);
    return true;
}

} // namespace GAME
