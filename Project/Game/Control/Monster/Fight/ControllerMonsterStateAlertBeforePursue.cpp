/*
 * Turns the monster towards the enemy step by step, with the time of each update, along the
 * direction from its own origin to the enemy's.
 */
#include "Game/Control/Monster/Fight/ControllerMonsterStateAlertBeforePursue.h"

#include "Engine/World/Region.h"
#include "Engine/World/World.h"

namespace GAME {

void ControllerMonsterStateAlertBeforePursue::OnUpdate(int ms)
{
    Monster* monster = GetCharacter();
    const Entity* enemy = ObjectManager::Get()->GetObject<Entity>(GetCurrentEnemy());
    if (monster == nullptr || enemy == nullptr)
        return;
    const WorldVec3 from = monster->GetCoords().GetOrigin();
    Region* region = from.GetRegion();
    World* world = region != nullptr ? region->GetWorld() : nullptr;
    // The direction comes from the world, so a position without a region or world skips the turn.
    if (world == nullptr)
        return;
    monster->RotateTowards(ms, world->GetDirection(from, enemy->GetCoords().GetOrigin()), from);
}

} // namespace GAME
